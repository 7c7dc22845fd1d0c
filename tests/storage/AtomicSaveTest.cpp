#include "TempFolder.h"
#include "storage/AtomicSave.h"
#include "storage/UniqueFd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

struct stat Stat(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

std::string Attribute(const std::string& path, const char* name)
{
    std::string value(256, '\0');
    const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    return size < 0 ? std::string("<none>") : value.substr(0, static_cast<std::size_t>(size));
}

// An access ACL in the kernel's form: user::rw- user:nobody:r-- group::r-- mask::r-- other::---
std::string AccessAcl()
{
    std::string acl;
    auto put = [&acl](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            acl.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put(2, 4);
    const std::array<std::array<std::uint32_t, 3>, 5> entries{{{0x01, 6, 0xFFFFFFFF},
                                                               {0x02, 4, kNobody},
                                                               {0x04, 4, 0xFFFFFFFF},
                                                               {0x10, 4, 0xFFFFFFFF},
                                                               {0x20, 0, 0xFFFFFFFF}}};
    for (const auto& [tag, perm, id] : entries) {
        put(tag, 2);
        put(perm, 2);
        put(id, 4);
    }
    return acl;
}

SaveResult Save(const std::string& path, const std::string& text)
{
    return SaveFileAtomically(path, Bytes(text));
}

TEST(AtomicSave, ANewNoteIsPrivateWhateverTheUmask)
{
    TempFolder folder;
    const mode_t oldMask = ::umask(0);
    const SaveResult result = Save(folder / "new.enc", "secret");
    ::umask(oldMask);
    ASSERT_TRUE(result.Saved());
    EXPECT_EQ(Stat(folder / "new.enc").st_mode & 07777, 0600u);
    EXPECT_EQ(ReadFile(folder / "new.enc"), "secret");
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"new.enc"});
}

