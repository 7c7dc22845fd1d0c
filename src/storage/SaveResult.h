#pragma once

#include "storage/FileIdentity.h"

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
