#include "storage/SaveTarget.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

// The kernel's own limit on links followed in one path.
constexpr int kMaxLinkHops = 40;

using Components = std::deque<std::string>;

// The names of a path in order, without empty ones and ".".
Components Split(std::string_view path)
{
    Components names;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        if (!name.empty() && name != ".")
            names.emplace_back(name);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return names;
}

int OpenStart(std::string_view path)
{
    return ::open(path.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

enum class LinkRead { Read, NoLink, Failed };

// Reads the link at name in folder from the link itself, so that the owner checked is the
// owner of the text read, whatever is renamed in between.
LinkRead ReadOwnLink(int folder, const std::string& name, std::string& text, SaveResult& result)
{
    UniqueFd link(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat linkInfo {};
    struct stat folderInfo {};
    if (!link.Valid() || ::fstat(link.Get(), &linkInfo) != 0 || ::fstat(folder, &folderInfo) != 0) {
        result = {SaveFailure::MissingFolder, errno};
        return LinkRead::Failed;
    }
    if (!S_ISLNK(linkInfo.st_mode))
        return LinkRead::NoLink;
    // Anyone may plant a link in a shared folder.
    if (IsSharedFolder(folderInfo) && linkInfo.st_uid != ::geteuid()) {
        result = {SaveFailure::ForeignLink, EACCES};
        return LinkRead::Failed;
    }
    text.assign(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(link.Get(), "", text.data(), text.size());
    if (length < 0) {
        result = {SaveFailure::MissingFolder, errno};
        return LinkRead::Failed;
    }
    text.resize(static_cast<std::size_t>(length));
    return LinkRead::Read;
}

} // namespace

bool IsSharedFolder(const struct stat& folder)
{
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

SaveResult FindSaveTarget(const std::string& path, SaveTarget& target)
{
    Components rest = Split(path);
    target.folder.Reset(OpenStart(path));
    if (!target.folder.Valid())
        return {SaveFailure::MissingFolder, errno};
    if (rest.empty())
        return {SaveFailure::NotAFile, EISDIR};

    for (int hops = 0;;) {
        std::string name = std::move(rest.front());
        rest.pop_front();
        const bool last = rest.empty();
        struct stat info {};
        if (::fstatat(target.folder.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (last && errno == ENOENT) {
                target.name = std::move(name);
                target.exists = false;
                break;
            }
            return {SaveFailure::MissingFolder, errno};
        }
        if (last && !S_ISLNK(info.st_mode)) {
            target.name = std::move(name);
            target.exists = true;
            target.info = info;
            break;
        }
        if (!S_ISLNK(info.st_mode)) {
            if (!S_ISDIR(info.st_mode))
                return {SaveFailure::MissingFolder, ENOTDIR};
            // O_NOFOLLOW: a link swapped in since the fstatat is not entered.
            const int next = ::openat(target.folder.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next >= 0) {
                target.folder.Reset(next);
                continue;
            }
            if (errno != ENOTDIR || ++hops > kMaxLinkHops)
                return {SaveFailure::MissingFolder, errno};
            rest.push_front(std::move(name)); // looked at again, as the link it may have become
            continue;
        }

        if (++hops > kMaxLinkHops)
            return {SaveFailure::MissingFolder, ELOOP};
        std::string text;
        SaveResult result;
        switch (ReadOwnLink(target.folder.Get(), name, text, result)) {
        case LinkRead::Failed: return result;
        case LinkRead::NoLink: rest.push_front(std::move(name)); continue;
        case LinkRead::Read: break;
        }
        Components linked = Split(text);
        rest.insert(rest.begin(), linked.begin(), linked.end());
        if (text.starts_with('/'))
            target.folder.Reset(OpenStart(text));
        if (!target.folder.Valid())
            return {SaveFailure::MissingFolder, errno};
        if (rest.empty())
            return {SaveFailure::NotAFile, EISDIR}; // a link to "/" or "."
    }
    if (::fstat(target.folder.Get(), &target.folderInfo) != 0)
        return {SaveFailure::MissingFolder, errno};
    return {};
}
