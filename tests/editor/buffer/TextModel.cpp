#include "TextModel.h"

#include <algorithm>
#include <optional>

void TextModel::Set(std::u16string text)
{
    m_text = std::move(text);
    m_states = {m_text};
    m_done = 0;
    m_typingEnd = kNone;
    m_longestSeen = 0;
    NoteLines();
}

bool TextModel::Replace(std::size_t from, std::size_t to, const std::u16string& text, bool typing)
{
    std::u16string changed = m_text;
    changed.replace(from, to - from, text);
    if (changed == m_text)
        return false;
    m_states.resize(m_done + 1);
    if (typing && from == to && from == m_typingEnd) {
        m_states.back() = changed;
    } else {
        m_states.push_back(changed);
        ++m_done;
    }
    m_text = std::move(changed);
    m_typingEnd = typing ? from + text.size() : kNone;
    NoteLines();
    return true;
}

bool TextModel::Undo()
{
    if (!CanUndo())
        return false;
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
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < m_text.size(); ++i) {
        if (m_text[i] == u'\r' && i + 1 < m_text.size() && m_text[i + 1] == u'\n')
            ++i;
        if (m_text[i] == u'\r' || m_text[i] == u'\n')
            starts.push_back(i + 1);
    }
    return starts;
}

void TextModel::NoteLines()
{
    const auto starts = LineStarts();
    for (std::size_t line = 0; line < starts.size(); ++line) {
        std::size_t end = line + 1 < starts.size() ? starts[line + 1] - 1 : m_text.size();
        if (line + 1 < starts.size() && end > 0 && m_text[end] == u'\n' && m_text[end - 1] == u'\r')
            --end;
        m_longestSeen = std::max(m_longestSeen, end - starts[line]);
    }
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
    if (buffer.Length() != static_cast<TextBuffer::Pos>(text.size()))
        return "length " + Number(static_cast<std::size_t>(buffer.Length())) + ", expected " + Number(text.size());
    if (buffer.Text(0, buffer.Length()) != text)
        return "text differs";
    const auto pieces = buffer.Pieces();
    if (std::u16string(pieces[0]) + std::u16string(pieces[1]) != text)
        return "pieces differ";
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (buffer.At(static_cast<TextBuffer::Pos>(pos)) != text[pos])
            return "At(" + Number(pos) + ") differs";
    }
    const auto starts = model.LineStarts();
    if (buffer.LineCount() != static_cast<TextBuffer::Line>(starts.size()))
        return "line count " + Number(static_cast<std::size_t>(buffer.LineCount())) + ", expected " + Number(starts.size());
    for (std::size_t line = 0; line < starts.size(); ++line) {
        const auto l = static_cast<TextBuffer::Line>(line);
        if (buffer.LineStart(l) != static_cast<TextBuffer::Pos>(starts[line]))
            return "start of line " + Number(line) + " is " + Number(static_cast<std::size_t>(buffer.LineStart(l))) + ", expected " + Number(starts[line]);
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
    if (buffer.LongestLineLength() != static_cast<TextBuffer::Pos>(model.LongestLineSeen()))
        return "longest line " + Number(static_cast<std::size_t>(buffer.LongestLineLength())) + ", expected " + Number(model.LongestLineSeen());
    return {};
}

std::string ChangeMismatch(const std::u16string& before, const std::u16string& after, const TextBuffer::Change& change)
{
    const auto position = static_cast<std::size_t>(change.position);
    const auto removed = static_cast<std::size_t>(change.removed);
    const auto added = static_cast<std::size_t>(change.added);
    if (change.position < 0 || change.removed < 0 || change.added < 0 || position + removed > before.size()
        || position + added > after.size())
        return "change out of range";
    std::u16string applied = before;
    applied.replace(position, removed, after, position, added);
    return applied == after ? std::string() : "change does not turn the text before into the text after";
}

std::string ApplyToBoth(const Edit& edit, TextBuffer& buffer, TextModel& model)
{
    const std::u16string before = model.Text();
    std::optional<TextBuffer::Change> change;
    bool done = true;
    bool modelDone = true;
    std::optional<TextBuffer::Change> next;
    switch (edit.kind) {
    case Edit::Kind::Replace: {
        const std::size_t to = std::min(edit.to, before.size());
        const std::size_t from = std::min(edit.from, to);
        done = buffer.Replace(static_cast<TextBuffer::Pos>(from), static_cast<TextBuffer::Pos>(to), edit.text,
                              edit.typing ? TextBuffer::EditKind::Typing : TextBuffer::EditKind::Other);
        modelDone = model.Replace(from, to, edit.text, edit.typing);
        break;
    }
    case Edit::Kind::Undo:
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
    }
    if (done != modelDone)
        return done ? "did an edit the model did not" : "did not do an edit the model did";
    if (buffer.CanUndo() != model.CanUndo() || buffer.CanRedo() != model.CanRedo())
        return "CanUndo or CanRedo differs";
    // What was foretold is what was done.
    if (next.has_value() != change.has_value() ||
        (next && (next->position != change->position || next->removed != change->removed || next->added != change->added)))
        return "NextUndo or NextRedo differs from the step done";
    if (change) {
        if (std::string mismatch = ChangeMismatch(before, model.Text(), *change); !mismatch.empty())
            return mismatch;
    }
    return Differences(buffer, model);
}
