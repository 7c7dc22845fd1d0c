/*
 * Does one edit to a TextBuffer and to a plain-string model and describes the first way they
 * disagree. ApplyToBoth collects the buffer's line reports while DoToBoth runs the edit on both
 * sides and compares results, undo state, text and lines; the reports are then replayed from the
 * text before the edit. History and the longest line build up from call to call, so both sides
 * must start from the same text and get the same edits in the same order.
 */
#include "TextModel.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// [start, end) of each line of text, its break left out.
std::vector<std::pair<std::size_t, std::size_t>> LineSpans(const std::u16string& text)
{
    // There is one span more than there are breaks, so the result is never empty: "a\r\nb" gives
    // [0, 1) and [3, 4), "a\n" gives [0, 1) and the empty [2, 2), and empty text gives [0, 0).
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        spans.emplace_back(start, i);
        // CR LF is one break; without the skip its LF would end an empty line of its own.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    spans.emplace_back(start, text.size());
    return spans;
}

} // namespace

void TextModel::Set(std::u16string text)
{
    m_text = std::move(text);
    // The history starts again from this text alone, so there is nothing to undo or redo.
    m_states = {m_text};
    m_done = 0;
    m_typingEnd = kNone;
    m_longestSeen = 0;
    NoteLines();
}

bool TextModel::Replace(std::size_t from, std::size_t to, const std::u16string& text, bool typing)
{
    std::u16string changed = m_text;
    // Throws when from is past the end, so callers clamp first, as DoToBoth does.
    changed.replace(from, to - from, text);
    // An edit that changes nothing returns before any state is touched: redo stays possible and
    // open typing stays open.
    if (changed == m_text)
        return false;
    // Drops the states that could be redone, which leaves the current text as the last state for a
    // join to overwrite.
    m_states.resize(m_done + 1);
    // Outside a group only a typed insert exactly where the last typing ended joins: "a" typed at
    // 4 sets m_typingEnd to 5, so an insert at 5 joins, while one at 1 or over a selection starts
    // a step. In a group the first change starts the step and the later ones join it, wherever
    // they are.
    const bool joins = m_inGroup ? m_groupHasStep : typing && from == to && from == m_typingEnd;
    if (joins) {
        m_states.back() = changed;
    } else {
        m_states.push_back(changed);
        ++m_done;
    }
    m_text = std::move(changed);
    m_typingEnd = typing && !m_inGroup ? from + text.size() : kNone;
    m_groupHasStep = m_inGroup;
    // A joined step may have come back to the text before it. In "xabc", typing over "b" with
    // nothing and then typing "b" at the same place gives "xabc" again, so the step goes and the
    // one before it is the next to undo.
    if (joins && m_text == m_states[m_done - 1]) {
        m_states.pop_back();
        --m_done;
        m_typingEnd = kNone;
        m_groupHasStep = false;
    }
    NoteLines();
    return true;
}

void TextModel::BeginGroup()
{
    m_inGroup = true;
    m_groupHasStep = false;
}

bool TextModel::EndGroup()
{
    const bool kept = m_groupHasStep;
    m_inGroup = m_groupHasStep = false;
    // Typing after the group must start a step of its own, even right where the group's last edit
    // ended.
    m_typingEnd = kNone;
    return kept;
}

bool TextModel::Undo()
{
    if (!CanUndo())
        return false;
    // Steps back without dropping the later states, since Redo goes forward through them. The
    // first edit after an undo cuts them off.
    m_text = m_states[--m_done];
    m_typingEnd = kNone;
    NoteLines();
    return true;
}

bool TextModel::Redo()
{
    if (!CanRedo())
        return false;
    m_text = m_states[++m_done];
    m_typingEnd = kNone;
    NoteLines();
    return true;
}

std::vector<std::size_t> TextModel::LineStarts() const
{
    std::vector<std::size_t> starts;
    for (const auto& [start, end] : LineSpans(m_text))
        starts.push_back(start);
    return starts;
}

void TextModel::NoteLines()
{
    // The value only grows until the next Set: deleting the longest line does not lower it. Breaks
    // are not counted in a length.
    for (const auto& [start, end] : LineSpans(m_text))
        m_longestSeen = std::max(m_longestSeen, end - start);
}

namespace {

std::string Number(std::size_t n)
{
    return std::to_string(n);
}

} // namespace

