#include "storage/AtomicSave.h"

#include "storage/SaveTarget.h"
#include "storage/TemporaryFile.h"
#include "storage/UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

SaveResult CheckReplaceable(const SaveTarget& target)
{
    const mode_t mode = target.info.st_mode;
    if (!S_ISREG(mode))
        return {SaveFailure::NotAFile, S_ISDIR(mode) ? EISDIR : EINVAL};
    // Anyone may leave a file in a shared folder for someone else to fill.
    if (IsSharedFolder(target.folderInfo) && target.info.st_uid != ::geteuid())
        return {SaveFailure::ForeignFile, EPERM};
    // A file that its owner marked read-only is never replaced, even by root or where the
    // folder would allow it.
    if (!(mode & S_IWUSR))
        return {SaveFailure::ReadOnlyTarget, EACCES};
    if (::faccessat(target.folder.Get(), target.name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return {SaveFailure::ReadOnlyTarget, errno};
    return {};
}

bool IsPrivilegedAttribute(std::string_view name)
{
    return name.starts_with("security.") || name.starts_with("trusted.");
}

// The old file, opened to read its extended attributes: for reading where the process may,
// else as a path, whose attributes only its name in /proc gives (O_PATH descriptors have no
// attribute calls).
class AttributeSource {
public:
    AttributeSource(const SaveTarget& target)
    {
        const char* name = target.name.c_str();
        m_file.Reset(::openat(target.folder.Get(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!m_file.Valid()) {
            m_file.Reset(::openat(target.folder.Get(), name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
            m_proc = "/proc/self/fd/" + std::to_string(m_file.Get());
        }
    }
    int Fd() const { return m_file.Get(); }
    ssize_t List(char* names, std::size_t size) const
    {
        return m_proc.empty() ? ::flistxattr(Fd(), names, size) : ::listxattr(m_proc.c_str(), names, size);
    }
    ssize_t Get(const char* name, void* value, std::size_t size) const
    {
        return m_proc.empty() ? ::fgetxattr(Fd(), name, value, size) : ::getxattr(m_proc.c_str(), name, value, size);
    }

private:
    UniqueFd m_file;
    std::string m_proc;
};

// Copies every extended attribute (POSIX ACLs are among them). Those that only a privileged
// process may set are skipped where this one may not.
SaveResult CopyExtendedAttributes(const AttributeSource& from, int to)
{
    const ssize_t listSize = from.List(nullptr, 0);
    if (listSize < 0)
        return errno == ENOTSUP ? SaveResult{} : SaveResult{SaveFailure::KeepAttributes, errno};
    std::vector<char> names(static_cast<std::size_t>(listSize));
    const ssize_t listed = from.List(names.data(), names.size());
    if (listed < 0)
        return {SaveFailure::KeepAttributes, errno};

    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
        const char* name = names.data() + at;
        at += std::string_view(name).size() + 1;
        const ssize_t valueSize = from.Get(name, nullptr, 0);
        if (valueSize < 0)
            return {SaveFailure::KeepAttributes, errno};
        value.resize(static_cast<std::size_t>(valueSize));
        const ssize_t got = from.Get(name, value.data(), value.size());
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

// The old file's owner is kept only when it is this process's user or the folder's: root
// saving into someone's folder leaves the file theirs, but never hands a file to a user
// who merely left one in a folder of another. Then the group where the process may set
// it, the attributes, and last the permission bits (a change of owner clears set-user-ID
// bits, a new ACL rewrites the group bits).
SaveResult ApplyAttributes(const SaveTarget& target, int temporary)
{
    if (!target.exists)
        return ::fchmod(temporary, 0600) == 0 ? SaveResult{} : SaveResult{SaveFailure::KeepAttributes, errno};
    const struct stat& old = target.info;
    const bool keepOwner = old.st_uid == ::geteuid() || old.st_uid == target.folderInfo.st_uid;
    if (!keepOwner || ::fchown(temporary, old.st_uid, old.st_gid) != 0)
        (void)::fchown(temporary, static_cast<uid_t>(-1), old.st_gid);

    const AttributeSource source(target);
    struct stat sourceInfo {};
    if (source.Fd() < 0 || ::fstat(source.Fd(), &sourceInfo) != 0)
        return {SaveFailure::Changed, errno};
    if (!FileIdentity::Of(sourceInfo).SameFile(FileIdentity::Of(old)))
        return {SaveFailure::Changed, ESTALE};
    if (const SaveResult copied = CopyExtendedAttributes(source, temporary); !copied.Saved())
        return copied;
    if (::fchmod(temporary, old.st_mode & 07777) != 0)
        return {SaveFailure::KeepAttributes, errno};
    return {};
}

// The name must still lead where it led when the save began, and to the expected state.
SaveResult CheckUnchanged(const SaveTarget& target, const ExpectedFile& expected)
{
    struct stat now {};
    const bool exists = ::fstatat(target.folder.Get(), target.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        return {SaveFailure::Changed, errno};
    if (exists != target.exists)
        return {SaveFailure::Changed, exists ? EEXIST : ENOENT};
    if (!exists)
        return {};
    const FileIdentity identity = FileIdentity::Of(now);
    if (!identity.SameFile(FileIdentity::Of(target.info)) || !expected.MetBy(identity))
        return {SaveFailure::Changed, ESTALE};
    return {};
}

// The rename is only durable once the folder that holds the names is synced.
SaveResult SyncFolder(int folder)
{
    UniqueFd fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid())
        return {SaveFailure::SyncFolder, errno};
    // Some file systems cannot sync a folder at all; there is nothing more to do there.
    if (::fsync(fd.Get()) != 0 && errno != EINVAL)
        return {SaveFailure::SyncFolder, errno};
    return {};
}

SaveResult CheckTarget(const SaveTarget& target, const ExpectedFile& expected)
{
    if (!target.exists)
        return expected.MetBy(std::nullopt) ? SaveResult{} : SaveResult{SaveFailure::Changed, ENOENT};
    if (const SaveResult replaceable = CheckReplaceable(target); !replaceable.Saved())
        return replaceable;
    if (!expected.MetBy(FileIdentity::Of(target.info)))
        return {SaveFailure::Changed, expected.Expects() == ExpectedFile::State::Absent ? EEXIST : ESTALE};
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

SaveResult SaveFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                              const ExpectedFile& expected)
{
    return SaveFileAtomically(
        path, [bytes](int fd) { return WriteAll(fd, bytes); }, expected);
}

SaveResult SaveFileAtomically(const std::string& path, const SaveWriter& write, const ExpectedFile& expected)
{
    SaveTarget target;
    SaveResult result = FindSaveTarget(path, target);
    if (result.Saved())
        result = CheckTarget(target, expected);
    if (!result.Saved())
        return result;

    const int folder = target.folder.Get();
    RemoveStaleTemporaries(folder, target.name);
    TemporaryFile temporary(folder, target.name);
    if (result = temporary.Create(); !result.Saved())
        return result;
    if (result = write(temporary.Fd()); !result.Saved())
        return result;
    // A disk that fills up late (delayed allocation, network folders) reports it here. The
    // file stays private through this, the longest wait of a save, so that a save killed
    // meanwhile leaves nothing that others may read; the rename and the folder's sync below
    // make the attributes durable with the name.
    if (::fsync(temporary.Fd()) != 0)
        return {SaveFailure::SyncFile, errno};
    if (result = ApplyAttributes(target, temporary.Fd()); !result.Saved())
        return result;
    if (result = CheckUnchanged(target, expected); !result.Saved())
        return result;
    if (result = temporary.PutInPlace(target.exists); !result.Saved())
        return result;
    // Taken after the rename, which sets the file's time of change: this is what the name
    // shows now.
    struct stat written {};
    const bool known = ::fstat(temporary.Fd(), &written) == 0;
    result = SyncFolder(folder);
    if (known)
        result.written = FileIdentity::Of(written);
    return result;
}
