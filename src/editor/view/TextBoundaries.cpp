#include "editor/view/TextBoundaries.h"

#include "qtsupport/QStringUnits.h"
#include "editor/view/TextSlice.h"

#include <QLocale>
#include <QTextLayout>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>
#include <tuple>

namespace view {

namespace {

// Far enough for any real grapheme cluster.
constexpr Pos kReach = 256;
// Long lines are segmented in cells of about these sizes.
constexpr Pos kWordCell = 512;
constexpr Pos kSentenceCell = 4096;
constexpr Pos kLineCell = 4096;
// How far a cell's edge may move on to the next space or comma.
constexpr Pos kEdgeReach = 64;

bool SplitsUnits(const TextBuffer& buffer, Pos pos)
{
    if (pos <= 0 || pos >= buffer.Length())
        return false;
    const char16_t before = buffer.At(pos - 1);
    const char16_t after = buffer.At(pos);
    return (QChar::isHighSurrogate(before) && QChar::isLowSurrogate(after)) || (before == u'\r' && after == u'\n');
}

bool EndsPhrase(char16_t ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\u3000' || ch == u'、' || ch == u'。' || ch == u'，' || ch == u'．';
}

// The cell of [start, end) that holds pos (the last one for pos == end). Cells start every
// `size` units from start; an edge moves on to just past a space or comma within reach, so
// that ordinary text is never cut inside a word, and never splits a pair. Every question about
// any position of a cell sees the same cell, so their answers fit together.
std::pair<Pos, Pos> CellAt(const TextBuffer& buffer, Pos pos, Pos start, Pos end, Pos size)
{
    const auto edge = [&](Pos cell) {
        const Pos at = start + cell * size;
        if (cell == 0 || at >= end)
            return std::min(at, end);
        for (Pos p = at; p < std::min(end, at + kEdgeReach); ++p) {
            if (EndsPhrase(buffer.At(p)))
                return p + 1;
        }
        return SplitsUnits(buffer, at) ? at + 1 : at;
    };
    Pos cell = (pos - start) / size;
    if (cell > 0 && (pos < edge(cell) || edge(cell) == end))
        --cell;
    return {edge(cell), edge(cell + 1)};
}

// [from, to) of pos's line within reach of pos, never splitting a surrogate pair.
std::pair<Pos, Pos> StretchBounds(const TextBuffer& buffer, Pos pos, Pos reach)
{
    const TextBuffer::Line line = buffer.LineOf(pos);
    Pos from = std::max(buffer.LineStart(line), pos - reach);
    Pos to = std::min(buffer.LineEnd(line), pos + reach);
    if (SplitsUnits(buffer, from))
        --from;
    if (SplitsUnits(buffer, to))
        ++to;
    return {from, to};
}

Pos Move(const TextBuffer& buffer, Pos pos, bool forward, QTextLayout::CursorMode mode)
{
    const TextBuffer::Line line = buffer.LineOf(pos);
    if (forward && pos >= buffer.LineEnd(line))
        return line + 1 < buffer.LineCount() ? buffer.LineStart(line + 1) : pos;
    if (!forward && pos <= buffer.LineStart(line))
        return line > 0 ? buffer.LineEnd(line - 1) : pos;
    const auto [from, to] = StretchBounds(buffer, pos, kReach);
    QString text = TextSlice(buffer, from, to);
    QTextLayout layout(text);
    const int index = static_cast<int>(pos - from);
    const int moved = forward ? layout.nextCursorPosition(index, mode) : layout.previousCursorPosition(index, mode);
    layout.setText(QString());
    WipeString(text);
    // The layout's stops in some scripts fall inside a surrogate pair; the caret never does.
    const Pos stop = from + moved;
    return SplitsUnits(buffer, stop) ? stop + (forward ? 1 : -1) : stop;
}

enum class Rule { Character, Word, Sentence };

// ICU's iterator for the rule, made once per thread for the user's locale; null if ICU has none.
icu::BreakIterator* Iterator(Rule rule)
{
    thread_local std::unique_ptr<icu::BreakIterator> iterators[3];
    std::unique_ptr<icu::BreakIterator>& slot = iterators[static_cast<int>(rule)];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale locale(QLocale::system().name().toLatin1().constData());
        switch (rule) {
        case Rule::Character: slot.reset(icu::BreakIterator::createCharacterInstance(locale, status)); break;
        case Rule::Word: slot.reset(icu::BreakIterator::createWordInstance(locale, status)); break;
        case Rule::Sentence: slot.reset(icu::BreakIterator::createSentenceInstance(locale, status)); break;
        }
        if (U_FAILURE(status))
            slot.reset();
    }
    return slot.get();
}

// The boundaries of a rule over the cell of pos's line that holds pos, in positions of the
// whole text. The cell's ends are boundaries too. Its copy of the text is wiped when done.
class Segments {
public:
    Segments(const TextBuffer& buffer, Pos pos, Rule rule) : m_iterator(Iterator(rule))
    {
        const TextBuffer::Line line = buffer.LineOf(pos);
        std::tie(m_from, m_to) = CellAt(buffer, pos, buffer.LineStart(line), buffer.LineEnd(line),
                                        rule == Rule::Sentence ? kSentenceCell : kWordCell);
        m_text = TextSlice(buffer, m_from, m_to);
        UErrorCode status = U_ZERO_ERROR;
        m_utext = utext_openUChars(nullptr, Units(), m_text.size(), &status);
        if (m_iterator != nullptr && U_SUCCESS(status))
            m_iterator->setText(m_utext, status);
        if (U_FAILURE(status))
            m_iterator = nullptr;
    }
    ~Segments()
    {
        if (m_iterator != nullptr) {
            // Leaves the shared iterator pointing at nothing of ours.
            static const char16_t nothing = 0;
            UErrorCode status = U_ZERO_ERROR;
            UText* empty = utext_openUChars(nullptr, &nothing, 0, &status);
            m_iterator->setText(empty, status);
            utext_close(empty);
        }
        utext_close(m_utext);
        WipeString(m_text);
    }
    Segments(const Segments&) = delete;
    Segments& operator=(const Segments&) = delete;

