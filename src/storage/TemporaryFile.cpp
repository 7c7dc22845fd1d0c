#include "storage/TemporaryFile.h"

#include <array>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Room for the prefix and suffix within a file name's 255 bytes.
constexpr std::size_t kMaxNameInTemporary = 200;
constexpr std::size_t kRandomLength = 6;
constexpr int kNameAttempts = 100;

std::string Prefix(const std::string& target)
{
    return "." + target.substr(0, kMaxNameInTemporary) + ".sorikai-";
}

std::string RandomSuffix()
{
    static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, kRandomLength> random{};
    while (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {}
    std::string suffix;
    for (const unsigned char byte : random)
        suffix.push_back(kLetters[byte % kLetters.size()]);
    return suffix;
}

bool IsTemporaryOf(std::string_view name, const std::string& prefix)
{
    return name.size() == prefix.size() + kRandomLength && name.starts_with(prefix);
}

// Only a file of this user that no process holds locked is a leftover.
void RemoveIfStale(int folder, const std::string& name)
{
    UniqueFd file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!file.Valid() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return;
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
        return;
    struct stat named {};
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == info.st_dev
        && named.st_ino == info.st_ino)
        ::unlinkat(folder, name.c_str(), 0);
}

// A file without a name is linked through its descriptor: directly where the process may,
// else through /proc.
int LinkUnnamed(int file, int folder, const std::string& name)
{
    if (::linkat(file, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    const std::string self = "/proc/self/fd/" + std::to_string(file);
    return ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW);
}

bool CanLinkUnnamed()
{
    return ::access("/proc/self/fd", X_OK) == 0;
}

} // namespace

TemporaryFile::~TemporaryFile()
{
    if (!m_name.empty())
        ::unlinkat(m_folder, m_name.c_str(), 0);
}

SaveResult TemporaryFile::Create()
{
    if (CanLinkUnnamed())
        m_file.Reset(::openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    // File systems without unnamed files say so in several ways; a named one is tried then.
    if (!m_file.Valid()) {
        for (int attempt = 0; attempt < kNameAttempts && !m_file.Valid(); ++attempt) {
            const std::string name = Prefix(m_target) + RandomSuffix();
            m_file.Reset(::openat(m_folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (m_file.Valid())
                m_name = name;
            else if (errno != EEXIST)
                break;
        }
    }
    if (!m_file.Valid())
        return {SaveFailure::CannotCreate, errno};
    // Held until the process ends: a save that was killed is told by its lock being free.
    ::flock(m_file.Get(), LOCK_EX);
    return {};
}

SaveResult TemporaryFile::TakeFreshName()
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = Prefix(m_target) + RandomSuffix();
        if (LinkUnnamed(m_file.Get(), m_folder, name) == 0) {
            m_name = name;
            return {};
        }
        if (errno != EEXIST)
            break;
    }
    return {SaveFailure::Rename, errno};
}

SaveResult TemporaryFile::PutInPlace(bool replace)
{
    if (m_name.empty() && !replace) {
        // Linking fails where the name has been taken meanwhile.
        if (LinkUnnamed(m_file.Get(), m_folder, m_target) != 0)
            return {errno == EEXIST ? SaveFailure::Changed : SaveFailure::Rename, errno};
        return {};
    }
    if (m_name.empty()) {
        if (const SaveResult named = TakeFreshName(); !named.Saved())
            return named;
    }
    int renamed = replace ? -1 : ::renameat2(m_folder, m_name.c_str(), m_folder, m_target.c_str(), RENAME_NOREPLACE);
    // Some file systems know no RENAME_NOREPLACE; the name was checked free just before.
    if (replace || (renamed != 0 && errno == EINVAL))
        renamed = ::renameat(m_folder, m_name.c_str(), m_folder, m_target.c_str());
    if (renamed != 0)
        return {errno == EEXIST ? SaveFailure::Changed : SaveFailure::Rename, errno};
    m_name.clear();
    return {};
}

void RemoveStaleTemporaries(int folder, const std::string& target)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    const std::string prefix = Prefix(target);
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsTemporaryOf(entry->d_name, prefix))
            found.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : found)
        RemoveIfStale(folder, name);
}
