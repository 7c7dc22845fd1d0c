#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "FreedBlockWatch.h"
#include "editor/buffer/TextBuffer.h"

namespace {

constexpr std::u16string_view kSecret = u"秘密のメモ#7Q";
// What is searched for. Short, because a short text lives inside the string object (in the undo
// history's array of steps); and not the first unit, which a string moved from overwrites itself.
const std::vector<std::string_view> kMarker{UnitBytes(kSecret.substr(1, 2))};

// Built in one block: a string grown step by step would leave unwiped copies in the heap that
// later blocks reuse, and the test would find those.
std::u16string SecretNote(std::size_t copies)
{
    std::u16string text;
    text.reserve(copies * (kSecret.size() + 2));
    for (std::size_t i = 0; i < copies; ++i)
        text.append(kSecret).append(i % 3 ? u"\r\n" : u"\n");
    return text;
}

TEST(TextBufferWiping, SeesAFreedBlockThatStillHoldsTheSecret)
{
    const FreedBlockWatch watch(kMarker);
    {
        const std::u16string copy = SecretNote(1);
    }
    EXPECT_EQ(watch.FreedHoldingSecret(), 1u);
}

TEST(TextBufferWiping, FreesNoBlockThatStillHoldsTheText)
{
    std::u16string first = SecretNote(2000);
    const std::u16string second = SecretNote(10);
    std::u16string third = SecretNote(3);
    const FreedBlockWatch watch(kMarker);
    {
        TextBuffer buffer;
        buffer.Adopt(std::move(first));
        // Typing far from the end: the gap moves, the store and the typed step grow into new blocks.
        for (std::size_t i = 0; i < 3000; ++i)
            buffer.Replace(static_cast<TextBuffer::Pos>(100 + i), static_cast<TextBuffer::Pos>(100 + i),
                           kSecret.substr(i % kSecret.size(), 1), TextBuffer::EditKind::Typing);
        buffer.Replace(0, 4000, u""); // a step that holds removed text
        for (TextBuffer::Pos i = 0; i < 100; ++i)
            buffer.Replace(i, i + 1, kSecret.substr(0, 3)); // steps held in the history's own array
        for (int i = 0; i < 60; ++i)
            buffer.Undo();
        buffer.Replace(5, 5, u"x"); // drops the redo branch
        buffer.Assign(second);
        buffer.Replace(0, 0, kSecret);
        buffer.Adopt(std::move(third));
        buffer.Replace(0, 0, kSecret);
    }
    EXPECT_EQ(watch.FreedHoldingSecret(), 0u);
}

TEST(TextBufferWiping, AdoptKeepsTheTextWhereItIs)
{
    std::u16string text(1 << 20, u'x');
    text.append(u"\r\n").append(kSecret);
    const std::size_t bytes = text.size() * sizeof(char16_t);
    TextBuffer buffer;
    const FreedBlockWatch watch(kMarker);
    buffer.Adopt(std::move(text));
    EXPECT_LT(watch.LargestAllocation(), bytes / 2);
}

} // namespace