    Pos from() const { return m_from; }
    Pos to() const { return m_to; }

    // The first boundary after pos, or to(); the last one before pos, or from().
    Pos Following(Pos pos) const
    {
        if (m_iterator == nullptr || pos >= m_to)
            return m_to;
        const int32_t next = m_iterator->following(static_cast<int32_t>(pos - m_from));
        return next == icu::BreakIterator::DONE ? m_to : m_from + next;
    }
    Pos Preceding(Pos pos) const
    {
        if (m_iterator == nullptr || pos <= m_from)
            return m_from;
        const int32_t previous = m_iterator->preceding(static_cast<int32_t>(pos - m_from));
        return previous == icu::BreakIterator::DONE ? m_from : m_from + previous;
    }
    // The segment holding pos; at the cell's end the last one.
    std::pair<Pos, Pos> At(Pos pos) const
    {
        if (m_from == m_to)
            return {pos, pos};
        // From the end back: ICU reads an offset inside a surrogate pair as the pair's start.
        const Pos end = Following(std::clamp(pos, m_from, m_to - 1));
        return {Preceding(end), end};
    }
    bool SpaceAt(Pos pos) const { return pos < m_to && u_isUWhiteSpace(m_text.at(pos - m_from).unicode()); }

private:
    const UChar* Units() const { return reinterpret_cast<const UChar*>(m_text.utf16()); }

    icu::BreakIterator* m_iterator;
    Pos m_from = 0;
    Pos m_to = 0;
    QString m_text;
    UText* m_utext = nullptr;
};

char32_t CodePointAt(const TextBuffer& buffer, Pos pos, Pos end)
{
    const char16_t unit = buffer.At(pos);
    if (QChar::isHighSurrogate(unit) && pos + 1 < end && QChar::isLowSurrogate(buffer.At(pos + 1)))
        return QChar::surrogateToUcs4(unit, buffer.At(pos + 1));
    return unit;
}

// Whether [from, to) holds a code point that makes its cluster one symbol.
bool IsSymbolCluster(const TextBuffer& buffer, Pos from, Pos to)
{
    for (Pos pos = from; pos < to;) {
        const char32_t c = CodePointAt(buffer, pos, to);
        if (u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC) || u_hasBinaryProperty(c, UCHAR_REGIONAL_INDICATOR)
            || u_hasBinaryProperty(c, UCHAR_VARIATION_SELECTOR) || c == 0x20E3 /* combining enclosing keycap */)
            return true;
        pos += c > 0xFFFF ? 2 : 1;
    }
    return false;
}

