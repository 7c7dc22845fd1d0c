#include "editor/view/TextEditor.h"

#include "editor/view/InputContextCaret.h"
#include "qtsupport/QStringUnits.h"
#include "editor/view/TextSlice.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QTextCharFormat>

#include <algorithm>
#include <utility>

namespace {

// How much of the caret's line the input method sees around the caret.
constexpr TextBuffer::Pos kSurroundingReach = 500;

} // namespace

void TextEditor::clearPreedit()
{
    endReadingGroup();
    if (m_preedit.isEmpty())
        return;
    WipeString(m_preedit);
    m_preeditCursor = 0;
    m_layouts.SetPreedit(m_caret, QString(), {});
    updateCaretLine();
}

void TextEditor::landReading()
{
    if (m_preedit.isEmpty()) {
        endReadingGroup();
        return;
    }
    m_staleCommit.CommitRequested(m_preedit);
    QGuiApplication::inputMethod()->commit();
    // Fcitx 5's Qt client (before 5.1) lands nothing on commit, only on a reset, which also
    // makes its engine drop the reading instead of going on with it at the new place.
    if (!m_preedit.isEmpty())
        QGuiApplication::inputMethod()->reset();
    if (m_preedit.isEmpty())
        return;
    // Landed here as its commit would be; a commit of it that comes later only repeats it.
    QString reading = std::exchange(m_preedit, QString());
    m_preeditCursor = 0;
    m_layouts.SetPreedit(m_caret, QString(), {});
    replaceRange(m_caret, m_caret, Utf16View(reading));
    WipeString(reading);
    m_staleCommit.RequestLandedByField();
    endReadingGroup();
}

void TextEditor::inputMethodEvent(QInputMethodEvent* event)
{
    event->accept();
    if (m_staleCommit.IsStale(*event, m_preedit)) {
        clearPreedit();
        return;
    }
    const Pos windowStart = surroundingWindow().first;
    const QString commit = event->commitString();
    const QString preedit = event->preeditString();
    // Text the input method takes away to show it as a reading (a reconversion) is the start of
    // the reading's edits: with what lands they are one edit, and none when the same text lands
    // (the reconversion cancelled).
    const bool takesTextForReading = commit.isEmpty() && event->replacementLength() != 0;
    if (takesTextForReading)
        beginReadingGroup();
    if (!commit.isEmpty() || event->replacementLength() != 0) {
        Pos from = selectionStart();
        Pos to = selectionEnd();
        if (event->replacementLength() != 0 || event->replacementStart() != 0) {
            from = m_caret + event->replacementStart();
            to = from + event->replacementLength();
        }
        // Clears the preedit first so the caret line is laid out without it.
        m_layouts.SetPreedit(m_caret, QString(), {});
        // Each commit is an undo step of its own, as the toolkit's fields have it.
        replaceRange(from, to, Utf16View(commit));
    }

    // A reading that starts over a selection replaces it (a reconversion, or typing over it):
    // the selection goes as the reading appears, and until the reading goes its edits are one
    // group. An input method that cancels a reconversion commits the original back, which
    // leaves no undo step and no change.
    if (!preedit.isEmpty() && m_preedit.isEmpty() && selectionStart() != selectionEnd()) {
        beginReadingGroup();
        replaceRange(selectionStart(), selectionEnd(), {});
    }
    QList<QTextLayout::FormatRange> formats;
    m_preeditCursor = static_cast<int>(preedit.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            m_preeditCursor = std::clamp(attribute.start, 0, static_cast<int>(preedit.size()));
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid())
                formats.append({attribute.start, attribute.length, format});
        } else if (attribute.type == QInputMethodEvent::Selection && preedit.isEmpty()) {
            // Positions count within the surrounding text the input method was given.
            selectRange(clampPos(windowStart + attribute.start),
                        clampPos(windowStart + attribute.start + attribute.length));
        }
    }
    // Applied even when the reading is the same: a conversion changes only its formats.
    if (!preedit.isEmpty() || !m_preedit.isEmpty()) {
        WipeString(m_preedit);
        m_preedit = preedit;
        m_layouts.SetPreedit(m_caret, m_preedit, formats);
        // A scroll the reading needs moves what is drawn; the reading is drawn again on the
        // caret's line alone.
        ensureCaretVisible();
        updateCaretLine();
    }
    // Text taken for a reading waits for the reading to come.
    if (m_preedit.isEmpty() && !takesTextForReading)
        endReadingGroup();
    updateMicroFocus();
}

void TextEditor::beginReadingGroup()
{
    if (m_readingGroupOpen)
        return;
    m_readingGroupOpen = true;
    beginEditGroup();
}

void TextEditor::endReadingGroup()
{
    if (!m_readingGroupOpen)
        return;
    m_readingGroupOpen = false;
    endEditGroup();
}

std::pair<TextEditor::Pos, TextEditor::Pos> TextEditor::surroundingWindow() const
{
    const TextBuffer::Line line = m_buffer.LineOf(m_caret);
    return {std::max(m_buffer.LineStart(line), m_caret - kSurroundingReach),
            std::min(m_buffer.LineEnd(line), m_caret + kSurroundingReach)};
}

QVariant TextEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const auto [from, to] = surroundingWindow();
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImHints: return static_cast<int>(inputMethodHints());
    case Qt::ImCursorRectangle: return view::CaretForInputContext(characterRect(m_caret), *this);
    case Qt::ImAnchorRectangle: return characterRect(m_anchor);
    case Qt::ImFont: return font();
    case Qt::ImCursorPosition: return static_cast<int>(m_caret - from);
    case Qt::ImAnchorPosition: return static_cast<int>(std::clamp(m_anchor, from, to) - from);
    case Qt::ImAbsolutePosition: return static_cast<qlonglong>(m_caret);
    case Qt::ImSurroundingText: return view::TextSlice(m_buffer, from, to);
    case Qt::ImTextBeforeCursor: return view::TextSlice(m_buffer, from, m_caret);
    case Qt::ImTextAfterCursor: return view::TextSlice(m_buffer, m_caret, to);
    case Qt::ImCurrentSelection: {
        // Clipped like the surrounding text: a selection of the whole note is not copied.
        const Pos start = std::clamp(selectionStart(), from, to);
        return view::TextSlice(m_buffer, start, std::clamp(selectionEnd(), start, to));
    }
    case Qt::ImMaximumTextLength: return QVariant();
    case Qt::ImReadOnly: return false;
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}
