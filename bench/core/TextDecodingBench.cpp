#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <iconv.h>
#include <unicode/ustring.h>

#include "text/Cp932Decoding.h"
#include "text/Utf8Decoding.h"

namespace {

constexpr std::size_t kInputSize = 100 * 1000 * 1000;

// Japanese prose mixed with ASCII, as notes are, repeated to the input size.
std::vector<std::uint8_t> RepeatToInputSize(std::string_view unit)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kInputSize + unit.size());
    while (bytes.size() < kInputSize)
        bytes.insert(bytes.end(), unit.begin(), unit.end());
    return bytes;
}

const std::vector<std::uint8_t>& Utf8Input()
{
    static const std::vector<std::uint8_t> bytes = RepeatToInputSize(
        "日本語のメモ帳で暗号化したテキスト。Notes mix ASCII, 数字 12345 and かな.\r\n");
    return bytes;
}

// The same sample in code page 932, written out as bytes.
const std::vector<std::uint8_t>& Cp932Input()
{
    static const std::vector<std::uint8_t> bytes = RepeatToInputSize(
        "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x81\x83\x82\x92\xa0\x82\xc5\x88\xc3\x8d\x86\x89\xbb\x82\xb5\x82\xbd"
        "\x83\x65\x83\x4c\x83\x58\x83\x67\x81\x42Notes mix ASCII, \x90\x94\x8e\x9a 12345 and \x82\xa9\x82\xc8.\r\n");
    return bytes;
}

void SetBytesProcessed(benchmark::State& state, std::size_t size)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

// Warm runs: both sides write into output memory that an earlier run has
// already faulted in, so only the decoding is compared.
void DecodeUtf8StrictOurs(benchmark::State& state)
{
    const auto& input = Utf8Input();
    std::u16string text;
    DecodeUtf8Strict(input, text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeUtf8Strict(input, text));
        benchmark::ClobberMemory();
    }
    SetBytesProcessed(state, input.size());
}

// ICU's call alone, into a destination allocated once.
void DecodeUtf8StrictIcuAlone(benchmark::State& state)
{
    const auto& input = Utf8Input();
    std::u16string text(input.size(), u'\0');
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strFromUTF8(text.data(), static_cast<int32_t>(text.size()), &length,
                      reinterpret_cast<const char*>(input.data()), static_cast<int32_t>(input.size()), &status);
        benchmark::DoNotOptimize(length);
        benchmark::ClobberMemory();
    }
    SetBytesProcessed(state, input.size());
}

// Fresh runs, as an open command sees them: each call gets new output memory,
// and faulting it in costs as much as the decoding on some machines.
void DecodeUtf8StrictOursFresh(benchmark::State& state)
{
    const auto& input = Utf8Input();
    for (auto _ : state) {
        std::u16string text;
        benchmark::DoNotOptimize(DecodeUtf8Strict(input, text));
        benchmark::ClobberMemory();
    }
    SetBytesProcessed(state, input.size());
}

void DecodeUtf8StrictIcuAloneFresh(benchmark::State& state)
{
    const auto& input = Utf8Input();
    for (auto _ : state) {
        const std::unique_ptr<UChar[]> text(new UChar[input.size()]);
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strFromUTF8(text.get(), static_cast<int32_t>(input.size()), &length,
                      reinterpret_cast<const char*>(input.data()), static_cast<int32_t>(input.size()), &status);
        benchmark::DoNotOptimize(length);
        benchmark::ClobberMemory();
    }
    SetBytesProcessed(state, input.size());
}

void DecodeCp932Ours(benchmark::State& state)
{
    const auto& input = Cp932Input();
    std::u16string text;
    DecodeCp932(input, text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeCp932(input, text));
        benchmark::ClobberMemory();
    }
    SetBytesProcessed(state, input.size());
}

// One iconv call over the whole input, converter and destination made once.
void DecodeCp932PlainIconv(benchmark::State& state)
{
    const auto& input = Cp932Input();
    std::u16string text(input.size(), u'\0');
    iconv_t converter = iconv_open(std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE", "CP932");
    for (auto _ : state) {
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        auto* in = const_cast<char*>(reinterpret_cast<const char*>(input.data()));
        std::size_t inLeft = input.size();
        auto* out = reinterpret_cast<char*>(text.data());
        std::size_t outLeft = text.size() * sizeof(char16_t);
        benchmark::DoNotOptimize(iconv(converter, &in, &inLeft, &out, &outLeft));
        benchmark::ClobberMemory();
    }
    iconv_close(converter);
    SetBytesProcessed(state, input.size());
}

} // namespace

BENCHMARK(DecodeUtf8StrictOurs)->Name("Utf8Strict_100MB/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeUtf8StrictIcuAlone)->Name("Utf8Strict_100MB/u_strFromUTF8_alone")->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeUtf8StrictOursFresh)->Name("Utf8Strict_100MB_fresh_output/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeUtf8StrictIcuAloneFresh)
    ->Name("Utf8Strict_100MB_fresh_output/u_strFromUTF8_alone")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeCp932Ours)->Name("Cp932_100MB/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeCp932PlainIconv)->Name("Cp932_100MB/plain_iconv")->Unit(benchmark::kMillisecond);
