#pragma once

#include "storage/ExpectedFile.h"
#include "storage/SaveResult.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

// Replaces the file at path with bytes so that a crash leaves the old file or the new one,
// whole: a private temporary file in the same folder is written, synced and renamed over
// the target, then the folder is synced.
// - The path is resolved once, one folder at a time; every later step works on the
//   folder found then, so a link swapped during the save cannot move it elsewhere.
// - A replaced file keeps its permission bits, group and extended attributes, ACLs
//   included, and its owner when that is the process's user or the folder's owner. A new
//   file gets mode 0600. The temporary file is 0600 until its data is on disk, just before
//   the rename.
// - The user's own symbolic links are followed to their target; another user's link, or
//   another user's file, in a sticky, world-writable folder is refused.
// - A target with several hard links is replaced under this name only; its other names
//   keep the old contents (writing in place would lose the atomic replacement, and would
//   change every backup snapshot that shares the file).
// - A target without write permission for its owner is refused, even for root.
// - The target must be as expected until the rename, else the save fails with Changed.
SaveResult SaveFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                              const ExpectedFile& expected = ExpectedFile::NotChecked());

// The same for contents too large to hold: write(fd) writes them to the temporary file and
// returns what failed; nothing is replaced unless it succeeds.
using SaveWriter = std::function<SaveResult(int fd)>;
SaveResult SaveFileAtomically(const std::string& path, const SaveWriter& write,
                              const ExpectedFile& expected = ExpectedFile::NotChecked());

// Writes all of bytes to fd, going on after interrupted and short writes.
SaveResult WriteAll(int fd, std::span<const std::uint8_t> bytes);
