#include <gtest/gtest.h>

#include "TestBytes.h"
#include "text/Utf8Decoding.h"
#include "text/Utf8Validation.h"

namespace {

TEST(DecodeUtf8Strict, RejectsEveryIllFormedClass)
{
    const struct {
        const char* kind;
        std::string_view bytes;
    } cases[] = {
        {"stray continuation", "\x80"},
        {"stray continuation after ASCII", "A\xBF"},
        {"truncated two-byte", "\xC3"},
        {"truncated three-byte", "\xE3\x81"},
        {"truncated four-byte", "\xF0\x9F\x98"},
        {"truncated before ASCII",
         "\xE3\x81"
         "A"},
        {"overlong two-byte C0", "\xC0\xAF"},
        {"overlong two-byte C1", "\xC1\xBF"},
        {"overlong three-byte", "\xE0\x9F\xBF"},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF"},
        {"surrogate low end", "\xED\xA0\x80"},
        {"surrogate high end", "\xED\xBF\xBF"},
        {"above U+10FFFF", "\xF4\x90\x80\x80"},
        {"F5 lead", "\xF5\x80\x80\x80"},
        {"five-byte form", "\xF8\x88\x80\x80\x80"},
        {"six-byte form", "\xFC\x84\x80\x80\x80\x80"},
        {"lone C0", "\xC0"},
        {"lone C1", "\xC1"},
        {"lone F5", "\xF5"},
        {"lone FE", "\xFE"},
        {"lone FF", "\xFF"},
        {"bad byte after good text", "\xE3\x81\x82\xFF"},
        {"three-byte run broken by ASCII", "\xE3\x81\x82\xE3\x41\x82"},
        {"three-byte run with a bad third byte", "\xE3\x81\x82\xE3\x81\x41"},
        {"three-byte run ending in a surrogate", "\xE3\x81\x82\xE6\x97\xA5\xED\xA0\x80"},
        {"three-byte run ending in an overlong form", "\xE3\x81\x82\xE0\x80\xAF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::u16string text = u"previous";
        EXPECT_FALSE(DecodeUtf8Strict(ToBytes(c.bytes), text));
        EXPECT_TRUE(text.empty());
        EXPECT_FALSE(IsWellFormedUtf8(ToBytes(c.bytes)));
        // The checker's eight-byte steps over ASCII must not skip the fault either.
        EXPECT_FALSE(IsWellFormedUtf8(ToBytes(std::string(13, 'a') + std::string(c.bytes) + std::string(9, 'b'))));
    }
}

TEST(DecodeUtf8Strict, AcceptsTheBoundariesOfTheRanges)
{
    const struct {
        std::string_view bytes;
        std::u16string_view text;
    } cases[] = {
        {"", u""},
        {"\xC2\x80", u"\u0080"},
        {"\xE0\xA0\x80", u"\u0800"},
        {"\xED\x9F\xBF", u"\uD7FF"},
        {"\xEE\x80\x80", u"\uE000"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\xF0\x90\x80\x80", u"\U00010000"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const auto& c : cases) {
        std::u16string text;
        EXPECT_TRUE(DecodeUtf8Strict(ToBytes(c.bytes), text));
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(IsWellFormedUtf8(ToBytes(std::string(11, 'a') + std::string(c.bytes) + "z")));
    }
}

TEST(DecodeUtf8Lenient, ReplacesIllFormedSequencesAndGoesOn)
{
    const struct {
        std::string_view bytes;
        std::u16string_view text;
    } cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"\xE3\x81"
         "b",
         u"\uFFFDb"},
        {"\x82\xA0", u"\uFFFD\uFFFD"},
        {"\xEF\xBB\xBF"
         "a",
         u"\uFEFFa"},
        {"\xE3\x81\x82", u"\u3042"},
    };
    for (const auto& c : cases) {
        std::u16string text;
        EXPECT_TRUE(DecodeUtf8Lenient(ToBytes(c.bytes), text));
        EXPECT_EQ(text, c.text);
    }
}

// Long inputs are decoded piecewise; every sequence must survive a split at
// any power-of-two offset.
TEST(Utf8Decoding, SequencesAcrossLongInputsDecodeWhole)
{
    for (std::size_t boundary = 4096; boundary <= 1024 * 1024; boundary *= 2) {
        for (std::size_t prefix = boundary - 5; prefix <= boundary + 1; ++prefix) {
            SCOPED_TRACE(prefix);
            const std::string ascii(prefix, 'a');
            const std::u16string asciiText(prefix, u'a');
            std::u16string text;

            EXPECT_TRUE(DecodeUtf8Strict(ToBytes(ascii + "\xF0\x9F\x98\x80\xE3\x81\x82" + ascii), text));
            EXPECT_EQ(text, asciiText + u"\U0001F600\u3042" + asciiText);

            EXPECT_FALSE(DecodeUtf8Strict(ToBytes(ascii + "\xF0\x9F\x98" + ascii), text));

            EXPECT_TRUE(DecodeUtf8Lenient(ToBytes(ascii
                                                  + "\xF0\x9F\x98"
                                                    "b"
                                                  + std::string(6, '\x80') + "c"),
                                          text));
            EXPECT_EQ(text, asciiText + u"\uFFFDb" + std::u16string(6, u'\uFFFD') + u"c");
        }
    }
}

} // namespace