std::string Differences(const TextBuffer& buffer, const TextModel& model)
{
    const std::u16string& text = model.Text();
    // Length comes first, so that the reads below, which run up to the model's size, stay inside
    // the buffer's text.
    if (buffer.Length() != static_cast<TextBuffer::Pos>(text.size()))
        return "length " + Number(static_cast<std::size_t>(buffer.Length())) + ", expected " + Number(text.size());
    if (buffer.Text(0, buffer.Length()) != text)
        return "text differs";
    // The buffer hands out its text as two pieces; joined in order they must give the whole.
    const auto pieces = buffer.Pieces();
    if (std::u16string(pieces[0]) + std::u16string(pieces[1]) != text)
        return "pieces differ";
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (buffer.At(static_cast<TextBuffer::Pos>(pos)) != text[pos])
            return "At(" + Number(pos) + ") differs";
    }
    const auto starts = model.LineStarts();
    if (buffer.LineCount() != static_cast<TextBuffer::Line>(starts.size()))
        return "line count " + Number(static_cast<std::size_t>(buffer.LineCount())) + ", expected "
            + Number(starts.size());
    for (std::size_t line = 0; line < starts.size(); ++line) {
        const auto l = static_cast<TextBuffer::Line>(line);
        if (buffer.LineStart(l) != static_cast<TextBuffer::Pos>(starts[line]))
            return "start of line " + Number(line) + " is " + Number(static_cast<std::size_t>(buffer.LineStart(l)))
                + ", expected " + Number(starts[line]);
        const auto end = static_cast<std::size_t>(buffer.LineEnd(l));
        const std::size_t next = line + 1 < starts.size() ? starts[line + 1] : text.size();
        const bool endsRight = line + 1 < starts.size()
            ? text.substr(end, next - end) == u"\r\n" || (next - end == 1 && (text[end] == u'\r' || text[end] == u'\n'))
            : end == text.size();
        if (!endsRight)
            return "end of line " + Number(line) + " is " + Number(end);
        for (std::size_t pos = starts[line]; pos <= end; ++pos) {
            if (buffer.LineOf(static_cast<TextBuffer::Pos>(pos)) != l)
                return "LineOf(" + Number(pos) + ") is not " + Number(line);
        }
    }
    // Compared with the longest line seen since the last Set, not the longest one now.
    if (buffer.LongestLineLength() != static_cast<TextBuffer::Pos>(model.LongestLineSeen()))
        return "longest line " + Number(static_cast<std::size_t>(buffer.LongestLineLength())) + ", expected "
            + Number(model.LongestLineSeen());
    return {};
}

std::string ChangeMismatch(const std::u16string& before, const std::u16string& after, const TextBuffer::Change& change)
{
    const auto position = static_cast<std::size_t>(change.position);
    const auto removed = static_cast<std::size_t>(change.removed);
    const auto added = static_cast<std::size_t>(change.added);
    // Signs are checked on the signed values, since a negative one turns huge in the casts above.
    // Past this check the replace below cannot throw.
    if (change.position < 0 || change.removed < 0 || change.added < 0 || position + removed > before.size()
        || position + added > after.size())
        return "change out of range";
    std::u16string applied = before;
    // The change need not be the smallest, only sufficient: {4, 5, 5} turns "_abc\ndeXYf" into
    // "_abcXY\ndef" by putting "XY\nde" over "\ndeXY".
    applied.replace(position, removed, after, position, added);
    return applied == after ? std::string() : "change does not turn the text before into the text after";
}

namespace {

std::string DoToBoth(const Edit& edit, TextBuffer& buffer, TextModel& model)
{
    const std::u16string before = model.Text();
    std::optional<TextBuffer::Change> change;
    bool done = true;
    bool modelDone = true;
    std::optional<TextBuffer::Change> next;
    switch (edit.kind) {
    case Edit::Kind::Replace: {
        // Random edits may lie past the end or have from after to. In a text of 3 units, 5 to 7
        // becomes an insert at 3, and from 2 to 1 an insert at 1.
        const std::size_t to = std::min(edit.to, before.size());
        const std::size_t from = std::min(edit.from, to);
        done = buffer.Replace(static_cast<TextBuffer::Pos>(from), static_cast<TextBuffer::Pos>(to), edit.text,
                              edit.typing ? TextBuffer::EditKind::Typing : TextBuffer::EditKind::Other);
        modelDone = model.Replace(from, to, edit.text, edit.typing);
        break;
    }
    case Edit::Kind::Undo:
        // Asked before the undo, because afterwards it would speak of the step before this one.
        next = buffer.NextUndo();
        change = buffer.Undo();
        done = change.has_value();
        modelDone = model.Undo();
        break;
    case Edit::Kind::Redo:
        next = buffer.NextRedo();
        change = buffer.Redo();
        done = change.has_value();
        modelDone = model.Redo();
        break;
    case Edit::Kind::CloseUndoStep:
        buffer.CloseUndoStep();
        model.CloseUndoStep();
        break;
    case Edit::Kind::Adopt: {
        // With room to spare, as a decoder leaves it: the buffer grows into it.
        std::u16string text;
        text.reserve(2 * edit.text.size());
        text = edit.text;
        buffer.Adopt(std::move(text));
        model.Set(edit.text);
        break;
    }
    case Edit::Kind::Assign:
        buffer.Assign(edit.text);
        model.Set(edit.text);
        break;
    case Edit::Kind::BeginGroup:
        buffer.BeginGroup();
        model.BeginGroup();
        break;
    case Edit::Kind::EndGroup:
        if (buffer.EndGroup() != model.EndGroup())
            return "the group left a step, or none, unlike the model";
        break;
    }
    if (done != modelDone)
        return done ? "did an edit the model did not" : "did not do an edit the model did";
    if (buffer.CanUndo() != model.CanUndo() || buffer.CanRedo() != model.CanRedo())
        return "CanUndo or CanRedo differs";
    // What was foretold is what was done.
    if (next.has_value() != change.has_value()
        || (next
            && (next->position != change->position || next->removed != change->removed
                || next->added != change->added)))
        return "NextUndo or NextRedo differs from the step done";
    // Only undo and redo set a change; for other edits the reports are checked in ApplyToBoth.
    if (change) {
        if (std::string mismatch = ChangeMismatch(before, model.Text(), *change); !mismatch.empty())
            return mismatch;
    }
    return Differences(buffer, model);
}

} // namespace

