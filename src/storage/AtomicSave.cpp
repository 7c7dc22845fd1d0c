#include "storage/AtomicSave.h"

#include "storage/UniqueFd.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// The kernel's own limit on links followed in one path.
constexpr int kMaxLinkHops = 40;
// Room for the temporary name's prefix and suffix within a file name's 255 bytes.
constexpr std::size_t kMaxNameInTemporary = 200;

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Target {
    std::string path;
    bool exists = false;
    struct stat info {};
};

// Follows the user's own links to the file they name. A link in a sticky, world-writable
// folder that another user owns is refused: anyone may plant one there.
SaveResult ResolveTarget(const std::string& path, Target& target)
{
    target.path = path;
    for (int hop = 0;; ++hop) {
        if (::lstat(target.path.c_str(), &target.info) != 0) {
            if (errno != ENOENT)
                return {SaveFailure::TargetRefused, errno};
            target.exists = false;
            return {};
        }
        if (!S_ISLNK(target.info.st_mode)) {
            target.exists = true;
            return {};
        }
        if (hop == kMaxLinkHops)
            return {SaveFailure::TargetRefused, ELOOP};

        const std::string folder = FolderOf(target.path);
        struct stat folderInfo {};
        if (::stat(folder.c_str(), &folderInfo) != 0)
            return {SaveFailure::TargetRefused, errno};
        const bool stickyAndWorldWritable = (folderInfo.st_mode & S_ISVTX) && (folderInfo.st_mode & S_IWOTH);
        if (stickyAndWorldWritable && target.info.st_uid != ::geteuid())
            return {SaveFailure::ForeignLink, EACCES};

        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(target.path.c_str(), link.data(), link.size());
        if (length < 0)
            return {SaveFailure::TargetRefused, errno};
        link.resize(static_cast<std::size_t>(length));
        target.path = link.starts_with('/') ? link : folder + "/" + link;
    }
}

SaveResult CheckReplaceable(const Target& target)
{
    if (!S_ISREG(target.info.st_mode))
        return {SaveFailure::TargetRefused, S_ISDIR(target.info.st_mode) ? EISDIR : EINVAL};
    // A file that its owner marked read-only is never replaced, even by root or where the
    // folder would allow it.
    if (!(target.info.st_mode & S_IWUSR))
        return {SaveFailure::TargetRefused, EACCES};
    if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
        return {SaveFailure::TargetRefused, errno};
    return {};
}

bool IsPrivilegedAttribute(std::string_view name)
{
    return name.starts_with("security.") || name.starts_with("trusted.");
}

// Copies every extended attribute (POSIX ACLs are among them). Those that only a privileged
// process may set are skipped where this one may not.
SaveResult CopyExtendedAttributes(const std::string& from, int to)
{
    const ssize_t listSize = ::llistxattr(from.c_str(), nullptr, 0);
    if (listSize < 0)
        return errno == ENOTSUP ? SaveResult{} : SaveResult{SaveFailure::KeepAttributes, errno};
    std::vector<char> names(static_cast<std::size_t>(listSize));
    const ssize_t listed = ::llistxattr(from.c_str(), names.data(), names.size());
    if (listed < 0)
        return {SaveFailure::KeepAttributes, errno};

    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
        const char* name = names.data() + at;
        at += std::string_view(name).size() + 1;
        const ssize_t valueSize = ::lgetxattr(from.c_str(), name, nullptr, 0);
        if (valueSize < 0)
            return {SaveFailure::KeepAttributes, errno};
        value.resize(static_cast<std::size_t>(valueSize));
        const ssize_t got = ::lgetxattr(from.c_str(), name, value.data(), value.size());
        if (got < 0)
            return {SaveFailure::KeepAttributes, errno};
        if (::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0) != 0) {
            const bool mayNotSet = errno == EPERM || errno == EACCES || errno == ENOTSUP;
            if (!(mayNotSet && IsPrivilegedAttribute(name)))
                return {SaveFailure::KeepAttributes, errno};
        }
    }
    return {};
}

// Owner and group where the process may set them, then the permission bits (a change of
// owner clears set-user-ID bits, so the mode comes after it), then the attributes.
SaveResult KeepAttributes(const Target& target, int temporary)
{
    const struct stat& old = target.info;
    if (::fchown(temporary, old.st_uid, old.st_gid) != 0)
        (void)::fchown(temporary, static_cast<uid_t>(-1), old.st_gid);
    if (::fchmod(temporary, old.st_mode & 07777) != 0)
        return {SaveFailure::KeepAttributes, errno};
    return CopyExtendedAttributes(target.path, temporary);
}

// Writes the temporary file whole and puts it in place of the target.
SaveResult WriteAndReplace(const Target& target, int temporary, const std::string& temporaryPath,
                           std::span<const std::uint8_t> bytes)
{
    SaveResult result = target.exists ? KeepAttributes(target, temporary) : SaveResult{};
    if (!result.Saved())
        return result;
    if (!target.exists && ::fchmod(temporary, 0600) != 0)
        return {SaveFailure::KeepAttributes, errno};
    result = WriteAll(temporary, bytes);
    if (!result.Saved())
        return result;
    // A disk that fills up late (delayed allocation, network folders) reports it here.
    if (::fsync(temporary) != 0)
        return {SaveFailure::SyncFile, errno};
    if (::rename(temporaryPath.c_str(), target.path.c_str()) != 0)
        return {SaveFailure::Rename, errno};
    return {};
}

// The rename is only durable once the folder that holds the names is synced.
SaveResult SyncFolder(const std::string& folder)
{
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid())
        return {SaveFailure::SyncFolder, errno};
    // Some file systems cannot sync a folder at all; there is nothing more to do there.
    if (::fsync(fd.Get()) != 0 && errno != EINVAL)
        return {SaveFailure::SyncFolder, errno};
    return {};
}

} // namespace

SaveResult WriteAll(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {SaveFailure::Write, n < 0 ? errno : EIO};
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return {};
}

SaveResult SaveFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes)
{
    Target target;
    SaveResult result = ResolveTarget(path, target);
    if (result.Saved() && target.exists)
        result = CheckReplaceable(target);
    if (!result.Saved())
        return result;

    const std::string folder = FolderOf(target.path);
    std::string temporaryPath = folder + "/." + NameOf(target.path).substr(0, kMaxNameInTemporary) + ".XXXXXX";
    UniqueFd temporary(::mkostemp(temporaryPath.data(), O_CLOEXEC));
    if (!temporary.Valid())
        return {SaveFailure::CannotCreate, errno};

    result = WriteAndReplace(target, temporary.Get(), temporaryPath, bytes);
    temporary.Reset();
    if (!result.Saved()) {
        ::unlink(temporaryPath.c_str());
        return result;
    }
    return SyncFolder(folder);
}
