#include "TempFolder.h"
#include "crypto/NoteContainer.h"
#include "storage/AtomicSave.h"
#include "storage/FileRead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kMaxSaves = 400;
constexpr auto kMaxTime = std::chrono::seconds(4);

// Another user who keeps exchanging, in a folder they may write, a link to a root-only
// folder and a folder of their own, under the name that root saves through.
class Swapper {
public:
    Swapper(const std::string& shared)
    {
        m_pid = ::fork();
        if (m_pid != 0)
            return;
        ::alarm(30); // never outlives a test that lost track of it
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(1);
        const std::string name = shared + "/att";
        const std::string other = shared + "/swap";
        for (;;)
            ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
    }
    ~Swapper()
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }

private:
    pid_t m_pid = -1;
};

struct stat Stat(const std::string& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

// A folder as the attacker has it: "att" and "swap" are their link to the private folder
// and their own folder holding victim.txt, 0666.
void MakeAttackerNames(const std::string& shared)
{
    ASSERT_EQ(::mkdir((shared + "/swap").c_str(), 0755), 0);
    WriteFile(shared + "/swap/victim.txt", "attacker's", 0666);
    ASSERT_EQ(::symlink("../private", (shared + "/att").c_str()), 0);
    for (const char* name : {"/swap", "/swap/victim.txt", "/att"})
        ASSERT_EQ(::lchown((shared + name).c_str(), kNobody, kNobody), 0);
}

// Root saves SHARED/att/victim.txt again and again while the attacker swaps. Whatever the
// timing, the private victim.txt stays root's and private, each save lands whole in one
// folder, and no temporary file is left in either.
TEST(SaveRace, ALinkSwappedDuringSavesNeverMixesTwoFolders)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as another user";
    struct Case {
        const char* name;
        mode_t sharedMode;
        uid_t sharedOwner;
        bool privateMayBeWritten; // the attacker's link is followed outside shared folders
    };
    for (const Case& c :
         {Case{"sticky like /tmp", 01777, 0, false}, Case{"the attacker's own folder", 0755, kNobody, true}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
        const std::string privateFolder = folder / "private";
        const std::string shared = folder / "shared";
        ASSERT_EQ(::mkdir(privateFolder.c_str(), 0700), 0);
        WriteFile(privateFolder + "/victim.txt", "precious", 0600);
        ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.sharedMode), 0);
        ASSERT_EQ(::chown(shared.c_str(), c.sharedOwner, c.sharedOwner), 0);
        MakeAttackerNames(shared);

        int saved = 0;
        int refused = 0;
        {
            Swapper swapper(shared);
            const auto end = std::chrono::steady_clock::now() + kMaxTime;
            for (int i = 0; i < kMaxSaves && std::chrono::steady_clock::now() < end; ++i) {
                const SaveResult result = SaveFileAtomically(shared + "/att/victim.txt", Bytes("root's text"));
                ++(result.Saved() ? saved : refused);
                const struct stat victim = Stat(privateFolder + "/victim.txt");
                ASSERT_EQ(victim.st_uid, 0u) << "save " << i;
                ASSERT_EQ(victim.st_mode & 07777, 0600u) << "save " << i;
                if (!c.privateMayBeWritten) {
                    ASSERT_EQ(ReadFile(privateFolder + "/victim.txt"), "precious") << "save " << i;
                }
            }
        }
        std::printf("%s: %d saved, %d refused\n", c.name, saved, refused);
        EXPECT_GT(saved + refused, 0);
        EXPECT_EQ(NamesIn(privateFolder), std::vector<std::string>{"victim.txt"});
        const std::string own = S_ISDIR(Stat(shared + "/att").st_mode) ? shared + "/att" : shared + "/swap";
        EXPECT_EQ(NamesIn(own), std::vector<std::string>{"victim.txt"});
        // Saved into the attacker's folder, the file is theirs as it was: they own the folder.
        EXPECT_EQ(Stat(own + "/victim.txt").st_uid, kNobody);
    }
}

// A note is read, then encrypted again while another program saves it (a sync tool, a second
// window): the change lands while the key is derived, after any look before the password. The
// save given the state that was read refuses, and the other program's note stays whole.
TEST(SaveRace, ANoteChangedWhileItsKeyIsDerivedIsNotReplaced)
{
    TempFolder folder;
    const std::string note = folder / "note.enc";
    const struct {
        const char* name;
        void (*change)(const std::string& note, const std::string& other);
    } cases[] = {
        {"written in place",
         [](const std::string& n, const std::string&) { WriteFile(n, "the other window's note", 0600); }},
        {"saved by rename",
         [](const std::string& n, const std::string& o) {
             WriteFile(o, "the other window's note", 0600);
             ASSERT_EQ(::rename(o.c_str(), n.c_str()), 0);
         }},
        {"removed", [](const std::string& n, const std::string&) { ASSERT_EQ(::unlink(n.c_str()), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(note, "the note as read", 0600);
        std::vector<std::uint8_t> read;
        FileIdentity identity;
        ASSERT_TRUE(ReadWholeFile(note, read, &identity).Ok());

        // The salt is drawn just before the key is derived from it.
        bool saltDrawn = false;
        const NoteCryptoParams params{1000, [&](std::span<std::uint8_t> out) {
                                          if (!saltDrawn)
                                              c.change(note, folder / "other");
                                          saltDrawn = true;
                                          std::fill(out.begin(), out.end(), 0x5A);
                                          return true;
                                      }};
        std::vector<std::uint8_t> container;
        ASSERT_TRUE(EncryptNoteWith(params, std::u16string_view(u"this window's note"), u"pw", container));
        ASSERT_TRUE(saltDrawn);

        const SaveResult result = SaveFileAtomically(note, container, ExpectedFile::UnchangedSince(identity));
        EXPECT_EQ(result.failure, SaveFailure::Changed);
        EXPECT_TRUE(result.NotStarted());
        if (::access(note.c_str(), F_OK) == 0) {
            EXPECT_EQ(ReadFile(note), "the other window's note");
            EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"note.enc"});
        } else {
            EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{});
        }
    }
}

} // namespace
