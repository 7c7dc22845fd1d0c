#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "FreedBlockWatch.h"
#include "crypto/NoteContainer.h"
#include "storage/TextFileRead.h"
#include "text/LargeBuffer.h"
#include "text/TextCodec.h"

namespace {

// The secret in each form a buffer may hold it: UTF-16, UTF-8 and code page 932 (密の).
constexpr std::u16string_view kSecret = u"秘密のメモ";
const std::vector<std::string_view> kMarkers{UnitBytes(kSecret.substr(1, 2)), "\xE5\xAF\x86\xE3\x81\xAE",
                                             "\x96\xA7\x82\xCC"};

// Long enough for many pieces.
std::string Repeated(std::string_view line)
{
    std::string text;
    text.reserve(line.size() * 100000);
    for (int i = 0; i < 100000; ++i)
        text.append(line);
    return text;
}

std::string WriteTemporary(const std::string& bytes)
{
    char path[] = "/tmp/sorikai-wiping-XXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(NoteWiping, TheWatchSeesAFreedCopy)
{
    const FreedBlockWatch watch(kMarkers);
    {
        const std::u16string copy = std::u16string(kSecret) + u" (longer than a string holds inside itself)";
    }
    EXPECT_EQ(watch.FreedHoldingSecret(), 1u);
}

// UTF-8, and UTF-8 that turns out not to be (one bad byte at the end), read again as code page
// 932: the pieces read and the text decoded before the switch are wiped.
TEST(NoteWiping, ReadingATextFileLeavesNoCopy)
{
    const std::string utf8 = Repeated("秘密のメモ\r\n");
    for (const std::string& bytes :
         {utf8, "\xEF\xBB\xBF" + utf8, utf8 + "\xFF", Repeated("\x94\xE9\x96\xA7\x82\xCC\r\n")}) {
        const std::string path = WriteTemporary(bytes);
        std::u16string text;
        {
            const FreedBlockWatch watch(kMarkers);
            ASSERT_TRUE(ReadTextFile(path, text).read.Ok());
            EXPECT_EQ(watch.FreedHoldingSecret(), 0u);
        }
        EXPECT_FALSE(text.empty());
        WipeAndClear(text);
        unlink(path.c_str());
    }
}

// Save As and Encrypt-and-save work from the pieces of the field's buffer; opening decrypts.
TEST(NoteWiping, SavingEncryptingAndDecryptingLeaveNoCopy)
{
    std::u16string note;
    for (int i = 0; i < 50000; ++i)
        note.append(kSecret).append(u"\r\n");
    const std::u16string_view whole(note);
    const std::u16string_view pieces[] = {whole.substr(0, 1001), whole.substr(1001)};
    std::u16string opened;
    {
        const FreedBlockWatch watch(kMarkers);
        std::vector<std::uint8_t> bytes = EncodeTextBytes(TextPieces(pieces));
        WipeAndRelease(bytes);
        std::vector<std::uint8_t> container;
        ASSERT_TRUE(EncryptNote(TextPieces(pieces), u"pw", container));
        ASSERT_TRUE(DecryptNote(container, u"pw", opened));
        EXPECT_EQ(watch.FreedHoldingSecret(), 0u);
    }
    EXPECT_TRUE(opened == note);
    WipeAndClear(opened);
    WipeAndClear(note);
}

} // namespace
