#include <cstddef>
#include <cstdint>

#include <QGuiApplication>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzText.h"
#include "editor/view/TextBoundaries.h"

// The questions a screen reader, the word keys and a double-click ask, at any offset of any
// text, long lines included: each must answer, and its answer must fit the others.
namespace {

using view::Pos;

bool SplitsUnits(const TextBuffer& buffer, Pos pos)
{
    if (pos <= 0 || pos >= buffer.Length())
        return false;
    const char16_t before = buffer.At(pos - 1);
    const char16_t after = buffer.At(pos);
    return (before >= 0xD800 && before < 0xDC00 && after >= 0xDC00 && after < 0xE000)
        || (before == u'\r' && after == u'\n');
}

void CheckRange(const TextBuffer& buffer, std::pair<Pos, Pos> range)
{
    Require(0 <= range.first && range.first <= range.second && range.second <= buffer.Length(),
            "a unit lies in the text");
    Require(!SplitsUnits(buffer, range.first) && !SplitsUnits(buffer, range.second),
            "a unit splits no pair and no CR LF");
}

void AskUnits(const TextBuffer& buffer, Pos pos, view::TextUnit unit)
{
    const std::pair<Pos, Pos> at = view::UnitAt(buffer, pos, unit);
    CheckRange(buffer, at);
    const Pos clamped = std::clamp<Pos>(pos, 0, buffer.Length());
    Require((at.first <= clamped && clamped < at.second) || (clamped == buffer.Length() && at.second == clamped),
            "the unit at an offset holds it");
    const std::pair<Pos, Pos> before = view::UnitBefore(buffer, pos, unit);
    CheckRange(buffer, before);
    Require(before.second == at.first, "the unit before ends where the unit at starts");
    Require(before.first < before.second || at.first == 0, "only the start has nothing before it");
    const std::pair<Pos, Pos> after = view::UnitAfter(buffer, pos, unit);
    CheckRange(buffer, after);
    Require(after.first == at.second, "the unit after starts where the unit at ends");
}

void MoveByWords(const TextBuffer& buffer, Pos pos)
{
    if (SplitsUnits(buffer, pos))
        return; // the field never puts the caret there
    const Pos next = view::NextWordStart(buffer, pos);
    Require(next > pos || pos == buffer.Length(), "a word move forward moves");
    Require(next <= buffer.Length() && !SplitsUnits(buffer, next), "a word move lands between units");
    const Pos previous = view::PreviousWordStart(buffer, pos);
    Require(previous < pos || pos == 0, "a word move back moves");
    Require(previous >= 0 && !SplitsUnits(buffer, previous), "a word move lands between units");
    const std::pair<Pos, Pos> word = view::WordAt(buffer, pos);
    CheckRange(buffer, word);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Never destroyed: at exit Qt's own statics are already gone.
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    // A short text repeated gives the long lines whose pieces and stretches have edges.
    const int repeats = provider.ConsumeIntegralInRange(1, 600);
    const std::string bytes = provider.ConsumeRandomLengthString(512);
    const std::u16string piece = ToCodeUnits({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    std::u16string text;
    for (int i = 0; i < repeats; ++i)
        text += piece;
    TextBuffer buffer;
    buffer.Assign(text);
    const auto units = {view::TextUnit::Character, view::TextUnit::Word, view::TextUnit::Sentence,
                        view::TextUnit::Line};
    while (provider.remaining_bytes() > 0) {
        const Pos pos = provider.ConsumeIntegralInRange<Pos>(-1, buffer.Length() + 1);
        for (view::TextUnit unit : units)
            AskUnits(buffer, pos, unit);
        MoveByWords(buffer, std::clamp<Pos>(pos, 0, buffer.Length()));
    }
    return 0;
}
