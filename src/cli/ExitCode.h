#pragma once

// The exit statuses that scripts rely on.
enum ExitCode : int {
    kExitSuccess = 0,
    kExitBadNote = 1,   // wrong password or damaged note (never told apart), or the cryptography failed
    kExitUsage = 2,     // the command line, or a password that cannot be used
    kExitFileError = 3, // a file that cannot be read or written
};
