#include "filekinds/FileKinds.h"

#include <gtest/gtest.h>

#include <string>

using filekinds::StartupKind;

namespace {

struct PathCase {
    std::u16string path;
    bool openReadsNote;   // Open, by the file dialog's extension
    StartupKind startup;  // the start-up open
    bool savesBackAsNote; // Encrypt-and-save and the question on closing
};

} // namespace

// One row per path, the three editor rules side by side, so that where they differ shows.
TEST(FileKinds, EditorRulesSideBySide)
{
    const PathCase cases[] = {
        {u"note.enc", true, StartupKind::EncryptedNote, true},
        {u"NOTE.ENC", true, StartupKind::EncryptedNote, true},
        {u"memo.txt", false, StartupKind::PlainText, false},
        {u"MEMO.Txt", false, StartupKind::PlainText, false},
        {u"old.srk", false, StartupKind::EarlierNote, false},
        {u"memo.md", false, StartupKind::NotOpened, false},
        {u"memo", false, StartupKind::NotOpened, false},
        {u"", false, StartupKind::NotOpened, false},
        // A dot only in a folder: the file dialog sees no extension, the others see "enc/memo".
        {u"dir.enc/memo", false, StartupKind::NotOpened, false},
        {u"dir.enc\\memo", false, StartupKind::NotOpened, false},
        // A blank after the dot ends the file dialog's extension, not the others'.
        {u"a.enc b", false, StartupKind::NotOpened, false},
        {u"memo.txt.enc", true, StartupKind::EncryptedNote, true},
        {u"memo.enc.txt", false, StartupKind::PlainText, false},
        // Without any dot the whole path is compared, unchanged, when saving back only.
        {u"enc", false, StartupKind::NotOpened, true},
        {u"ENC", false, StartupKind::NotOpened, false},
        {u"memo.", false, StartupKind::NotOpened, false},
        // Only A to Z are lower-cased: a full-width "ｅｎｃ" is another extension.
        {u"note.\uFF45\uFF4E\uFF43", false, StartupKind::NotOpened, false},
    };
    for (const PathCase& c : cases) {
        const std::string name(c.path.begin(), c.path.end());
        EXPECT_EQ(filekinds::OpenReadsEncryptedNote(c.path), c.openReadsNote) << name;
        EXPECT_EQ(filekinds::StartupOpenKind(c.path), c.startup) << name;
        EXPECT_EQ(filekinds::SavesBackAsEncryptedNote(c.path), c.savesBackAsNote) << name;
    }
}

TEST(FileKinds, CommandLineNamesAndMagic)
{
    EXPECT_TRUE(filekinds::EndsWithExtension("a/NOTE.Enc", ".enc"));
    EXPECT_FALSE(filekinds::EndsWithExtension("enc", ".enc"));
    EXPECT_FALSE(filekinds::EndsWithExtension("note.enc.bak", ".enc"));

    const std::uint8_t magic[] = {'S', 'R', 'K', '1', 0};
    const std::uint8_t lower[] = {'s', 'r', 'k', '1', 0};
    EXPECT_TRUE(filekinds::IsEarlierNote("old.srk", magic));
    EXPECT_TRUE(filekinds::IsEarlierNote("old", magic));
    // A current note's salt may start with the magic: its name decides.
    EXPECT_FALSE(filekinds::IsEarlierNote("note.ENC", magic));
    EXPECT_FALSE(filekinds::IsEarlierNote("old.srk", lower));
    EXPECT_FALSE(filekinds::IsEarlierNote("old.srk", std::span(magic, 3)));
}
