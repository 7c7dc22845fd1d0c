// Notes longer than the pieces they are read in: characters cut by a piece's end, and faults
// that show only after most of the plaintext was decrypted.
#include "CliTesting.h"

#include "ContainerSealing.h"
#include "crypto/EarlierContainer.h"
#include "crypto/NoteContainer.h"
#include "messages/NoteMessages.h"
#include "text/Cp932Decoding.h"
#include "text/Utf8Decoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>

namespace {

const std::u16string kPassword16 = FromUtf8(kPassword);

// About 300 KB of three- and four-byte characters, so that pieces end inside characters.
std::string LargeText()
{
    std::string text;
    for (int line = 0; text.size() < 300000; ++line)
        text += "日本語のメモ😀 " + std::to_string(line) + "\r\n";
    return text;
}

std::string Sealed(const std::string& plaintext)
{
    std::vector<std::uint8_t> container;
    EXPECT_TRUE(EncryptNoteUtf8(Bytes(plaintext), kPassword16, container));
    return {container.begin(), container.end()};
}

TEST(CliLargeNotes, DecryptVerifyAndPasswdKeepTheTextWhole)
{
    CliFolder folder;
    const std::string text = LargeText();
    const std::string note = folder / "large.enc";
    WriteFile(note, Sealed(text));

    const CliRun toOutput = RunCli({"decrypt", "--password-file", folder.passwordFile, note});
    EXPECT_EQ(toOutput.exitCode, 0) << toOutput.err;
    EXPECT_TRUE(toOutput.out == text);
    ASSERT_EQ(RunCli({"decrypt", "--password-file", folder.passwordFile, "-o", folder / "out.txt", note}).exitCode, 0);
    EXPECT_TRUE(ReadFile(folder / "out.txt") == text);
    EXPECT_EQ(RunCli({"verify", "--password-file", folder.passwordFile, note}).out, note + ": OK\n");

    // Standard input that is a file is read where the password line left it.
    WriteFile(folder / "input", kPassword + "\n" + ReadFile(note));
    const std::string fromInput = std::string(SORIKAI_CLI) + " decrypt --password-fd 0 -o '" + folder / "in.txt"
        + "' - < '" + folder / "input" + "'";
    EXPECT_EQ(std::system(fromInput.c_str()), 0);
    EXPECT_TRUE(ReadFile(folder / "in.txt") == text);

    WriteFile(folder / "new", "新しい\n");
    const CliRun passwd = RunCli(
        {"passwd", "--password-file", folder.passwordFile, "--new-password-file", folder / "new", note});
    ASSERT_EQ(passwd.exitCode, 0) << passwd.err;
    std::u16string opened;
    ASSERT_TRUE(DecryptNote(Bytes(ReadFile(note)), u"新しい", opened));
    EXPECT_TRUE(opened == FromUtf8(text));
}

// The tag and the UTF-8 are checked over the whole note before any of it is written.
TEST(CliLargeNotes, AFaultAtTheEndWritesNothing)
{
    const std::string text = LargeText();
    std::string damagedTag = Sealed(text);
    damagedTag.back() = static_cast<char>(damagedTag.back() ^ 1);
    struct Case {
        const char* name;
        std::string note;
    };
    const std::vector<Case> cases{
        {"tag", damagedTag},
        {"cut character at the end", Sealed(text + "\xE6\x97")},
        {"stray byte far in", Sealed(text.substr(0, 200000) + "\xFF" + text.substr(200000))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliFolder folder;
        const std::string note = folder / "large.enc";
        WriteFile(note, c.note);

        const CliRun toOutput = RunCli({"decrypt", "--password-file", folder.passwordFile, note});
        EXPECT_EQ(toOutput.exitCode, 1);
        EXPECT_EQ(toOutput.out.size(), 0u);
        EXPECT_EQ(RunCli({"decrypt", "--password-file", folder.passwordFile, "-o", folder / "out.txt", note}).exitCode,
                  1);
        EXPECT_FALSE(std::filesystem::exists(folder / "out.txt"));
        EXPECT_EQ(RunCli({"verify", "--password-file", folder.passwordFile, note}).exitCode, 1);
        EXPECT_EQ(
            RunCli({"passwd", "--password-file", folder.passwordFile, "--new-password-file", folder.passwordFile, note})
                .exitCode,
            1);
        EXPECT_TRUE(ReadFile(note) == c.note);
    }
}

std::string SealedEarlier(const std::string& plaintext)
{
    const std::vector<std::uint8_t> file = SealEarlierBytes(Bytes(plaintext), Bytes(kPassword), kEarlierKeyIterations);
    return {file.begin(), file.end()};
}

// An earlier note is read in pieces too: its ill-formed bytes, wherever the pieces end, read as
// the editor reads them, and what it writes is the UTF-8 of that text.
TEST(CliLargeNotes, EarlierNotesAreDecryptedAndConvertedWholeOrNotAtAll)
{
    const std::string plaintext = LargeText().substr(0, 65535) + "\xE6\x97" + LargeText() + "\xFF\xF0\x9F\x98";
    std::u16string lenient;
    ASSERT_TRUE(DecodeUtf8Lenient(Bytes(plaintext), lenient));
    CliFolder folder;
    const std::string note = folder / "old.srk";
    WriteFile(note, SealedEarlier(plaintext));

    const CliRun decrypt = RunCli({"decrypt", "--password-file", folder.passwordFile, note});
    EXPECT_EQ(decrypt.exitCode, 0) << decrypt.err;
    EXPECT_TRUE(decrypt.out == Utf8(lenient));
    EXPECT_EQ(RunCli({"verify", "--password-file", folder.passwordFile, note}).out, note + ": OK\n");
    const CliRun convert = RunCli({"convert", "--password-file", folder.passwordFile, note});
    ASSERT_EQ(convert.exitCode, 0) << convert.err;
    std::u16string converted;
    ASSERT_TRUE(DecryptNote(Bytes(ReadFile(folder / "old.enc")), kPassword16, converted));
    EXPECT_TRUE(converted == lenient);

    // A damaged tag is found before anything is written; the earlier format's own message says so.
    std::string damaged = ReadFile(note);
    damaged[40] = static_cast<char>(damaged[40] ^ 1);
    WriteFile(note, damaged);
    const CliRun refused = RunCli({"decrypt", "--password-file", folder.passwordFile, note});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out.size(), 0u);
    EXPECT_EQ(refused.err, std::string("sorikai-cli: ") + msg::kEarlierDecryptFailed + "\n");
    const std::string before = ReadFile(folder / "old.enc");
    EXPECT_EQ(RunCli({"convert", "--force", "--password-file", folder.passwordFile, note}).exitCode, 1);
    EXPECT_TRUE(ReadFile(folder / "old.enc") == before);
    EXPECT_EQ(RunCli({"verify", "--password-file", folder.passwordFile, note}).exitCode, 1);
}

// encrypt reads a file in pieces, twice: characters and ill-formed bytes cut by a piece's end
// read as the editor reads the whole.
TEST(CliLargeNotes, EncryptReadsALargeTextInPiecesAsTheEditorDoes)
{
    std::string shiftJis;
    while (shiftJis.size() < 300001)
        shiftJis += "a\x82\xa0\x82\xa2\x93\xfa\x96\x7b\r\n"; // あい日本, odd bytes before
    std::u16string cp932;
    ASSERT_TRUE(DecodeCp932(Bytes(shiftJis), cp932));
    const std::string stray = LargeText().substr(0, 65535) + "\xE6\x97" + LargeText() + "\xFF";
    std::u16string lenient;
    ASSERT_TRUE(DecodeUtf8Lenient(Bytes(stray), lenient));
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> options;
        std::string text;
    };
    const std::vector<Case> cases{
        {"marked UTF-8", "\xEF\xBB\xBF" + LargeText(), {}, LargeText()},
        {"code page 932", shiftJis, {}, Utf8(cp932)},
        {"stray bytes taken", stray, {"--lossy"}, Utf8(lenient)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliFolder folder;
        const CliRun run = EncryptFileIn(folder, c.bytes, c.options);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::u16string opened;
        ASSERT_TRUE(DecryptNote(Bytes(ReadFile(folder / "in.txt.enc")), kPassword16, opened));
        EXPECT_TRUE(Utf8(opened) == c.text);
    }
}

// The second pass of decrypt gives out only what the first authenticated. Here the note's
// owner turns a known line into a chosen one of the same length while the text goes out (GCM
// lets whoever knows a line do so) and puts the modification time back: the file's metadata
// is as it was, its bytes are not.
TEST(CliLargeNotes, ACiphertextChangedBetweenThePassesIsNotGivenOut)
{
    std::string text;
    for (int line = 0; text.size() < 4'000'000; ++line)
        text += "line " + std::to_string(1000000 + line) + " ok\n";
    const std::size_t changedAt = 2'000'000 - 2'000'000 % 16;
    const std::string known = text.substr(changedAt, 16);
    const std::string chosen = "PAY 9999999 YEN\n";
    ASSERT_EQ(known.size(), chosen.size());
    struct Case {
        const char* name;
        std::string note;
        std::size_t ciphertextOffset;
    };
    for (const Case& c : {Case{"large.enc", Sealed(text), 28}, Case{"large.srk", SealedEarlier(text), 48}}) {
        SCOPED_TRACE(c.name);
        CliFolder folder;
        const std::string note = folder / c.name;
        WriteFile(note, c.note);
        const auto changeInPlace = [&] {
            struct stat before {};
            ASSERT_EQ(::stat(note.c_str(), &before), 0);
            const int fd = ::open(note.c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            const auto at = static_cast<off_t>(c.ciphertextOffset + changedAt);
            char bytes[16];
            ASSERT_EQ(::pread(fd, bytes, 16, at), 16);
            for (std::size_t i = 0; i < 16; ++i)
                bytes[i] = static_cast<char>(bytes[i] ^ known[i] ^ chosen[i]);
            ASSERT_EQ(::pwrite(fd, bytes, 16, at), 16);
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(::futimens(fd, times), 0);
            ::close(fd);
            struct stat after {};
            ASSERT_EQ(::stat(note.c_str(), &after), 0);
            ASSERT_EQ(after.st_size, before.st_size);
            ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        };
        const CliRun run = RunCli({"decrypt", "--password-file", folder.passwordFile, note},
                                  Meanwhile{64 * 1024, changeInPlace});
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_NE(run.err.find(msg::kChangedWhileRead), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(msg::kDecryptFailed), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("PAY"), std::string::npos);
        EXPECT_LE(run.out.size(), changedAt);
        EXPECT_TRUE(text.starts_with(run.out));
        EXPECT_GE(run.out.size(), 64u * 1024);
    }
}

} // namespace
