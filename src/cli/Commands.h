#pragma once

#include "cli/CliOptions.h"

// Each command returns the program's exit status (cli/ExitCode.h).
int RunDecrypt(const CliOptions& options);
int RunEncrypt(const CliOptions& options);
int RunPasswd(const CliOptions& options);
int RunConvert(const CliOptions& options);
int RunVerify(const CliOptions& options);
