#pragma once

#include <sys/stat.h>

// Which file a name led to, and the state it was in: enough to tell that it was replaced
// or written to since. The time of change is kept beside the time of modification because
// no user can set it: a rewrite of the same size whose modification time was put back
// still shows.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};

    static FileIdentity Of(const struct stat& info)
    {
        return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    }
    bool SameFile(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
    bool Unchanged(const FileIdentity& other) const
    {
        return SameFile(other) && size == other.size && SameTime(modified, other.modified)
            && SameTime(changed, other.changed);
    }

private:
    static bool SameTime(const struct timespec& a, const struct timespec& b)
    {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }
};
