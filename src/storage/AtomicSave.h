#pragma once

#include "storage/FileIdentity.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

enum class SaveFailure {
    None,
    // Refused before anything was written.
    MissingFolder,  // a folder on the way does not exist or is not a folder
    NotAFile,       // the target is a folder, a device, a FIFO, ...
    ReadOnlyTarget, // the target may not be written (by its mode, even for root)
    ForeignLink,    // another user's symbolic link in a sticky, world-writable folder
    ForeignFile,    // another user's file in a sticky, world-writable folder
    CannotCreate,   // no temporary file could be made in the target's folder
    // The target was replaced or written to while the save went on; nothing was replaced.
    Changed,
    // Failed after the temporary file was made; it is removed, the old file is unchanged.
    KeepAttributes,
    Write,
    SyncFile,
    Rename,
    // The new file is in place, but the folder could not be synced: it may not survive a crash.
    SyncFolder,
};

// What failed, and the system's errno for it.
struct SaveResult {
    SaveFailure failure = SaveFailure::None;
    int error = 0;
    // After a save: the identity and state of the file written, to tell later whether it
    // was replaced or written to since.
    FileIdentity written;
    bool Saved() const { return failure == SaveFailure::None; }
    // True when the save was refused or given up before the target could change.
    bool NotStarted() const { return failure != SaveFailure::None && failure <= SaveFailure::Changed; }
};

// Replaces the file at path with bytes so that a crash leaves the old file or the new one,
// whole: a private temporary file in the same folder is written, synced and renamed over
// the target, then the folder is synced.
// - The path is resolved once, one folder at a time; every later step works on the
//   folder found then, so a link swapped during the save cannot move it elsewhere.
// - A replaced file keeps its permission bits, group and extended attributes, ACLs
//   included, and its owner when that is the process's user or the folder's owner. A new
//   file gets mode 0600. The temporary file is 0600 until just before the rename.
// - The user's own symbolic links are followed to their target; another user's link, or
//   another user's file, in a sticky, world-writable folder is refused.
// - A target with several hard links is replaced under this name only; its other names
//   keep the old contents (writing in place would lose the atomic replacement, and would
//   change every backup snapshot that shares the file).
// - A target without write permission for its owner is refused, even for root.
// - With expected, the target must still be that file in that state (size and time of
//   change), else the save fails with Changed.
SaveResult SaveFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                              const FileIdentity* expected = nullptr);

// The same for contents too large to hold: write(fd) writes them to the temporary file and
// returns what failed; nothing is replaced unless it succeeds.
using SaveWriter = std::function<SaveResult(int fd)>;
SaveResult SaveFileAtomically(const std::string& path, const SaveWriter& write, const FileIdentity* expected = nullptr);

// Writes all of bytes to fd, going on after interrupted and short writes.
SaveResult WriteAll(int fd, std::span<const std::uint8_t> bytes);
