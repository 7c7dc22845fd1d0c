#include "CliTesting.h"

#include "crypto/NoteContainer.h"
#include "text/TextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace {

const std::u16string kPassword16 = FromUtf8(kPassword);

// Plain text files as users have them, and the text the editor reads from each.
struct Source {
    const char* name;
    std::string bytes;
    std::u16string text;
};

std::vector<Source> Sources()
{
    return {
        {"utf8", "日本語の\r\nメモ 😀", u"日本語の\r\nメモ 😀"},
        {"utf8 with mark",
         "\xEF\xBB\xBF"
         "abc\r\n",
         u"abc\r\n"},
        {"code page 932", "\x82\xA0\x82\xA2\r\n\x8A\xBF\x8E\x9A", u"あい\r\n漢字"},
        {"empty", "", u""},
        {"mark only", "\xEF\xBB\xBF", u""},
        {"mixed line breaks", "a\r\nb\nc\rd", u"a\r\nb\nc\rd"},
    };
}

// The editor's own reading of a text file, as its Open command decodes it.
std::u16string EditorText(const std::string& bytes)
{
    std::u16string text;
    DecodeTextBytes(Bytes(bytes), text);
    return text;
}

TEST(CliRoundTrip, NotesOfTheCliOpenInTheEditorAndTheEditorsDecryptWithTheCli)
{
    for (const Source& source : Sources()) {
        SCOPED_TRACE(source.name);
        CliFolder folder;
        const std::string textFile = folder / "memo.txt";
        WriteFile(textFile, source.bytes);
        ASSERT_EQ(EditorText(source.bytes), source.text);

        // sorikai-cli encrypt, then the editor's DecryptNote.
        const CliRun encrypt = RunCli({"encrypt", "--password-file", folder.passwordFile, textFile});
        ASSERT_EQ(encrypt.exitCode, 0) << encrypt.err;
        const std::string note = ReadFile(textFile + ".enc");
        EXPECT_EQ(note.size(), Utf8(source.text).size() + kNoteContainerOverhead);
        std::u16string opened = u"unchanged";
        ASSERT_TRUE(DecryptNote(Bytes(note), kPassword16, opened));
        EXPECT_EQ(opened, source.text);

        // The editor's EncryptNote, then sorikai-cli decrypt.
        std::vector<std::uint8_t> container;
        ASSERT_TRUE(EncryptNote(source.text, kPassword16, container));
        WriteFile(folder / "editor.enc", std::string(container.begin(), container.end()));
        const CliRun decrypt = RunCli({"decrypt", "--password-file", folder.passwordFile, folder / "editor.enc"});
        ASSERT_EQ(decrypt.exitCode, 0) << decrypt.err;
        EXPECT_EQ(decrypt.out, Utf8(source.text));
    }
}

TEST(CliRoundTrip, ReadsTextFromStandardInputAndWritesNotesToStandardOutputWhenAsked)
{
    CliFolder folder;
    const CliRun encrypt = RunCli({"encrypt", "--password-file", folder.passwordFile, "-"}, "標準入力の\nメモ");
    ASSERT_EQ(encrypt.exitCode, 0) << encrypt.err;
    WriteFile(folder / "note.enc", encrypt.out);
    const CliRun decrypt = RunCli({"decrypt", "--password-file", folder.passwordFile, "-o", "-", "-"}, encrypt.out);
    EXPECT_EQ(decrypt.exitCode, 0) << decrypt.err;
    EXPECT_EQ(decrypt.out, "標準入力の\nメモ");
}

TEST(CliRoundTrip, ConvertsAnEarlierNoteUnderTheSamePassword)
{
    CliFolder folder;
    WriteFile(folder / "old.SRK", ReadFile(SORIKAI_CORE_FIXTURE_DIR "/earlier_container.srk"), 0600);
    WriteFile(folder / "pw", "秘密\n");

    const CliRun convert = RunCli({"convert", "--password-file", folder / "pw", folder / "old.SRK"});
    ASSERT_EQ(convert.exitCode, 0) << convert.err;
    std::u16string text;
    ASSERT_TRUE(DecryptNote(Bytes(ReadFile(folder / "old.enc")), u"秘密", text));
    EXPECT_EQ(text, u"以前の形式\r\nSRK1");

    // decrypt reads the earlier format too, known by its magic.
    const CliRun decrypt = RunCli({"decrypt", "--password-file", folder / "pw", folder / "old.SRK"});
    EXPECT_EQ(decrypt.exitCode, 0) << decrypt.err;
    EXPECT_EQ(decrypt.out, "以前の形式\r\nSRK1");
}

// A current note's random salt may start with the earlier format's magic; the name decides.
TEST(CliRoundTrip, ANoteNamedEncIsCurrentEvenWhenItsSaltStartsWithTheMagic)
{
    CliFolder folder;
    NoteCryptoParams params = ShippedNoteCryptoParams();
    params.random = [](std::span<std::uint8_t> out) {
        const std::string salt = "SRK1 salt bytes.nonce bytes.";
        std::copy_n(salt.begin(), out.size(), out.begin());
        return out.size() == 16 || out.size() == 12;
    };
    std::vector<std::uint8_t> container;
    ASSERT_TRUE(EncryptNoteWith(params, u"塩", kPassword16, container));
    const std::string note(container.begin(), container.end());
    ASSERT_TRUE(note.starts_with("SRK1"));
    WriteFile(folder / "note.ENC", note);
    WriteFile(folder / "note.bin", note);

    const CliRun named = RunCli({"decrypt", "--password-file", folder.passwordFile, folder / "note.ENC"});
    EXPECT_EQ(named.exitCode, 0) << named.err;
    EXPECT_EQ(named.out, "塩");
    EXPECT_EQ(RunCli({"decrypt", "--password-file", folder.passwordFile, folder / "note.bin"}).exitCode, 1);
}

bool HaveNode()
{
    return std::system("node --version >/dev/null 2>&1") == 0;
}

int Node(const std::string& mode, const std::string& passwordFile, const std::string& from, const std::string& to)
{
    const std::string command = "node '" SORIKAI_NODE_NOTE "' " + mode + " '" + passwordFile + "' '" + from + "' '" + to
        + "'";
    return std::system(command.c_str());
}

// Node's crypto stands for any other implementation of the format.
TEST(CliRoundTrip, InteroperatesWithNodesCrypto)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is not installed";
    CliFolder folder;
    const std::string text = "ノードと\r\nやり取り 😀";
    WriteFile(folder / "memo.txt", text);

    ASSERT_EQ(Node("seal", folder.passwordFile, folder / "memo.txt", folder / "node.enc"), 0);
    const CliRun decrypt = RunCli({"decrypt", "--password-file", folder.passwordFile, folder / "node.enc"});
    EXPECT_EQ(decrypt.exitCode, 0) << decrypt.err;
    EXPECT_EQ(decrypt.out, text);

    ASSERT_EQ(RunCli({"encrypt", "--password-file", folder.passwordFile, folder / "memo.txt"}).exitCode, 0);
    ASSERT_EQ(Node("open", folder.passwordFile, folder / "memo.txt.enc", folder / "back.txt"), 0);
    EXPECT_EQ(ReadFile(folder / "back.txt"), text);
}

} // namespace
