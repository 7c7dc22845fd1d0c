#include <gtest/gtest.h>

#include "TestBytes.h"
#include "text/Cp932Decoding.h"

namespace {

// The Windows-31J table, not IBM's: IBM's swaps the control bytes 1A, 1C and
// 7F, and other Shift_JIS tables map 5C, 7E and 81 5F to 81 7C differently.
TEST(DecodeCp932, FollowsTheWindows31JTable)
{
    const struct {
        std::string_view bytes;
        std::u16string_view text;
    } cases[] = {
        {"\x1A", u"\u001A"},
        {"\x1C", u"\u001C"},
        {"\x7F", u"\u007F"},
        {"\x5C", u"\u005C"},
        {"\x7E", u"\u007E"},
        {"\x81\x5F", u"\uFF3C"},
        {"\x81\x60", u"\uFF5E"},
        {"\x81\x61", u"\u2225"},
        {"\x81\x7C", u"\uFF0D"},
        {"\xA1\xDF", u"\uFF61\uFF9F"},
        {"\x87\x40\x87\x54\x87\x8A", u"\u2460\u2160\u3231"}, // NEC row 13
        {"\xED\x40\xEE\xEF", u"\u7E8A\u2170"},               // NEC-selected IBM extensions
        {"\xFA\x40\xFA\x55\xFC\x4B", u"\u2170\uFFE4\u9ED1"}, // IBM extensions
        {"\xF0\x40", u"\uE000"},                             // user-defined area
    };
    for (const auto& c : cases) {
        std::u16string text;
        EXPECT_TRUE(DecodeCp932(ToBytes(c.bytes), text));
        EXPECT_EQ(text, c.text);
    }
}

TEST(DecodeCp932, SubstitutesUndefinedBytesAndGoesOn)
{
    const struct {
        const char* kind;
        std::string_view bytes;
        std::u16string_view text;
    } cases[] = {
        {"undefined single bytes",
         "\x80"
         "a\xA0"
         "b\xFD\xFE\xFF",
         u"\uFFFDa\uFFFDb\uFFFD\uFFFD\uFFFD"},
        {"undefined pair is one character",
         "\x85\x40"
         "a",
         u"\uFFFDa"},
        {"lead byte before a non-trail byte keeps that byte",
         "\x81\x20"
         "a",
         u"\uFFFD a"},
        {"lead byte at the end", "a\x82", u"a\uFFFD"},
        {"empty input", "", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::u16string text;
        EXPECT_TRUE(DecodeCp932(ToBytes(c.bytes), text));
        EXPECT_EQ(text, c.text);
    }
}

// Long inputs are decoded piecewise; every pair must survive a split at any
// power-of-two offset.
TEST(DecodeCp932, PairsAcrossLongInputsDecodeWhole)
{
    for (std::size_t boundary = 4096; boundary <= 1024 * 1024; boundary *= 2) {
        for (std::size_t prefix = boundary - 2; prefix <= boundary + 1; ++prefix) {
            SCOPED_TRACE(prefix);
            std::u16string text;
            EXPECT_TRUE(DecodeCp932(ToBytes(std::string(prefix, 'a')
                                            + "\x82\xA0\x85\x40"
                                              "b\x82"),
                                    text));
            EXPECT_EQ(text, std::u16string(prefix, u'a') + u"\u3042\uFFFDb\uFFFD");
        }
    }
}

} // namespace
