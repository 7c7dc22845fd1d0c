#include <gtest/gtest.h>

#include "ContainerSealing.h"
#include "TestBytes.h"
#include "crypto/EarlierContainer.h"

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

} // namespace
