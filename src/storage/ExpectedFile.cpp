#include "storage/ExpectedFile.h"

#include <cerrno>

ExpectedFile ExpectedFile::AsFoundAt(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        return UnchangedSince(FileIdentity::Of(info));
    return errno == ENOENT ? Absent() : NotChecked();
}

bool ExpectedFile::MetBy(const std::optional<FileIdentity>& found) const
{
    switch (m_state) {
    case State::NotChecked: return true;
    case State::Absent: return !found;
    case State::Unchanged: return found && found->Unchanged(m_identity);
    }
    return false;
}
