#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "TextModel.h"
#include "editor/buffer/TextBuffer.h"

namespace {

using Kind = TextBuffer::EditKind;

// Units that make and break lines, and a few that must not.
std::u16string RandomUnits(std::mt19937& random, std::size_t maxLength)
{
    static constexpr char16_t kUnits[] = {u'\r', u'\n', u'\r', u'\n', u'a', u'b', u'あ', 0x2028, 0x0000, 0xD800};
    std::u16string text(std::uniform_int_distribution<std::size_t>(0, maxLength)(random), u' ');
    for (auto& unit : text)
        unit = kUnits[std::uniform_int_distribution<std::size_t>(0, std::size(kUnits) - 1)(random)];
    return text;
}

// A group of a few edits in one place of text, each touching or overlapping what the ones
// before it changed; now and then one puts back what the edit before it took. The buffer makes
// them one replacement, so it sees as the model does when they leave the text as it was.
std::vector<Edit> GroupInOnePlace(std::mt19937& random, std::u16string text)
{
    const auto pick = [&random](std::size_t low, std::size_t high) {
        return std::uniform_int_distribution<std::size_t>(low, std::max(low, high))(random);
    };
    std::vector<Edit> edits = {Edit{Edit::Kind::BeginGroup, 0, 0, {}}};
    const std::u16string before = text;
    std::size_t start = 0;
    std::size_t end = text.size(); // where the group's changes are, once it has some
    std::u16string taken;
    for (std::size_t count = pick(1, 4); count > 0; --count) {
        Edit edit;
        const bool changed = text != before;
        if (count % 2 == 1 && edits.back().kind == Edit::Kind::Replace) {
            const Edit& last = edits.back();
            edit = Edit{Edit::Kind::Replace, last.from, last.from + last.text.size(), taken};
        } else {
            edit.from = pick(start >= 2 ? start - 2 : 0, end);
            edit.to = pick(std::max(edit.from, changed ? start : edit.from),
                           std::min(text.size(), changed ? end + 2 : edit.from + 3));
            edit.text = RandomUnits(random, 3);
        }
        taken = text.substr(edit.from, edit.to - edit.from);
        text.replace(edit.from, edit.to - edit.from, edit.text);
        end = (changed ? std::max(end, edit.to) : edit.to) - (edit.to - edit.from) + edit.text.size();
        start = changed ? std::min(start, edit.from) : edit.from;
        if (text == before) {
            start = 0;
            end = text.size();
        }
        edits.push_back(edit);
    }
    edits.push_back(Edit{Edit::Kind::EndGroup, 0, 0, {}});
    return edits;
}

TEST(TextBuffer, FollowsTheNaiveModelThroughRandomEditsUndoAndRedo)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        TextBuffer buffer;
        TextModel model;
        std::size_t caret = 0;
        for (int step = 0; step < 1500; ++step) {
            Edit edit;
            const int action = std::uniform_int_distribution(0, 99)(random);
            if (action < 1) {
                edit.kind = seed % 2 ? Edit::Kind::Adopt : Edit::Kind::Assign;
                edit.text = RandomUnits(random, 200);
            } else if (action < 12) {
                edit.kind = Edit::Kind::Undo;
            } else if (action < 18) {
                edit.kind = Edit::Kind::Redo;
            } else if (action < 20) {
                edit.kind = Edit::Kind::CloseUndoStep;
            } else if (action < 23) {
                for (const Edit& grouped : GroupInOnePlace(random, model.Text()))
                    ASSERT_EQ(ApplyToBoth(grouped, buffer, model), "") << "step " << step << ", in a group";
                continue;
            } else {
                // Often typing on at the caret, so that steps join; else anywhere, over anything.
                edit.typing = action < 60;
                const std::size_t length = model.Text().size();
                edit.from = edit.to = std::min(caret, length);
                if (!edit.typing || action % 3 == 0) {
                    edit.from = std::uniform_int_distribution<std::size_t>(0, length)(random);
                    edit.to = edit.from + std::uniform_int_distribution<std::size_t>(0, 4)(random);
                }
                // Now and then a paste long enough for the block-wise scan for breaks.
                edit.text = RandomUnits(random, edit.typing ? 2 : action % 10 == 0 ? 100 : 6);
                caret = edit.from + edit.text.size();
            }
            ASSERT_EQ(ApplyToBoth(edit, buffer, model), "") << "step " << step;
        }
    }
}

