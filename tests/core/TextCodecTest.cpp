#include <gtest/gtest.h>

#include "TestBytes.h"
#include "text/Pieces.h"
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
    {"mark then A",
     "\xEF\xBB\xBF"
     "A",
     true, u"A"},
    {"second mark stays",
     "\xEF\xBB\xBF\xEF\xBB\xBF"
     "A",
     true, u"\uFEFFA"},
    {"after the mark always lenient UTF-8", "\xEF\xBB\xBF\x82\xA0", true, u"\uFFFD\uFFFD"},
    {"ASCII through strict UTF-8", "A", true, u"A"},
    {"zero byte", std::string_view("\0", 1), true, std::u16string_view(u"\0", 1)},
    {"UTF-8 without mark", "\xE3\x81\x82", true, u"\u3042"},
    {"Shift_JIS through code page 932", "\x82\xA0", true, u"\u3042"},
    {"one bad byte at the end sends the whole file to 932", "caf\xC3\xA9\xFF", true, u"caf\uFF83\uFF69\uFFFD"},
    {"Shift_JIS that is well-formed UTF-8 reads as UTF-8", "\xC3\xA9", true, u"\u00E9"},
    {"UTF-16 mark is not recognised",
     std::string_view("\xFF\xFE"
                      "A\0",
                      4),
     true, std::u16string_view(u"\uFFFD\uFFFDA\0", 4)},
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

// Read in pieces through a buffer of a few bytes, so that every character, the mark and the
// switch to code page 932 meet a piece's end somewhere; the result must be the whole's.
TEST(TextFileDecoder, PiecesGiveWhatTheWholeGives)
{
    std::vector<DecodeCase> cases(std::begin(kDecodeCases), std::end(kDecodeCases));
    cases.push_back(
        {"UTF-8 of every length", "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80z", true, u"a\u00E9\u3042\U0001F600z"});
    cases.push_back(
        {"932 after UTF-8", "\xE3\x81\x82\xE3\x81\x82\x82\xA0\x82", true, u"\u7E3A\u3085\u2260\u3042\uFFFD"});
    cases.push_back(
        {"lenient after the mark", "\xEF\xBB\xBF\xE3\x81\xF0\x9F\x98\x80\xE3", true, u"\uFFFD\U0001F600\uFFFD"});
    for (const DecodeCase& c : cases) {
        const std::vector<std::uint8_t> bytes = ToBytes(c.bytes);
        for (std::size_t bufferSize = 4; bufferSize <= 9; ++bufferSize) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(bufferSize));
            std::u16string text = u"previous";
            TextFileDecoder decoder(text, bytes.size());
            TextFileDecoder::Next next = TextFileDecoder::Next::Piece;
            std::vector<std::uint8_t> buffer(bufferSize);
            const auto feed = [&] {
                std::size_t from = 0;
                const auto fill = [&](std::span<std::uint8_t> room) -> std::optional<std::size_t> {
                    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), room.size(), room.begin());
                    from += room.size();
                    return room.size();
                };
                const auto take = [&](std::span<const std::uint8_t> piece, bool last, std::size_t& used) {
                    next = decoder.Take(piece, last, used);
                    return next == TextFileDecoder::Next::Piece;
                };
                return FeedPieces(buffer, bytes.size(), fill, take);
            };
            PieceFeed fed = feed();
            if (next == TextFileDecoder::Next::FromStart)
                fed = feed();
            EXPECT_EQ(fed, PieceFeed::Done);
            EXPECT_EQ(decoder.Finish(), c.bDecoded);
            EXPECT_EQ(text, c.text);
        }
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
        {u"A",
         "\xEF\xBB\xBF"
         "A"},
        {u"\U0001F600", "\xEF\xBB\xBF\xF0\x9F\x98\x80"},
        {u"\xD800", "\xEF\xBB\xBF\xEF\xBF\xBD"},
        {u"x\xDC00y", "\xEF\xBB\xBFx\xEF\xBF\xBDy"},
        {u"a\r\nb",
         "\xEF\xBB\xBF"
         "a\r\nb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeTextBytes(c.text), ToBytes(c.bytes));
}

// An edit buffer hands its text over as the pieces around its gap, which may split a pair.
TEST(EncodeTextBytes, PiecesEncodeAsTheirWhole)
{
    for (std::u16string_view text :
         {u"", u"ab", u"\U0001F600", u"a\U0001F600\U0001F600b", u"\xD800\xD800", u"\xDC00\xD800", u"x\xD800"}) {
        for (std::size_t gap = 0; gap <= text.size(); ++gap) {
            for (std::size_t empties = 0; empties <= 1; ++empties) {
                SCOPED_TRACE(std::to_string(gap) + (empties ? ", empty pieces between" : ""));
                std::vector<std::u16string_view> pieces{text.substr(0, gap)};
                if (empties)
                    pieces.insert(pieces.end(), {u"", u""});
                pieces.push_back(text.substr(gap));
                EXPECT_EQ(EncodeTextBytes(TextPieces(pieces)), EncodeTextBytes(text));
            }
        }
    }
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
