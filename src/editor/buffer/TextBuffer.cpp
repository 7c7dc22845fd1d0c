#include "TextBuffer.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "EditHistory.h"
#include "GapBuffer.h"
#include "LineIndex.h"

struct TextBuffer::Impl {
    GapBuffer text;
    LineIndex lines;
    EditHistory history;
    Pos longestLine = 0;
    std::function<void(const EditedLines&)> listener;

    void Reset(std::u16string&& newText)
    {
        const auto oldLength = static_cast<Pos>(text.Length());
        const auto oldLines = static_cast<Line>(lines.Count());
        history.Clear();
        lines.Clear();
        text.Adopt(std::move(newText));
        longestLine = static_cast<Pos>(lines.Build(text.Whole()));
        const auto newLines = static_cast<Line>(lines.Count());
        Report({0, newLines - 1, newLines - oldLines, {0, oldLength, static_cast<Pos>(text.Length())}});
    }

    void Report(const EditedLines& edited) const
    {
        if (listener)
            listener(edited);
    }

    Pos LineEnd(Line line) const
    {
        if (line + 1 >= static_cast<Line>(lines.Count()))
            return static_cast<Pos>(text.Length());
        const std::size_t next = lines.Start(static_cast<std::size_t>(line) + 1);
        const bool crLf = next >= 2 && text.At(next - 1) == u'\n' && text.At(next - 2) == u'\r';
        return static_cast<Pos>(next - (crLf ? 2 : 1));
    }

    // Applies an edit to the text and the line index, and raises the longest line by the lines
    // the edit touched.
    void Apply(std::size_t from, std::size_t to, std::u16string_view added)
    {
        const std::size_t linesBefore = lines.Count();
        text.Replace(from, to, added);
        lines.Update(text, from, to - from, added);
        const std::size_t first = lines.LineOf(from);
        const std::size_t last = lines.LineOf(from + added.size());
        for (std::size_t line = first; line <= last; ++line)
            longestLine = std::max(longestLine, LineEnd(static_cast<Line>(line)) - static_cast<Pos>(lines.Start(line)));
        Report({static_cast<Line>(first),
                static_cast<Line>(last),
                static_cast<Line>(lines.Count()) - static_cast<Line>(linesBefore),
                {static_cast<Pos>(from), static_cast<Pos>(to - from), static_cast<Pos>(added.size())}});
    }

    void UndoStep(const EditHistory::Step& step)
    {
        for (auto part = step.parts.rbegin(); part != step.parts.rend(); ++part)
            Apply(part->position, part->position + part->added.size(), part->removed.view());
    }

    void RedoStep(const EditHistory::Step& step)
    {
        for (const EditHistory::Part& part : step.parts)
            Apply(part.position, part.position + part.removed.size(), part.added.view());
    }

    static Change ToChange(const EditHistory::Span& span)
    {
        return {static_cast<Pos>(span.position), static_cast<Pos>(span.removed), static_cast<Pos>(span.added)};
    }

    SecretText CopyOut(std::size_t from, std::size_t to) const
    {
        std::u16string units;
        units.resize(to - from);
        text.Copy(from, to, units.data());
        return SecretText(std::move(units));
    }
};

TextBuffer::TextBuffer() : m_impl(std::make_unique<Impl>())
{
    m_impl->Reset({});
}

TextBuffer::~TextBuffer() = default;

void TextBuffer::Adopt(std::u16string&& text)
{
    m_impl->Reset(std::move(text));
}

void TextBuffer::Assign(std::u16string_view text)
{
    m_impl->Reset(std::u16string(text));
}

TextBuffer::Pos TextBuffer::Length() const
{
    return static_cast<Pos>(m_impl->text.Length());
}

char16_t TextBuffer::At(Pos pos) const
{
    assert(pos >= 0 && pos < Length());
    return m_impl->text.At(static_cast<std::size_t>(pos));
}

void TextBuffer::Copy(Pos from, Pos to, char16_t* out) const
{
    assert(0 <= from && from <= to && to <= Length());
    m_impl->text.Copy(static_cast<std::size_t>(from), static_cast<std::size_t>(to), out);
}

std::u16string TextBuffer::Text(Pos from, Pos to) const
{
    std::u16string out(static_cast<std::size_t>(to - from), u'\0');
    Copy(from, to, out.data());
    return out;
}

std::array<std::u16string_view, 2> TextBuffer::Pieces() const
{
    return {m_impl->text.BeforeGap(), m_impl->text.AfterGap()};
}

TextBuffer::Line TextBuffer::LineCount() const
{
    return static_cast<Line>(m_impl->lines.Count());
}

TextBuffer::Pos TextBuffer::LineStart(Line line) const
{
    assert(line >= 0 && line < LineCount());
    return static_cast<Pos>(m_impl->lines.Start(static_cast<std::size_t>(line)));
}

TextBuffer::Pos TextBuffer::LineEnd(Line line) const
{
    assert(line >= 0 && line < LineCount());
    return m_impl->LineEnd(line);
}

TextBuffer::Line TextBuffer::LineOf(Pos pos) const
{
    assert(pos >= 0 && pos <= Length());
    return static_cast<Line>(m_impl->lines.LineOf(static_cast<std::size_t>(pos)));
}

TextBuffer::Pos TextBuffer::LongestLineLength() const
{
    return m_impl->longestLine;
}

bool TextBuffer::Replace(Pos from, Pos to, std::u16string_view text, EditKind kind)
{
    assert(0 <= from && from <= to && to <= Length());
    const auto start = static_cast<std::size_t>(from);
    const auto end = static_cast<std::size_t>(to);
    if (end - start == text.size() && m_impl->text.Holds(start, text))
        return false;
    SecretText removed = m_impl->CopyOut(start, end);
    m_impl->Apply(start, end, text);
    m_impl->history.Record(start, std::move(removed), text, kind);
    return true;
}

bool TextBuffer::CanUndo() const
{
    return m_impl->history.CanUndo();
}

bool TextBuffer::CanRedo() const
{
    return m_impl->history.CanRedo();
}

std::optional<TextBuffer::Change> TextBuffer::Undo()
{
    if (!CanUndo())
        return std::nullopt;
    const EditHistory::Step& step = m_impl->history.NextUndo();
    const Change change = Impl::ToChange(EditHistory::UndoSpan(step));
    m_impl->UndoStep(step);
    m_impl->history.Undone();
    return change;
}

std::optional<TextBuffer::Change> TextBuffer::Redo()
{
    if (!CanRedo())
        return std::nullopt;
    const EditHistory::Step& step = m_impl->history.NextRedo();
    const Change change = Impl::ToChange(EditHistory::RedoSpan(step));
    m_impl->RedoStep(step);
    m_impl->history.Redone();
    return change;
}

std::optional<TextBuffer::Change> TextBuffer::NextUndo() const
{
    if (!CanUndo())
        return std::nullopt;
    return Impl::ToChange(EditHistory::UndoSpan(m_impl->history.NextUndo()));
}

std::optional<TextBuffer::Change> TextBuffer::NextRedo() const
{
    if (!CanRedo())
        return std::nullopt;
    return Impl::ToChange(EditHistory::RedoSpan(m_impl->history.NextRedo()));
}

void TextBuffer::BeginGroup()
{
    m_impl->history.BeginGroup();
}

bool TextBuffer::EndGroup()
{
    return m_impl->history.EndGroup();
}

void TextBuffer::CloseUndoStep()
{
    m_impl->history.CloseStep();
}

void TextBuffer::SetEditListener(std::function<void(const EditedLines&)> listener)
{
    m_impl->listener = std::move(listener);
}