// Breaks that join or split where an edit meets the text around it.
TEST(TextBuffer, JoinsAndSplitsBreaksAtTheEdgesOfAnEdit)
{
    const struct {
        std::u16string text;
        std::size_t from, to;
        std::u16string insert;
    } cases[] = {
        {u"a\rb", 2, 2, u"\n"},      // LF after CR: one CR LF
        {u"a\r\nb", 2, 2, u"x"},     // between CR and LF: two breaks
        {u"a\rx\nb", 2, 3, u""},     // the units between CR and LF go: one break
        {u"a\r\nb", 1, 2, u""},      // CR of a CR LF goes: LF alone
        {u"a\r", 2, 2, u"\n"},       // at the end
        {u"\nb", 0, 0, u"\r"},       // at the start
        {u"a\r\n\r\nb", 2, 4, u""},  // CR from one pair, LF from the next
        {u"a\rb\nc", 1, 4, u"\r\n"}, // a break replaced across two
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("case " + std::to_string(&c - cases));
        TextBuffer buffer;
        TextModel model;
        for (const Edit& edit :
             {Edit{Edit::Kind::Assign, 0, 0, c.text}, Edit{Edit::Kind::Replace, c.from, c.to, c.insert},
              Edit{Edit::Kind::Undo, 0, 0, {}}, Edit{Edit::Kind::Redo, 0, 0, {}}})
            EXPECT_EQ(ApplyToBoth(edit, buffer, model), "");
    }
}

TEST(TextBuffer, KeepsEveryUnitAsGiven)
{
    const std::u16string text = {0xFEFF, u'a',   0x0000, u'\r',  u'\n',  u'b',   u'\n',  u'c',   u'\r', 0xD800,
                                 u'x',   0xDC00, 0x2028, 0x2029, 0xFDD0, 0xFDD1, 0xD83D, 0xDE00, u'\r'};
    TextBuffer adopted;
    adopted.Adopt(std::u16string(text));
    EXPECT_EQ(adopted.Text(0, adopted.Length()), text);
    EXPECT_EQ(adopted.LineCount(), 5); // CR LF, LF, CR, CR at the end; U+2028 and U+2029 are not breaks

    TextBuffer edited;
    edited.Assign(u"z");
    edited.Replace(0, 1, text, Kind::Typing);
    EXPECT_EQ(edited.Text(0, edited.Length()), text);
    edited.Undo();
    edited.Redo();
    EXPECT_EQ(edited.Text(0, edited.Length()), text);
}

TEST(TextBuffer, TypingJoinsOneUndoStepUntilTheCaretLeavesOrTheStepIsClosed)
{
    TextBuffer buffer;
    buffer.Assign(u"0123");
    buffer.Replace(4, 4, u"a", Kind::Typing);
    buffer.Replace(5, 5, u"b", Kind::Typing);
    buffer.Replace(6, 6, u"c", Kind::Typing);
    buffer.Replace(1, 1, u"x", Kind::Typing); // elsewhere: a step of its own
    buffer.Replace(2, 2, u"y", Kind::Typing);
    buffer.CloseUndoStep();
    buffer.Replace(3, 3, u"z", Kind::Typing);
    buffer.Replace(1, 3, u"Q", Kind::Typing); // over a selection: a step of its own
    buffer.Replace(2, 2, u"R", Kind::Typing);
    ASSERT_EQ(buffer.Text(0, buffer.Length()), u"0QRz123abc");

    const std::pair<TextBuffer::Change, std::u16string> undone[] = {
        {{1, 2, 2}, u"0xyz123abc"},
        {{3, 1, 0}, u"0xy123abc"},
        {{1, 2, 0}, u"0123abc"},
        {{4, 3, 0}, u"0123"},
    };
    for (const auto& [change, text] : undone) {
        const auto got = buffer.Undo();
        ASSERT_TRUE(got);
        EXPECT_EQ(std::tie(got->position, got->removed, got->added),
                  std::tie(change.position, change.removed, change.added));
        EXPECT_EQ(buffer.Text(0, buffer.Length()), text);
    }
    EXPECT_FALSE(buffer.Undo());
    const auto redone = buffer.Redo();
    ASSERT_TRUE(redone);
    EXPECT_EQ(std::tie(redone->position, redone->removed, redone->added),
              std::tie(undone[3].first.position, undone[3].first.added, undone[3].first.removed));

    // Typing right after an undo or redo does not join the step it undid or redid.
    buffer.Replace(7, 7, u"d", Kind::Typing);
    EXPECT_FALSE(buffer.CanRedo());
    buffer.Undo();
    EXPECT_EQ(buffer.Text(0, buffer.Length()), u"0123abc");
}

TEST(TextBuffer, RecordsNothingWhenAnEditLeavesTheTextAsItWas)
{
    TextBuffer buffer;
    buffer.Assign(u"abc");
    EXPECT_FALSE(buffer.Replace(1, 2, u"b"));
    EXPECT_FALSE(buffer.Replace(3, 3, u""));
    EXPECT_FALSE(buffer.CanUndo());
    EXPECT_TRUE(buffer.Replace(1, 2, u"B"));
    buffer.Undo();
    EXPECT_FALSE(buffer.Replace(0, 3, u"abc"));
    EXPECT_TRUE(buffer.CanRedo());
}