std::pair<Pos, Pos> LineBreakAfter(const TextBuffer& buffer, TextBuffer::Line line)
{
    return {buffer.LineEnd(line), buffer.LineStart(line + 1)};
}

} // namespace

Pos NextGrapheme(const TextBuffer& buffer, Pos pos)
{
    return Move(buffer, pos, true, QTextLayout::SkipCharacters);
}
Pos PreviousGrapheme(const TextBuffer& buffer, Pos pos)
{
    return Move(buffer, pos, false, QTextLayout::SkipCharacters);
}

Pos BackspaceStart(const TextBuffer& buffer, Pos pos)
{
    const Pos cluster = PreviousGrapheme(buffer, pos);
    if (pos - cluster < 2 || buffer.LineOf(cluster) != buffer.LineOf(pos) || IsSymbolCluster(buffer, cluster, pos))
        return cluster;
    const bool pair = QChar::isLowSurrogate(buffer.At(pos - 1)) && pos - 2 >= cluster
        && QChar::isHighSurrogate(buffer.At(pos - 2));
    return pos - (pair ? 2 : 1);
}

Pos NextWordStart(const TextBuffer& buffer, Pos pos)
{
    const TextBuffer::Line line = buffer.LineOf(pos);
    if (pos >= buffer.LineEnd(line))
        return line + 1 < buffer.LineCount() ? buffer.LineStart(line + 1) : pos;
    const Segments words(buffer, pos, Rule::Word);
    Pos next = words.Following(pos);
    while (next < words.to() && words.SpaceAt(next))
        next = words.Following(next);
    return next;
}

Pos PreviousWordStart(const TextBuffer& buffer, Pos pos)
{
    const TextBuffer::Line line = buffer.LineOf(pos);
    if (pos <= buffer.LineStart(line))
        return line > 0 ? buffer.LineEnd(line - 1) : pos;
    // The cell before pos: pos may be where one starts.
    const Segments words(buffer, pos - 1, Rule::Word);
    Pos previous = words.Preceding(pos);
    while (previous > words.from() && words.SpaceAt(previous))
        previous = words.Preceding(previous);
    return previous;
}

std::pair<Pos, Pos> WordAt(const TextBuffer& buffer, Pos pos)
{
    return Segments(buffer, pos, Rule::Word).At(pos);
}

std::pair<Pos, Pos> UnitAt(const TextBuffer& buffer, Pos pos, TextUnit unit)
{
    pos = std::clamp<Pos>(pos, 0, buffer.Length());
    const TextBuffer::Line line = buffer.LineOf(pos);
    if (unit == TextUnit::Line) {
        const Pos end = line + 1 < buffer.LineCount() ? buffer.LineStart(line + 1) : buffer.Length();
        return CellAt(buffer, pos, buffer.LineStart(line), end, kLineCell);
    }
    if (pos >= buffer.LineEnd(line))
        return line + 1 < buffer.LineCount() ? LineBreakAfter(buffer, line) : std::pair{pos, pos};
    switch (unit) {
    // The reader's characters are ICU's grapheme clusters: the layout's caret stops in some
    // scripts depend on where it starts.
    case TextUnit::Character: return Segments(buffer, pos, Rule::Character).At(pos);
    case TextUnit::Word: return WordAt(buffer, pos);
    default: return Segments(buffer, pos, Rule::Sentence).At(pos);
    }
}

std::pair<Pos, Pos> UnitBefore(const TextBuffer& buffer, Pos pos, TextUnit unit)
{
    const Pos start = UnitAt(buffer, pos, unit).first;
    return start > 0 ? UnitAt(buffer, start - 1, unit) : std::pair{start, start};
}

std::pair<Pos, Pos> UnitAfter(const TextBuffer& buffer, Pos pos, TextUnit unit)
{
    const Pos end = UnitAt(buffer, pos, unit).second;
    return end < buffer.Length() ? UnitAt(buffer, end, unit) : std::pair{end, end};
}

} // namespace view
