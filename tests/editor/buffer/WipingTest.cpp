#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "editor/buffer/TextBuffer.h"

// This test program's allocation functions keep each block's size in front of it, so that a
// block can be searched when it is freed: the buffer must never give back memory that still
// holds its text.
namespace {

constexpr std::size_t kHeader = 16;
constexpr std::u16string_view kSecret = u"秘密のメモ#7Q";
// What is searched for. Short, because a short text lives inside the string object (in the undo
// history's array of steps); and not the first unit, which a string moved from overwrites itself.
constexpr std::u16string_view kMarker = kSecret.substr(1, 2);

struct Watch {
    bool on = false;
    std::size_t freedHoldingSecret = 0;
    std::size_t largestAllocation = 0;
};
Watch g_watch;

bool HoldsSecret(const void* block, std::size_t bytes)
{
    const std::u16string_view units(static_cast<const char16_t*>(block), bytes / sizeof(char16_t));
    return units.find(kMarker) != std::u16string_view::npos;
}

void* Allocate(std::size_t bytes)
{
    auto* base = static_cast<unsigned char*>(std::malloc(bytes + kHeader));
    if (!base)
        throw std::bad_alloc();
    std::memcpy(base, &bytes, sizeof bytes);
    if (g_watch.on)
        g_watch.largestAllocation = std::max(g_watch.largestAllocation, bytes);
    return base + kHeader;
}

void Free(void* block) noexcept
{
    if (!block)
        return;
    auto* base = static_cast<unsigned char*>(block) - kHeader;
    std::size_t bytes;
    std::memcpy(&bytes, base, sizeof bytes);
    if (g_watch.on && HoldsSecret(block, bytes))
        ++g_watch.freedHoldingSecret;
    std::free(base);
}

// Watches the allocations of one scope.
struct Watching {
    Watching() { g_watch = {true, 0, 0}; }
    ~Watching() { g_watch.on = false; }
};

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

} // namespace

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }

namespace {

TEST(TextBufferWiping, SeesAFreedBlockThatStillHoldsTheSecret)
{
    Watching watching;
    { const std::u16string copy = SecretNote(1); }
    EXPECT_EQ(g_watch.freedHoldingSecret, 1u);
}

TEST(TextBufferWiping, FreesNoBlockThatStillHoldsTheText)
{
    std::u16string first = SecretNote(2000);
    const std::u16string second = SecretNote(10);
    std::u16string third = SecretNote(3);
    Watching watching;
    {
        TextBuffer buffer;
        buffer.Adopt(std::move(first));
        // Typing far from the end: the gap moves, the store and the typed step grow into new blocks.
        for (std::size_t i = 0; i < 3000; ++i)
            buffer.Replace(static_cast<TextBuffer::Pos>(100 + i), static_cast<TextBuffer::Pos>(100 + i),
                           kSecret.substr(i % kSecret.size(), 1), TextBuffer::EditKind::Typing);
        buffer.Replace(0, 4000, u"");  // a step that holds removed text
        for (TextBuffer::Pos i = 0; i < 100; ++i)
            buffer.Replace(i, i + 1, kSecret.substr(0, 3));  // steps held in the history's own array
        for (int i = 0; i < 60; ++i)
            buffer.Undo();
        buffer.Replace(5, 5, u"x");  // drops the redo branch
        buffer.Assign(second);
        buffer.Replace(0, 0, kSecret);
        buffer.Adopt(std::move(third));
        buffer.Replace(0, 0, kSecret);
    }
    EXPECT_EQ(g_watch.freedHoldingSecret, 0u);
}

TEST(TextBufferWiping, AdoptKeepsTheTextWhereItIs)
{
    std::u16string text(1 << 20, u'x');
    text.append(u"\r\n").append(kSecret);
    const std::size_t bytes = text.size() * sizeof(char16_t);
    TextBuffer buffer;
    Watching watching;
    buffer.Adopt(std::move(text));
    EXPECT_LT(g_watch.largestAllocation, bytes / 2);
}

} // namespace