std::string ApplyToBoth(const Edit& edit, TextBuffer& buffer, TextModel& model)
{
    // Each report with the text it left: an undo or redo of a step in several places reports
    // each of them.
    std::vector<std::pair<TextBuffer::EditedLines, std::u16string>> reports;
    buffer.SetEditListener([&reports, &buffer](const TextBuffer::EditedLines& edited) {
        // The text is copied during the report, as a later report of the same undo already finds
        // it changed further.
        reports.emplace_back(edited, buffer.Text(0, buffer.Length()));
    });
    std::u16string before = model.Text();
    const std::string mismatch = DoToBoth(edit, buffer, model);
    // The listener refers to the local reports, so it must be gone before this function returns.
    buffer.SetEditListener(nullptr);
    if (!mismatch.empty())
        return mismatch;
    const bool wholeText = edit.kind == Edit::Kind::Adopt || edit.kind == Edit::Kind::Assign;
    const bool several = edit.kind == Edit::Kind::Undo || edit.kind == Edit::Kind::Redo;
    // Adopt and Assign report once even when the new text equals the old. Other edits report only
    // if the text changed, once, except that an undo or redo may report several places.
    const std::size_t expected = wholeText || before != model.Text() ? 1 : 0;
    if (reports.size() != expected && !(several && expected == 1 && reports.size() > 1))
        return "reported " + Number(reports.size()) + " edits, expected " + Number(expected);
    for (auto& [edited, after] : reports) {
        if (std::string lines = EditedLinesMismatch(before, after, edited); !lines.empty())
            return lines;
        // Each report is judged against the text the one before it left, so the reports must form
        // a chain in the order they came.
        before = std::move(after);
    }
    return {};
}

std::string EditedLinesMismatch(const std::u16string& before, const std::u16string& after,
                                const TextBuffer::EditedLines& edited)
{
    if (std::string mismatch = ChangeMismatch(before, after, edited.units); !mismatch.empty())
        return mismatch;
    const auto linesBefore = LineSpans(before);
    const auto linesAfter = LineSpans(after);
    const auto count = static_cast<TextBuffer::Line>(linesAfter.size());
    // The shift must equal the difference in line count: going from 3 lines to 4 gives 1. There is
    // always at least one edited line.
    if (edited.fromLine < 0 || edited.fromLine > edited.toLine || edited.toLine >= count
        || count - static_cast<TextBuffer::Line>(linesBefore.size()) != edited.shift)
        return "edited lines out of range";
    const auto same = [&](std::size_t lineAfter, std::size_t lineBefore, std::size_t moved) {
        const auto [start, end] = linesAfter[lineAfter];
        const auto [oldStart, oldEnd] = linesBefore[lineBefore];
        // Both the start and the units must match; the break after the line is not compared here,
        // as ChangeMismatch has already covered every unit.
        return start == oldStart + moved && after.compare(start, end - start, before, oldStart, oldEnd - oldStart) == 0;
    };
    for (TextBuffer::Line line = 0; line < edited.fromLine; ++line) {
        if (!same(static_cast<std::size_t>(line), static_cast<std::size_t>(line), 0))
            return "line " + Number(static_cast<std::size_t>(line)) + " before the edited ones changed";
    }
    // Negative when the edit shortens the text; the unsigned sum in same wraps round to the right
    // start, as 10 with -3 gives 7.
    const auto moved = static_cast<std::size_t>(edited.units.added - edited.units.removed);
    for (TextBuffer::Line line = edited.toLine + 1; line < count; ++line) {
        if (!same(static_cast<std::size_t>(line), static_cast<std::size_t>(line - edited.shift), moved))
            return "line " + Number(static_cast<std::size_t>(line))
                + " after the edited ones is not the one moved there";
    }
    return {};
}
