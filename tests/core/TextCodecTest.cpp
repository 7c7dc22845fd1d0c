#include <gtest/gtest.h>

#include "TestBytes.h"
#include "text/TextCodec.h"

namespace {

struct DecodeCase {
    const char* name;
    std::string_view bytes;
    bool bDecoded;
    std::u16string_view text;
};

// Each case also states which decoder must have run: the result differs
// between them for every non-ASCII input below.
const DecodeCase kDecodeCases[] = {
    {"empty buffer", "", false, u""},
    {"mark alone", "\xEF\xBB\xBF", true, u""},
    {"mark then A", "\xEF\xBB\xBF" "A", true, u"A"},
    {"second mark stays", "\xEF\xBB\xBF\xEF\xBB\xBF" "A", true, u"\uFEFFA"},
    {"after the mark always lenient UTF-8", "\xEF\xBB\xBF\x82\xA0", true, u"\uFFFD\uFFFD"},
    {"ASCII through strict UTF-8", "A", true, u"A"},
    {"zero byte", std::string_view("\0", 1), true, std::u16string_view(u"\0", 1)},
    {"UTF-8 without mark", "\xE3\x81\x82", true, u"\u3042"},
    {"Shift_JIS through code page 932", "\x82\xA0", true, u"\u3042"},
    {"one bad byte at the end sends the whole file to 932", "caf\xC3\xA9\xFF", true, u"caf\uFF83\uFF69\uFFFD"},
    {"Shift_JIS that is well-formed UTF-8 reads as UTF-8", "\xC3\xA9", true, u"\u00E9"},
    {"UTF-16 mark is not recognised", std::string_view("\xFF\xFE" "A\0", 4), true,
     std::u16string_view(u"\uFFFD\uFFFDA\0", 4)},
    {"line breaks pass unchanged", "a\r\nb\nc\r", true, u"a\r\nb\nc\r"},
};

TEST(DecodeTextBytes, FollowsTheDetectionOrder)
{
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        std::u16string text = u"previous";
        EXPECT_EQ(DecodeTextBytes(ToBytes(c.bytes), text), c.bDecoded);
        EXPECT_EQ(text, c.text);
    }
}

// The short way for bytes that are already UTF-8 must give what decoding and encoding give.
TEST(TextBytesToUtf8, GivesTheUtf8OfTheDecodedText)
{
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = ToBytes(c.bytes);
        const bool converted = TextBytesToUtf8(bytes);
        std::vector<std::uint8_t> expected = EncodeTextBytes(c.text);
        expected.erase(expected.begin(), expected.begin() + 3);
        EXPECT_EQ(converted, c.bDecoded);
        EXPECT_EQ(bytes, expected);
    }
}

TEST(EncodeTextBytes, WritesTheMarkAndLenientUtf8)
{
    const struct {
        std::u16string_view text;
        std::string_view bytes;
    } cases[] = {
        {u"", "\xEF\xBB\xBF"},
        {u"A", "\xEF\xBB\xBF" "A"},
        {u"\U0001F600", "\xEF\xBB\xBF\xF0\x9F\x98\x80"},
        {u"\xD800", "\xEF\xBB\xBF\xEF\xBF\xBD"},
        {u"x\xDC00y", "\xEF\xBB\xBFx\xEF\xBF\xBDy"},
        {u"a\r\nb", "\xEF\xBB\xBF" "a\r\nb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeTextBytes(c.text), ToBytes(c.bytes));
}

TEST(TextCodec, RoundTripsEveryTextWithoutUnpairedSurrogates)
{
    for (std::u16string_view text : {u"", u"\uFEFF", u"\uFEFFleading mark", u"日本語\r\nテキスト",
                                     u"\U0001F600\U00010000\U0010FFFF", u"\uFFFD\uFFFF"}) {
        std::u16string decoded;
        EXPECT_TRUE(DecodeTextBytes(EncodeTextBytes(text), decoded));
        EXPECT_EQ(decoded, text);
    }
}

} // namespace
