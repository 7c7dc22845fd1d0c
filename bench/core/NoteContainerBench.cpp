#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "crypto/NoteContainer.h"

namespace {

std::u16string NoteOfSize(std::size_t utf8Size)
{
    // Three UTF-8 bytes per character.
    return std::u16string(utf8Size / 3, u'暗');
}

void EncryptNoteBench(benchmark::State& state)
{
    const std::u16string text = NoteOfSize(static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> container;
    for (auto _ : state)
        benchmark::DoNotOptimize(EncryptNote(text, u"password", container));
}

void DecryptNoteBench(benchmark::State& state)
{
    std::vector<std::uint8_t> container;
    EncryptNote(NoteOfSize(static_cast<std::size_t>(state.range(0))), u"password", container);
    std::u16string text;
    for (auto _ : state)
        benchmark::DoNotOptimize(DecryptNote(container, u"password", text));
}

} // namespace

BENCHMARK(EncryptNoteBench)->Name("EncryptNote")->Arg(1024)->Arg(10 * 1024 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(DecryptNoteBench)->Name("DecryptNote")->Arg(1024)->Arg(10 * 1024 * 1024)->Unit(benchmark::kMillisecond);
