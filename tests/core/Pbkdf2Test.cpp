#include <gtest/gtest.h>

#include <array>
#include <random>

#include <openssl/evp.h>

#include "TestBytes.h"
#include "crypto/KeyDerivation.h"
#include "crypto/Pbkdf2.h"

namespace {

using Key = std::array<std::uint8_t, kKeySize>;

Key OpenSslPbkdf2(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt, std::uint32_t iterations)
{
    Key key{};
    EXPECT_EQ(PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.data()), static_cast<int>(password.size()),
                                salt.data(), static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                                static_cast<int>(key.size()), key.data()),
              1);
    return key;
}

Key OurPbkdf2(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt, std::uint32_t iterations)
{
    Key key{};
    EXPECT_TRUE(DerivePbkdf2HmacSha256(password, salt, iterations, key));
    return key;
}

// RFC 7914 section 11 gives 64-byte outputs; our one block is their first 32 bytes.
TEST(Pbkdf2HmacSha256, MatchesRfc7914Vectors)
{
    EXPECT_EQ(OurPbkdf2(ToBytes("passwd"), ToBytes("salt"), 1),
              (Key{0x55, 0xac, 0x04, 0x6e, 0x56, 0xe3, 0x08, 0x9f, 0xec, 0x16, 0x91, 0xc2, 0x25, 0x44, 0xb6, 0x05,
                   0xf9, 0x41, 0x85, 0x21, 0x6d, 0xde, 0x04, 0x65, 0xe6, 0x8b, 0x9d, 0x57, 0xc2, 0x0d, 0xac, 0xbc}));
    EXPECT_EQ(OurPbkdf2(ToBytes("Password"), ToBytes("NaCl"), 80000),
              (Key{0x4d, 0xdc, 0xd8, 0xf6, 0x0b, 0x98, 0xbe, 0x21, 0x83, 0x0c, 0xee, 0x5e, 0xf2, 0x27, 0x01, 0xf9,
                   0x64, 0x1a, 0x44, 0x18, 0xd0, 0x4c, 0x04, 0x14, 0xae, 0xff, 0x08, 0x87, 0x6b, 0x34, 0xab, 0x56}));
}

// Password lengths cross the 64-byte point where HMAC hashes the key first.
TEST(Pbkdf2HmacSha256, AgreesWithOpenSslOnRandomInputs)
{
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> passwordLength(0, 130);
    std::uniform_int_distribution<std::size_t> saltLength(0, 40);
    std::uniform_int_distribution<std::uint32_t> iterations(1, 300);
    for (int i = 0; i < 300; ++i) {
        std::vector<std::uint8_t> password(passwordLength(random));
        std::vector<std::uint8_t> salt(saltLength(random));
        for (auto& b : password)
            b = static_cast<std::uint8_t>(byte(random));
        for (auto& b : salt)
            b = static_cast<std::uint8_t>(byte(random));
        const std::uint32_t count = i % 50 == 0 ? 5000 + static_cast<std::uint32_t>(i) : iterations(random);
        ASSERT_EQ(OurPbkdf2(password, salt, count), OpenSslPbkdf2(password, salt, count))
            << "password " << password.size() << " bytes, salt " << salt.size() << " bytes, " << count << " iterations";
    }
}

TEST(Pbkdf2HmacSha256, RefusesZeroIterationsAndLeavesTheKey)
{
    Key untouched;
    untouched.fill(0xAA);
    Key key = untouched;
    EXPECT_FALSE(DerivePbkdf2HmacSha256(ToBytes("pw"), ToBytes("salt"), 0, key));
    EXPECT_EQ(key, untouched);
}

// The password is used as its lenient UTF-8 bytes.
TEST(DerivePasswordKey, UsesTheLenientUtf8BytesOfThePassword)
{
    const std::array<std::uint8_t, kSaltSize> salt{1, 2, 3};
    const struct {
        std::u16string_view password;
        std::string_view bytes;
    } cases[] = {
        {u"", ""},
        {u"日本", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {u"\U0001F511", "\xF0\x9F\x94\x91"},
        {u"a\xD800", "a\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        Key key{};
        EXPECT_TRUE(DerivePasswordKey(c.password, salt, 3, key));
        EXPECT_EQ(key, OpenSslPbkdf2(ToBytes(c.bytes), salt, 3));
    }
}

TEST(DeriveNoteKey, Uses120000Iterations)
{
    const std::array<std::uint8_t, kSaltSize> salt{9, 8, 7};
    Key key{};
    EXPECT_TRUE(DeriveNoteKey(u"pw", salt, key));
    EXPECT_EQ(key, OpenSslPbkdf2(ToBytes("pw"), salt, 120000));
}

} // namespace