TEST(AtomicSave, ReplacingKeepsModeAclAndAttributes)
{
    TempFolder folder;
    const std::string note = folder / "note.enc";
    WriteFile(note, "old", 0604);
    if (::setxattr(note.c_str(), "user.sorikai", "kept", 4, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    const std::string acl = AccessAcl();
    if (::setxattr(note.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "no POSIX ACLs on this file system";
    const mode_t mode = Stat(note).st_mode & 07777; // the ACL's mask is now the group bits
    const ino_t oldInode = Stat(note).st_ino;

    ASSERT_TRUE(Save(note, "new").Saved());
    EXPECT_EQ(ReadFile(note), "new");
    EXPECT_NE(Stat(note).st_ino, oldInode); // replaced by a rename, not written in place
    EXPECT_EQ(Stat(note).st_mode & 07777, mode);
    EXPECT_EQ(Attribute(note, "user.sorikai"), "kept");
    EXPECT_EQ(Attribute(note, "system.posix_acl_access"), acl);
}

// Root saving into a user's folder leaves the note the user's; a file that another user
// merely left in someone else's folder is not handed back to them.
TEST(AtomicSave, RootHandsANoteOnlyToTheOwnerOfItsFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    TempFolder folder;
    struct Case {
        uid_t folderOwner;
        uid_t kept;
    };
    for (const Case& c : {Case{kNobody, kNobody}, Case{0, 0}}) {
        ASSERT_EQ(::chown(folder.Path().c_str(), c.folderOwner, 0), 0);
        const std::string note = folder / "users.enc";
        WriteFile(note, "old", 0640);
        ASSERT_EQ(::chown(note.c_str(), kNobody, kNobody), 0);

        ASSERT_TRUE(Save(note, "new").Saved());
        EXPECT_EQ(ReadFile(note), "new");
        EXPECT_EQ(Stat(note).st_uid, c.kept);
        EXPECT_EQ(Stat(note).st_gid, kNobody);
        EXPECT_EQ(Stat(note).st_mode & 07777, 0640u);
        ::unlink(note.c_str());
    }
}

TEST(AtomicSave, RefusesTargetsItMustNotReplace)
{
    TempFolder folder;
    WriteFile(folder / "readonly.enc", "old", 0400);
    ::mkdir((folder / "folder.enc").c_str(), 0700);
    ::mkfifo((folder / "fifo.enc").c_str(), 0600);

    struct Case {
        std::string path;
        SaveFailure failure;
    };
    for (const Case& c :
         {Case{folder / "readonly.enc", SaveFailure::ReadOnlyTarget},
          Case{folder / "folder.enc", SaveFailure::NotAFile}, Case{folder / "fifo.enc", SaveFailure::NotAFile},
          Case{folder / "missing/note.enc", SaveFailure::MissingFolder},
          Case{folder / "readonly.enc/note.enc", SaveFailure::MissingFolder},
          Case{folder / "folder.enc/..", SaveFailure::NotAFile}}) {
        const SaveResult result = Save(c.path, "new");
        EXPECT_EQ(result.failure, c.failure) << c.path;
        EXPECT_NE(result.error, 0) << c.path;
        EXPECT_TRUE(result.NotStarted());
    }
    EXPECT_EQ(ReadFile(folder / "readonly.enc"), "old");
    EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::string>{"fifo.enc", "folder.enc", "readonly.enc"}));
}

TEST(AtomicSave, FollowsTheUsersOwnLinksToTheirTarget)
{
    TempFolder folder;
    WriteFile(folder / "real.enc", "old", 0640);
    ASSERT_EQ(::symlink("real.enc", (folder / "link.enc").c_str()), 0);
    ASSERT_EQ(::symlink("created.enc", (folder / "dangling.enc").c_str()), 0);

    ASSERT_TRUE(Save(folder / "link.enc", "new").Saved());
    EXPECT_TRUE(S_ISLNK(Stat(folder / "link.enc").st_mode));
    EXPECT_EQ(ReadFile(folder / "real.enc"), "new");
    EXPECT_EQ(Stat(folder / "real.enc").st_mode & 07777, 0640u);

    ASSERT_TRUE(Save(folder / "dangling.enc", "made").Saved());
    EXPECT_EQ(ReadFile(folder / "created.enc"), "made");
    EXPECT_EQ(Stat(folder / "created.enc").st_mode & 07777, 0600u);
}

// The /tmp trap: anyone may plant a link in a sticky, world-writable folder.
TEST(AtomicSave, NeverFollowsAnotherUsersLinkInAStickyWorldWritableFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a link that another user owns";
    TempFolder folder;
    WriteFile(folder / "victim.txt", "precious", 0644);
    struct Case {
        mode_t folderMode;
        uid_t linkOwner;
        bool followed;
    };
    for (const Case& c :
         {Case{01777, kNobody, false}, Case{01777, 0, true}, Case{0777, kNobody, true}, Case{01755, kNobody, true}}) {
        const std::string shared = folder / "shared";
        ::mkdir(shared.c_str(), 0700);
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        const std::string link = shared + "/note.enc";
        ASSERT_EQ(::symlink("../victim.txt", link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

        const SaveResult result = Save(link, "written");
        EXPECT_EQ(result.Saved(), c.followed) << std::oct << c.folderMode << " owner " << std::dec << c.linkOwner;
        EXPECT_EQ(ReadFile(folder / "victim.txt"), c.followed ? "written" : "precious");
        EXPECT_EQ(result.failure, c.followed ? SaveFailure::None : SaveFailure::ForeignLink);
        EXPECT_TRUE(S_ISLNK(Stat(link).st_mode));
        ::unlink(link.c_str());
        ::rmdir(shared.c_str());
        WriteFile(folder / "victim.txt", "precious", 0644);
    }
}

// In a sticky, world-writable folder another user's link is refused anywhere on the path,
// and another user's file is never filled: either would hand the text to them.
TEST(AtomicSave, AnotherUsersFolderLinkOrFileInAStickyFolderIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make names that another user owns";
    TempFolder folder;
    const std::string shared = folder / "shared";
    const std::string privateFolder = folder / "private";
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::mkdir(privateFolder.c_str(), 0700), 0);
    ASSERT_EQ(::symlink("../private", (shared + "/proj").c_str()), 0);
    ASSERT_EQ(::lchown((shared + "/proj").c_str(), kNobody, kNobody), 0);
    WriteFile(shared + "/report.txt", "planted", 0666);
    ASSERT_EQ(::chown((shared + "/report.txt").c_str(), kNobody, kNobody), 0);

    const SaveResult throughLink = Save(shared + "/proj/note.txt", "secret");
    EXPECT_EQ(throughLink.failure, SaveFailure::ForeignLink);
    EXPECT_TRUE(NamesIn(privateFolder).empty());

    const SaveResult intoFile = Save(shared + "/report.txt", "secret");
    EXPECT_EQ(intoFile.failure, SaveFailure::ForeignFile);
    EXPECT_EQ(ReadFile(shared + "/report.txt"), "planted");
    EXPECT_EQ(NamesIn(shared), (std::vector<std::string>{"proj", "report.txt"}));
}

// A leftover of a killed save is this user's file of the temporary pattern that no process
// holds; it goes at the next save of the same note. Anything else stays.
TEST(AtomicSave, LeftoversOfKilledSavesGoAtTheNextSave)
{
    TempFolder folder;
    WriteFile(folder / "note.enc", "old", 0600);
    const std::string stale = ".note.enc.sorikai-Ab12Cd";
    const std::string held = ".note.enc.sorikai-Ef34Gh";
    const std::vector<std::string> kept{".note.enc.backup", ".note.enc.sorikai-Ef34Gh", ".other.enc.sorikai-Ij56Kl"};
    for (const std::string& name : {stale, held, kept[0], kept[2]})
        WriteFile(folder / name, "leftover", 0600);
    UniqueFd holder(::open((folder / held).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(holder.Get(), LOCK_EX), 0);

    ASSERT_TRUE(Save(folder / "note.enc", "new").Saved());
    std::vector<std::string> expected = kept;
    expected.push_back("note.enc");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(folder.Path()), expected);
}

// A save is refused when the file is no longer as expected: rewritten since it was read,
// even with its size and time of modification put back, or made where there was none.
TEST(AtomicSave, AnExpectedStateThatNoLongerHoldsRefusesTheSave)
{
    struct Case {
        const char* name;
        bool exists; // when the expectation is taken
        void (*change)(const std::string& note);
    };
    const Case cases[] = {
        {"rewritten", true, [](const std::string& note) { WriteFile(note, "written meanwhile", 0600); }},
        {"same size, time put back", true,
         [](const std::string& note) {
             const struct stat before = Stat(note);
             WriteFile(note, "READ", 0600);
             const struct timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, note.c_str(), times, 0), 0);
         }},
        {"made where there was none", false, [](const std::string& note) { WriteFile(note, "READ", 0600); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string note = folder / "note.enc";
        if (c.exists)
            WriteFile(note, "read", 0600);
        const ExpectedFile read = ExpectedFile::AsFoundAt(note);
        ASSERT_EQ(read.Expects(), c.exists ? ExpectedFile::State::Unchanged : ExpectedFile::State::Absent);
        c.change(note);
        const std::string changed = ReadFile(note);

        const SaveResult result = SaveFileAtomically(note, Bytes("new"), read);
        EXPECT_EQ(result.failure, SaveFailure::Changed);
        EXPECT_TRUE(result.NotStarted());
        EXPECT_EQ(ReadFile(note), changed);
        EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"note.enc"});

        // Expected as it is now, it is saved, and what the save gives is what the name shows.
        const SaveResult saved = SaveFileAtomically(note, Bytes("new"), ExpectedFile::AsFoundAt(note));
        EXPECT_TRUE(saved.Saved());
        EXPECT_EQ(ReadFile(note), "new");
        EXPECT_TRUE(ExpectedFile::UnchangedSince(saved.written).MetBy(FileIdentity::Of(Stat(note))));
    }
}

// The rename gives the saved name a file of its own; other names keep the old note.
TEST(AtomicSave, AHardLinkedNoteIsReplacedUnderTheSavedNameOnly)
{
    TempFolder folder;
    WriteFile(folder / "note.enc", "old", 0600);
    ASSERT_EQ(::link((folder / "note.enc").c_str(), (folder / "backup.enc").c_str()), 0);
    ASSERT_TRUE(Save(folder / "note.enc", "new").Saved());
    EXPECT_EQ(ReadFile(folder / "note.enc"), "new");
    EXPECT_EQ(ReadFile(folder / "backup.enc"), "old");
}

// The save failed after it started, and left the folder as it was.
void ExpectOldNoteAlone(const std::string& folder, const SaveResult& result)
{
    EXPECT_FALSE(result.Saved());
    EXPECT_FALSE(result.NotStarted());
    EXPECT_EQ(ReadFile(folder + "/note.enc"), "old note");
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"note.enc"});
}

TEST(AtomicSave, AFullFileSystemLeavesTheOldNoteAndNoTemporaryFile)
{
    TempFolder folder;
    const std::string small = folder / "small";
    ::mkdir(small.c_str(), 0700);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    WriteFile(small + "/note.enc", "old note", 0600);

    const SaveResult result = SaveFileAtomically(small + "/note.enc", std::vector<std::uint8_t>(1 << 20, 'x'));
    EXPECT_EQ(result.failure, SaveFailure::Write);
    EXPECT_EQ(result.error, ENOSPC);
    ExpectOldNoteAlone(small, result);
    ::umount2(small.c_str(), MNT_DETACH);
}

TEST(AtomicSave, AWriteSizeLimitLeavesTheOldNoteAndNoTemporaryFile)
{
    TempFolder folder;
    WriteFile(folder / "note.enc", "old note", 0600);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 64 * 1024;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const SaveResult result = SaveFileAtomically(folder / "note.enc", std::vector<std::uint8_t>(1 << 20, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result.failure, SaveFailure::Write);
    EXPECT_EQ(result.error, EFBIG);
    ExpectOldNoteAlone(folder.Path(), result);
}

} // namespace
