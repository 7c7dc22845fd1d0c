#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include "crypto/KeyDerivation.h"
#include "crypto/Pbkdf2.h"

// The floor is the low-level compression itself, deprecated in OpenSSL 3.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// Our derivation, OpenSSL's PKCS5_PBKDF2_HMAC and the floor of two chained
// compressions per iteration, next to each other for one iteration count.
constexpr std::uint32_t kIterations = kNoteKeyIterations;
constexpr std::string_view kPassword = "correct horse battery staple";
constexpr std::array<std::uint8_t, kSaltSize> kSalt{0x5A, 0x17, 0x00, 0xFF};

void Pbkdf2Ours(benchmark::State& state)
{
    std::array<std::uint8_t, kKeySize> key{};
    const auto password = std::span(reinterpret_cast<const std::uint8_t*>(kPassword.data()), kPassword.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(DerivePbkdf2HmacSha256(password, kSalt, kIterations, key));
        benchmark::ClobberMemory();
    }
}

void Pbkdf2OpenSslPkcs5(benchmark::State& state)
{
    std::array<std::uint8_t, kKeySize> key{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(PKCS5_PBKDF2_HMAC(kPassword.data(), static_cast<int>(kPassword.size()), kSalt.data(),
                                                   static_cast<int>(kSalt.size()), static_cast<int>(kIterations),
                                                   EVP_sha256(), static_cast<int>(key.size()), key.data()));
        benchmark::ClobberMemory();
    }
}

void Sha256CompressionFloor(benchmark::State& state)
{
    std::array<std::uint8_t, SHA256_CBLOCK> block{};
    SHA256_CTX context;
    SHA256_Init(&context);
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < 2 * kIterations; ++i) {
            SHA256_Transform(&context, block.data());
            std::memcpy(block.data(), context.h, sizeof context.h);
        }
        benchmark::DoNotOptimize(block);
    }
}

} // namespace

BENCHMARK(Pbkdf2Ours)->Name("Pbkdf2_120000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Pbkdf2OpenSslPkcs5)->Name("Pbkdf2_120000/openssl_pkcs5")->Unit(benchmark::kMillisecond);
BENCHMARK(Sha256CompressionFloor)->Name("Pbkdf2_120000/floor_240000_compressions")->Unit(benchmark::kMillisecond);
