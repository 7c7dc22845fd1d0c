#pragma once

// Keeps the decrypted note and the password out of core dumps and away from other
// processes of the same user: the process becomes non-dumpable (which also forbids
// attaching a debugger to it) and its core size limit is zero. Run first thing at start.
void KeepSecretsOutOfDumps();
