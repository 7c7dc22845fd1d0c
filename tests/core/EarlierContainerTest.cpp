#include <gtest/gtest.h>

#include "ContainerSealing.h"
#include "TestBytes.h"
#include "crypto/EarlierContainer.h"
#include "text/Utf8Decoding.h"

namespace {

TEST(EarlierContainer, ReadsTheIndependentlyBuiltFixture)
{
    std::u16string text;
    EXPECT_EQ(DecryptEarlierContainer(ReadFixture("earlier_container.srk"), u"秘密", text), EarlierContainerStatus::Ok);
    EXPECT_EQ(text, u"以前の形式\r\nSRK1");
}

std::vector<std::uint8_t> Resized(std::vector<std::uint8_t> bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

std::vector<std::uint8_t> WithMagic(std::vector<std::uint8_t> bytes, std::string_view magic)
{
    std::copy(magic.begin(), magic.end(), bytes.begin());
    return bytes;
}

std::vector<std::uint8_t> Flipped(std::vector<std::uint8_t> bytes, std::size_t at)
{
    bytes[at] ^= 0x01;
    return bytes;
}

TEST(EarlierContainer, NamesTheStepThatFailed)
{
    const std::vector<std::uint8_t> good = SealEarlierBytes(ToBytes("note"), ToBytes("pw"), 1);
    const std::vector<std::uint8_t> empty = SealEarlierBytes({}, ToBytes("pw"), 1);
    const struct {
        const char* kind;
        std::vector<std::uint8_t> file;
        std::u16string_view password;
        EarlierContainerStatus status;
    } cases[] = {
        {"empty file", {}, u"pw", EarlierContainerStatus::TooShort},
        {"47 bytes with the magic", Resized(good, 47), u"pw", EarlierContainerStatus::TooShort},
        {"lower-case magic", WithMagic(good, "srk1"), u"pw", EarlierContainerStatus::BadMagic},
        {"other magic on 48 bytes", WithMagic(Resized(good, 48), "SRK2"), u"pw", EarlierContainerStatus::BadMagic},
        {"wrong password", good, u"pW", EarlierContainerStatus::DecryptionFailed},
        {"tag damaged", Flipped(good, 32), u"pw", EarlierContainerStatus::DecryptionFailed},
        {"ciphertext cut", Resized(good, 50), u"pw", EarlierContainerStatus::DecryptionFailed},
        {"48 bytes with a foreign tag", Resized(good, 48), u"pw", EarlierContainerStatus::DecryptionFailed},
        {"48 bytes with its own tag", empty, u"pw", EarlierContainerStatus::PlaintextUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::u16string text = u"keep";
        EXPECT_EQ(DecryptEarlierContainerWith(1, c.file, c.password, text), c.status);
        EXPECT_EQ(text, u"keep");
    }
}

TEST(EarlierContainer, DecodesThePlaintextLeniently)
{
    const struct {
        std::string_view plaintext;
        std::string_view password;
        std::u16string_view text;
    } cases[] = {
        {"a\xFF"
         "b",
         "pw", u"a\uFFFDb"},
        {"\xEF\xBB\xBF"
         "a",
         "pw", u"\uFEFFa"},
        {"open", "", u"open"},
    };
    for (const auto& c : cases) {
        std::u16string text;
        const std::u16string password(c.password.begin(), c.password.end());
        EXPECT_EQ(DecryptEarlierContainerWith(1, SealEarlierBytes(ToBytes(c.plaintext), ToBytes(c.password), 1),
                                              password, text),
                  EarlierContainerStatus::Ok);
        EXPECT_EQ(text, c.text);
    }
}

// The reader's pieces hold this many bytes of plaintext; the first ends here.
constexpr std::size_t kPiece = 64 * 1024;

std::string Around(std::size_t at, std::string_view bytes, std::size_t after = 10)
{
    return std::string(at, 'a') + std::string(bytes) + std::string(after, 'b');
}

TEST(EarlierContainer, ReadInPiecesGivesTheTextOfTheWholeDecoder)
{
    const struct {
        const char* kind;
        std::string plaintext;
    } cases[] = {
        {"one piece",
         "a\xFF"
         "b"},
        {"exactly one piece", std::string(kPiece, 'x')},
        {"four bytes cut 2|2", Around(kPiece - 2, "\xF0\x9F\x98\x80")},
        {"four bytes cut 3|1", Around(kPiece - 3, "\xF0\x9F\x98\x80")},
        {"four bytes cut 1|3", Around(kPiece - 1, "\xF0\x9F\x98\x80")},
        {"truncated sequence across", Around(kPiece - 1, "\xE6\x97")},
        {"truncated four across", Around(kPiece - 2, "\xF0\x9F\x98")},
        {"stray continuations across", Around(kPiece - 2, "\x80\x80\x80\x80")},
        {"encoded surrogate across", Around(kPiece - 1, "\xED\xA0\x80")},
        {"above U+10FFFF across", Around(kPiece - 2, "\xF4\x90\x80\x80")},
        {"overlong across", Around(kPiece - 1, "\xC0\xAF")},
        {"lead byte ends a piece", Around(kPiece - 1, "\xE6")},
        {"cut by the end of the note", Around(2 * kPiece, "\xF0\x9F\x98", 0)},
        {"second piece's end", Around(2 * kPiece - 3, "\xE6\x97\xA5\xE6\x97")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::vector<std::uint8_t> file = SealEarlierBytes(ToBytes(c.plaintext), ToBytes("pw"), 1);
        std::u16string whole;
        ASSERT_TRUE(DecodeUtf8Lenient(ToBytes(c.plaintext), whole));

        const EarlierContainerReading reading(1, file.size(), ReaderOf(file), u"pw");
        std::u16string joined;
        int pieces = 0;
        EXPECT_EQ(reading.Pass(), EarlierContainerStatus::Ok);
        EXPECT_EQ(reading.Pass([&](std::u16string_view piece) {
            joined += piece;
            ++pieces;
            return true;
        }),
                  EarlierContainerStatus::Ok);
        EXPECT_TRUE(joined == whole);
        EXPECT_EQ(pieces > 1, c.plaintext.size() > kPiece);
    }
}

TEST(EarlierContainer, APassInPiecesFailsOnTheReaderTheSinkOrAChangeSinceTheLastPass)
{
    std::vector<std::uint8_t> file = SealEarlierBytes(std::vector<std::uint8_t>(3 * kPiece, 'x'), ToBytes("pw"), 1);
    const EarlierContainerReading reading(1, file.size(), ReaderOf(file), u"pw");
    EXPECT_EQ(reading.Pass([](std::u16string_view) { return false; }), EarlierContainerStatus::Stopped);
    EXPECT_EQ(reading.Pass(), EarlierContainerStatus::Ok);
    file = Flipped(file, file.size() - 1);
    EXPECT_EQ(reading.Pass(), EarlierContainerStatus::DecryptionFailed);

    const auto headerOnly = [&](std::uint64_t offset, std::span<std::uint8_t> into) {
        return offset == 0 && ReaderOf(file)(offset, into);
    };
    EXPECT_EQ(EarlierContainerReading(1, file.size(), headerOnly, u"pw").Pass(), EarlierContainerStatus::ReadFailed);
    const auto failing = [](std::uint64_t, std::span<std::uint8_t>) { return false; };
    EXPECT_EQ(EarlierContainerReading(1, file.size(), failing, u"pw").Pass(), EarlierContainerStatus::ReadFailed);
    EXPECT_EQ(EarlierContainerReading(1, 47, failing, u"pw").Pass(), EarlierContainerStatus::TooShort);
}

// As for a current note: a second pass over other bytes gives out nothing of a changed block.
TEST(EarlierContainer, APassAfterAuthenticationGivesOnlyWhatWasAuthenticated)
{
    const std::vector<std::uint8_t> file = SealEarlierBytes(std::vector<std::uint8_t>(300000, 'a'), ToBytes("pw"), 1);
    std::vector<std::uint8_t> served = file;
    const std::size_t changedAt = 200000;
    served[kEarlierContainerMinimumSize + changedAt] ^= 'a' ^ 'Z';
    bool second = false;
    const auto reader = [&](std::uint64_t offset, std::span<std::uint8_t> into) {
        return ReaderOf(second ? served : file)(offset, into);
    };
    EarlierContainerReading reading(1, file.size(), reader, u"pw");
    ASSERT_EQ(reading.Authenticate(), EarlierContainerStatus::Ok);
    second = true;
    std::u16string read;
    EXPECT_EQ(reading.PassAuthenticated([&](std::u16string_view piece) {
        read.append(piece);
        return true;
    }),
              EarlierContainerStatus::Changed);
    EXPECT_LE(read.size(), changedAt - changedAt % kCiphertextBlockSize);
    EXPECT_EQ(read.find(u'Z'), std::u16string::npos);
}

} // namespace