// Found by fuzzing: a typed deletion joined by typing the same unit back was a step that
// changed nothing; now it leaves no step, and the step before it is the next to undo.
TEST(TextBuffer, TypingThatPutsBackWhatItTookLeavesNoStep)
{
    TextBuffer buffer;
    buffer.Assign(u"abc");
    ASSERT_TRUE(buffer.Replace(0, 0, u"x"));
    ASSERT_TRUE(buffer.Replace(2, 3, u"", Kind::Typing));
    ASSERT_TRUE(buffer.Replace(2, 2, u"b", Kind::Typing));
    EXPECT_EQ(buffer.Text(0, buffer.Length()), u"xabc");
    ASSERT_TRUE(buffer.Undo());
    EXPECT_EQ(buffer.Text(0, buffer.Length()), u"abc");
    EXPECT_FALSE(buffer.CanUndo());
    // Typing on after the dropped step starts a step of its own.
    buffer.Redo();
    ASSERT_TRUE(buffer.Replace(2, 3, u"", Kind::Typing));
    ASSERT_TRUE(buffer.Replace(2, 2, u"b", Kind::Typing));
    ASSERT_TRUE(buffer.Replace(3, 3, u"!", Kind::Typing));
    buffer.Undo();
    EXPECT_EQ(buffer.Text(0, buffer.Length()), u"xabc");
}

// A move by drag and drop: taken out in one place, put in at another, one step.
TEST(TextBuffer, AGroupIsOneStepWhereverItsEditsAre)
{
    TextBuffer buffer;
    buffer.Assign(u"abcXY\ndef");
    buffer.Replace(0, 0, u"_", Kind::Typing);
    buffer.BeginGroup();
    ASSERT_TRUE(buffer.Replace(4, 6, u"", Kind::Other));
    ASSERT_TRUE(buffer.Replace(7, 7, u"XY", Kind::Typing));
    EXPECT_TRUE(buffer.EndGroup());
    ASSERT_EQ(buffer.Text(0, buffer.Length()), u"_abc\ndeXYf");
    // Typing after the group is a step of its own.
    buffer.Replace(11, 11, u"g", Kind::Typing);
    buffer.Undo();

    int reports = 0;
    buffer.SetEditListener([&reports](const TextBuffer::EditedLines&) { ++reports; });
    const auto undone = buffer.Undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(buffer.Text(0, buffer.Length()), u"_abcXY\ndef");
    // One replacement from where the text went to where it came: "\ndeXY" back to "XY\nde".
    EXPECT_EQ(std::tie(undone->position, undone->removed, undone->added), std::tuple(4, 5, 5));
    EXPECT_EQ(reports, 2);
    const auto redone = buffer.Redo();
    ASSERT_TRUE(redone);
    EXPECT_EQ(std::tie(redone->position, redone->removed, redone->added), std::tuple(4, 5, 5));
    EXPECT_EQ(buffer.Text(0, buffer.Length()), u"_abc\ndeXYf");
    buffer.SetEditListener(nullptr);
    buffer.Undo();
    EXPECT_TRUE(buffer.Undo());
    EXPECT_EQ(buffer.Text(0, buffer.Length()), u"abcXY\ndef");
}

// A reconversion: the selection goes as the reading shows, the reading lands in its place.
TEST(TextBuffer, AGroupThatPutsBackWhatItTookLeavesNoStep)
{
    TextBuffer buffer;
    buffer.Assign(u"今日は日本語で");
    buffer.Replace(7, 7, u"す", Kind::Typing);
    buffer.BeginGroup();
    ASSERT_TRUE(buffer.Replace(3, 6, u"", Kind::Typing));
    ASSERT_TRUE(buffer.Replace(3, 3, u"日本語", Kind::Typing));
    EXPECT_FALSE(buffer.EndGroup());
    buffer.Undo();
    EXPECT_EQ(buffer.Text(0, buffer.Length()), u"今日は日本語で");
    EXPECT_FALSE(buffer.CanUndo());

    // Landed as other text, it is one step from the text before.
    buffer.BeginGroup();
    buffer.Replace(3, 6, u"", Kind::Typing);
    buffer.Replace(3, 3, u"二本後", Kind::Typing);
    EXPECT_TRUE(buffer.EndGroup());
    const auto undone = buffer.Undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(std::tie(undone->position, undone->removed, undone->added), std::tuple(3, 3, 3));
    EXPECT_EQ(buffer.Text(0, buffer.Length()), u"今日は日本語で");
    EXPECT_FALSE(buffer.CanUndo());
}

} // namespace
