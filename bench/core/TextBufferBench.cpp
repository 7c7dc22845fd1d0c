#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "editor/buffer/TextBuffer.h"

namespace {

using Pos = TextBuffer::Pos;

constexpr std::u16string_view kJapaneseLine =
    u"日本語のメモ帳で暗号化したテキストを開いて、行の終わりまで打ち込んでいく。ひらがなとカタカナと漢字が混ざった"
    u"文章の例です。改行までは八十字あるように、さらに少し";
static_assert(kJapaneseLine.size() == 80);
constexpr std::u16string_view kAsciiLine =
    u"The quick brown fox jumps over the lazy dog while the meeting notes grow longer.";
static_assert(kAsciiLine.size() == 80);

// A note of lines of 80 characters ending in CR LF, with the spare capacity a decoder leaves (it
// reserves a unit per byte of UTF-8 read): `megabytes` of UTF-8 on disk.
std::u16string DecodedNote(std::int64_t megabytes, bool ascii = false)
{
    const std::u16string_view kLine = ascii ? kAsciiLine : kJapaneseLine;
    const auto bytes = static_cast<std::size_t>(megabytes) * 1000 * 1000;
    const std::size_t lines = bytes / (kLine.size() * (ascii ? 1 : 3) + 2);
    std::u16string text;
    text.reserve(bytes);
    for (std::size_t i = 0; i < lines; ++i)
        text.append(kLine).append(u"\r\n");
    return text;
}

const std::u16string& Note(std::int64_t megabytes, bool ascii = false)
{
    static const std::u16string small = DecodedNote(1);
    static const std::u16string large = DecodedNote(100);
    static const std::u16string largeAscii = DecodedNote(100, true);
    return ascii ? largeAscii : megabytes == 1 ? small : large;
}

std::u16string CopyOfNote(std::int64_t megabytes, bool ascii = false)
{
    std::u16string text;
    text.reserve(Note(megabytes, ascii).capacity());
    text = Note(megabytes, ascii);
    return text;
}

// Taking over a decoded note, as when the field shows a note just opened: Japanese, or ASCII
// (second argument 1), whose lines are three times as many for the same size on disk.
void Adopt(benchmark::State& state)
{
    Pos units = 0;
    TextBuffer::Line lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto buffer = std::make_unique<TextBuffer>();
        std::u16string text = CopyOfNote(state.range(0), state.range(1) != 0);
        state.ResumeTiming();
        buffer->Adopt(std::move(text));
        state.PauseTiming();
        units = buffer->Length();
        lines = buffer->LineCount();
        buffer.reset();
        state.ResumeTiming();
    }
    state.counters["units"] = static_cast<double>(units);
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(Adopt)->Args({1, 0})->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMillisecond);

// Letting go of a note: its text is wiped before it is freed.
void Release(benchmark::State& state)
{
    TextBuffer buffer;
    for (auto _ : state) {
        state.PauseTiming();
        buffer.Adopt(CopyOfNote(state.range(0)));
        state.ResumeTiming();
        buffer.Assign(u"");
    }
}
BENCHMARK(Release)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

// One keystroke after another at the caret, the caret at the end or in the middle of the note.
void Typing(benchmark::State& state, bool atEnd, std::u16string_view typed)
{
    TextBuffer buffer;
    buffer.Adopt(CopyOfNote(state.range(0)));
    Pos caret = atEnd ? buffer.Length() : buffer.LineStart(buffer.LineCount() / 2) + 10;
    // The first keystroke somewhere else moves the gap there; what is timed is the typing after it.
    buffer.Replace(caret, caret, typed, TextBuffer::EditKind::Typing);
    caret += static_cast<Pos>(typed.size());
    for (auto _ : state) {
        buffer.Replace(caret, caret, typed, TextBuffer::EditKind::Typing);
        caret += static_cast<Pos>(typed.size());
        benchmark::DoNotOptimize(buffer.LineOf(caret));
        benchmark::DoNotOptimize(buffer.LongestLineLength());
    }
}
BENCHMARK_CAPTURE(Typing, CharAtEnd, true, u"あ")->Arg(1)->Arg(100);
BENCHMARK_CAPTURE(Typing, CharInMiddle, false, u"あ")->Arg(1)->Arg(100);
BENCHMARK_CAPTURE(Typing, EnterInMiddle, false, u"\r\n")->Arg(1)->Arg(100);

// The first keystroke far from the last edit: it moves the gap across half the note.
void FirstKeystrokeInMiddle(benchmark::State& state)
{
    TextBuffer buffer;
    for (auto _ : state) {
        state.PauseTiming();
        buffer.Adopt(CopyOfNote(state.range(0)));
        const Pos caret = buffer.Length() / 2;
        state.ResumeTiming();
        buffer.Replace(caret, caret, u"あ", TextBuffer::EditKind::Typing);
    }
}
BENCHMARK(FirstKeystrokeInMiddle)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

void LineLookup(benchmark::State& state)
{
    TextBuffer buffer;
    buffer.Assign(Note(state.range(0)));
    buffer.Replace(buffer.Length() / 2, buffer.Length() / 2, u"\n"); // an edit in the middle, as while typing
    std::mt19937_64 random(1);
    std::uniform_int_distribution<Pos> position(0, buffer.Length());
    for (auto _ : state) {
        const auto line = buffer.LineOf(position(random));
        benchmark::DoNotOptimize(buffer.LineStart(line));
        benchmark::DoNotOptimize(buffer.LineEnd(line));
    }
}
BENCHMARK(LineLookup)->Arg(1)->Arg(100);

} // namespace
