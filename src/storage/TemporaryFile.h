#pragma once

#include "storage/SaveResult.h"
#include "storage/UniqueFd.h"

#include <string>

// The file a save writes before it takes the target's name, private (0600) until then.
// Where the file system allows it has no name at all while it is written, so a killed save
// leaves nothing behind; elsewhere it is named ".TARGET.sorikai-XXXXXX". Either way the
// process holds a lock on it as long as it lives, which tells a leftover from a save that
// is still going on.
class TemporaryFile {
public:
    TemporaryFile(int folder, std::string target) : m_folder(folder), m_target(std::move(target)) {}
    ~TemporaryFile(); // removes its name, if it still has one
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    SaveResult Create();
    int Fd() const { return m_file.Get(); }

    // Gives the file the target's name. Without replace the name must still be free.
    SaveResult PutInPlace(bool replace);

private:
    SaveResult TakeFreshName();

    int m_folder;
    std::string m_target;
    UniqueFd m_file;
    std::string m_name; // empty while it has none
};

// Removes the leftovers of earlier saves of target in folder that were killed: files of
// the temporary pattern, the process's own, that no living save holds.
void RemoveStaleTemporaries(int folder, const std::string& target);
