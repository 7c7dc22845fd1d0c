#pragma once

#include <cstdint>
#include <span>
#include <string>

enum class SaveFailure {
    None,
    // Refused before anything was written.
    TargetRefused, // a missing folder, a read-only target, or one that is not a regular file
    ForeignLink,   // another user's symbolic link in a sticky, world-writable folder
    CannotCreate,  // no temporary file could be made in the target's folder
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
    bool Saved() const { return failure == SaveFailure::None; }
    // True when the save was refused or could not start: the target was never touched.
    bool NotStarted() const
    {
        return failure == SaveFailure::TargetRefused || failure == SaveFailure::ForeignLink
            || failure == SaveFailure::CannotCreate;
    }
};

// Replaces the file at path with bytes so that a crash leaves the old file or the new one,
// whole: a temporary file in the same folder is written, synced and renamed over the
// target, then the folder is synced.
// - A replaced file keeps its permission bits, owner and group (as far as the process may
//   set them) and extended attributes, ACLs included. A new file gets mode 0600.
// - The user's own symbolic links are followed to their target; another user's link in a
//   sticky, world-writable folder is refused.
// - A target with several hard links is replaced under this name only; its other names
//   keep the old contents (writing in place would lose the atomic replacement, and would
//   change every backup snapshot that shares the file).
// - A target without write permission for its owner is refused, even for root.
SaveResult SaveFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// Writes all of bytes to fd, going on after interrupted and short writes.
SaveResult WriteAll(int fd, std::span<const std::uint8_t> bytes);
