#pragma once

#include <cstddef>

// Keeps the decrypted note and the password away from everything but this process:
// - non-dumpable, which also keeps the user's other processes from reading its memory
//   or attaching a debugger to it;
// - a core size limit of zero, so no signal writes its memory to a file;
// - SIGXFSZ ignored, so that a file size limit (ulimit -f) makes a save fail cleanly
//   instead of killing the program in the middle of it.
// Both programs call it first thing in main.
void HardenProcess();

// Locks the pages that hold a small secret in memory, so that they are never written to
// swap. False where the system refuses (over RLIMIT_MEMLOCK); the secret works all the
// same. The pages stay locked until they are returned to the system.
bool KeepOutOfSwap(const void* data, std::size_t size);
