#pragma once

#include "storage/SaveResult.h"
#include "storage/UniqueFd.h"

#include <string>
#include <sys/stat.h>

// Where a save goes, found once: the folder as an open descriptor and the name in it.
struct SaveTarget {
    UniqueFd folder; // O_PATH
    struct stat folderInfo {};
    std::string name;
    bool exists = false;
    struct stat info {}; // the file's, when it exists
};

// True for a folder where anyone may create names, such as /tmp.
bool IsSharedFolder(const struct stat& folder);

// Walks path one component at a time without letting the system follow any link: the
// user's own links are followed here, another user's link in a shared folder is refused.
// The last component, once no link, is the target's name; it may not exist yet.
SaveResult FindSaveTarget(const std::string& path, SaveTarget& target);
