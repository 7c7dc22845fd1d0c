#pragma once

#include <sys/stat.h>

// Which file a name led to, and the state it was in: enough to tell that it was replaced
// or written to since.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};

    static FileIdentity Of(const struct stat& info) { return {info.st_dev, info.st_ino, info.st_size, info.st_mtim}; }
    bool SameFile(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
    bool Unchanged(const FileIdentity& other) const
    {
        return SameFile(other) && size == other.size && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec;
    }
};
