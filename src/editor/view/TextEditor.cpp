#include "editor/view/TextEditor.h"

#include "editor/view/TextEditorAccessible.h"
#include "qtsupport/QStringUnits.h"
#include "editor/view/TextSlice.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Stands for units a screen reader is not told.
QString Placeholders(TextBuffer::Pos count)
{
    return QString(static_cast<qsizetype>(count), QChar(QChar::ObjectReplacementCharacter));
}

QString FirstLineBreak(const TextBuffer& buffer)
{
    return buffer.LineCount() < 2 ? kCrLf : view::TextSlice(buffer, buffer.LineEnd(0), buffer.LineStart(1));
}

} // namespace

TextEditor::TextEditor(QWidget* parent) : QAbstractScrollArea(parent), m_layouts(m_buffer), m_lineBreak(kCrLf)
{
    InstallTextEditorAccessibility();
    m_buffer.SetEditListener([this](const TextBuffer::EditedLines& edited) {
        m_layouts.Follow(edited);
        noteEditedLines(edited);
    });
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhMultiLine);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    m_layouts.SetFont(font());
    updateScrollRanges();
}

TextEditor::~TextEditor()
{
    withdrawSecretCopies();
    m_layouts.SetPreedit(0, QString(), {});
    m_layouts.Clear();
    WipeString(m_preedit);
}

void TextEditor::setText(const QString& text)
{
    clearPreedit();
    const Pos oldLength = m_buffer.Length();
    m_buffer.Assign(Utf16View(text));
    textReplaced(oldLength);
}

void TextEditor::setText(std::u16string&& text)
{
    clearPreedit();
    const Pos oldLength = m_buffer.Length();
    m_buffer.Adopt(std::move(text));
    textReplaced(oldLength);
}

void TextEditor::textReplaced(Pos oldLength)
{
    m_lineBreak = FirstLineBreak(m_buffer);
    m_caret = m_anchor = 0;
    m_desiredX = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollRanges();
    m_deferred.DropLines();
    viewport()->update();
    if (QAccessible::isActive()) {
        // The note that went (another note, or one closed by New) is not broadcast: a reader
        // keeps in step by the number of its units.
        QString newText = text();
        QAccessibleTextUpdateEvent event(this, 0, Placeholders(oldLength), newText);
        QAccessible::updateAccessibility(&event);
        WipeString(newText);
    }
    notifyCaretMoved();
}

QString TextEditor::text() const
{
    return view::TextSlice(m_buffer, 0, m_buffer.Length());
}

int TextEditor::textLength() const
{
    return static_cast<int>(m_buffer.Length());
}

TextEditor::Pos TextEditor::clampPos(Pos pos) const
{
    pos = std::clamp<Pos>(pos, 0, m_buffer.Length());
    // Never between the CR and the LF of one break.
    if (pos > 0 && pos < m_buffer.Length() && m_buffer.At(pos - 1) == u'\r' && m_buffer.At(pos) == u'\n')
        --pos;
    return pos;
}

void TextEditor::setSelection(Pos start, Pos end)
{
    selectRange(clampPos(start), clampPos(end));
    ensureCaretVisible();
}

void TextEditor::selectRange(Pos anchor, Pos caret, ReportOrder order)
{
    const bool moved = caret != m_caret || anchor != m_anchor;
    // Without a selection before or after, only the line the caret left changes besides its new one.
    const bool selectionShown = m_anchor != m_caret || anchor != caret;
    const TextBuffer::Line caretLineBefore = m_buffer.LineOf(m_caret);
    if (caret != m_caret)
        m_buffer.CloseUndoStep();
    m_anchor = anchor;
    m_caret = caret;
    m_desiredX = -1;
    if (moved) {
        notifyCaretMoved(order);
        restartBlink();
        if (selectionShown)
            viewport()->update();
        else
            updateLine(caretLineBefore);
    }
}

void TextEditor::moveCaret(Pos pos, bool keepAnchor)
{
    selectRange(keepAnchor ? m_anchor : pos, pos);
    ensureCaretVisible();
}

void TextEditor::notifyCaretMoved(ReportOrder order)
{
    updateMicroFocus();
    if (!QAccessible::isActive())
        return;
    // As the toolkit's plain-text field tells it: the caret only when it moved, and the
    // selection before it for Select All. A reader answers the first event it hears and judges
    // by the last key it has seen by then: told first of a caret that had not moved, it took
    // Ctrl+A for a plain selection once the key's release had come in.
    if (order == ReportOrder::SelectionFirst)
        notifySelectionChanged();
    if (m_caret != m_reportedCaret) {
        QAccessibleTextCursorEvent cursor(this, static_cast<int>(m_caret));
        QAccessible::updateAccessibility(&cursor);
    }
    m_reportedCaret = m_caret;
    if (order == ReportOrder::CaretFirst)
        notifySelectionChanged();
}

void TextEditor::notifySelectionChanged()
{
    // Told of a selection only when there is one or one went away.
    const std::pair<Pos, Pos> selectionNow{selectionStart(), selectionEnd()};
    if (selectionNow != m_reportedSelection
        && (selectionStart() != selectionEnd() || m_reportedSelection.first != m_reportedSelection.second)) {
        QAccessibleTextSelectionEvent selection(this, static_cast<int>(selectionStart()),
                                                static_cast<int>(selectionEnd()));
        QAccessible::updateAccessibility(&selection);
    }
    m_reportedSelection = selectionNow;
}

void TextEditor::replaceSelection(const QString& text)
{
    replaceRange(selectionStart(), selectionEnd(), Utf16View(text));
}

bool TextEditor::replaceRange(Pos from, Pos to, std::u16string_view text, TextBuffer::EditKind kind)
{
    from = clampPos(from);
    to = clampPos(std::max(from, to));
    // The screen reader is told what went; read only when one listens.
    QString removed;
    if (QAccessible::isActive())
        removed = view::TextSlice(m_buffer, from, to);
    if (!m_buffer.Replace(from, to, text, kind))
        return false;
    m_anchor = m_caret = from + static_cast<Pos>(text.size());
    if (QAccessible::isActive()) {
        QString inserted = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
        if (removed.isEmpty()) {
            QAccessibleTextInsertEvent event(this, static_cast<int>(from), inserted);
            QAccessible::updateAccessibility(&event);
        } else if (inserted.isEmpty()) {
            QAccessibleTextRemoveEvent event(this, static_cast<int>(from), removed);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextUpdateEvent event(this, static_cast<int>(from), removed, inserted);
            QAccessible::updateAccessibility(&event);
        }
        WipeString(removed);
        WipeString(inserted);
    }
    afterEdit();
    return true;
}

void TextEditor::afterEdit()
{
    m_desiredX = -1;
    notifyCaretMoved();
    ensureCaretVisible();
    restartBlink();
    repaintEditedLines();
    if (m_editGroupDepth == 0)
        emit changed();
}

void TextEditor::beginEditGroup()
{
    ++m_editGroupDepth;
    m_buffer.BeginGroup();
}

void TextEditor::endEditGroup()
{
    const bool changedText = m_buffer.EndGroup();
    if (--m_editGroupDepth == 0 && changedText)
        emit changed();
}

void TextEditor::noteEditedLines(const TextBuffer::EditedLines& edited)
{
    // Called while the selection still holds the positions from before the edit.
    const TextBuffer::Change& units = edited.units;
    const auto now = [&](Pos pos) {
        if (pos <= units.position)
            return pos;
        return pos >= units.position + units.removed ? pos + units.added - units.removed : units.position;
    };
    view::DeferredWork::Lines lines{std::min(edited.fromLine, m_buffer.LineOf(now(selectionStart()))),
                                    std::max(edited.toLine, m_buffer.LineOf(now(selectionEnd())))};
    // Lines that moved are drawn again down to the last line there is, or was: below it the
    // field was blank and stays blank.
    const TextBuffer::Line lastLine = m_buffer.LineCount() - 1;
    if (edited.shift != 0)
        lines.to = std::max(lastLine, lastLine - edited.shift);
    m_deferred.NoteLines(lines);
}

void TextEditor::undo()
{
    clearPreedit();
    QString removed = unitsForReader(m_buffer.NextUndo());
    applyHistoryStep(m_buffer.Undo(), std::move(removed));
}

void TextEditor::redo()
{
    clearPreedit();
    QString removed = unitsForReader(m_buffer.NextRedo());
    applyHistoryStep(m_buffer.Redo(), std::move(removed));
}

QString TextEditor::unitsForReader(const std::optional<TextBuffer::Change>& next) const
{
    if (!next || !QAccessible::isActive())
        return {};
    return view::TextSlice(m_buffer, next->position, next->position + next->removed);
}

void TextEditor::applyHistoryStep(const std::optional<TextBuffer::Change>& change, QString&& removed)
{
    const WipedString wipeRemoved(removed);
    if (!change)
        return;
    m_anchor = m_caret = clampPos(change->position + change->added);
    if (QAccessible::isActive()) {
        QString added = view::TextSlice(m_buffer, change->position, change->position + change->added);
        {
            // What went, as typing tells it.
            QAccessibleTextUpdateEvent event(this, static_cast<int>(change->position), removed, added);
            QAccessible::updateAccessibility(&event);
        }
        WipeString(added);
    }
    afterEdit();
}

namespace {

// Asks clipboard managers to keep no history of a copy.
const QString kSecretHint = QStringLiteral("x-kde-passwordManagerHint");
const QByteArray kSecret = QByteArrayLiteral("secret");

} // namespace

QMimeData* TextEditor::selectionData() const
{
    auto* data = new QMimeData;
    data->setText(view::TextSlice(m_buffer, selectionStart(), selectionEnd()));
    if (m_copiesSecret)
        data->setData(kSecretHint, kSecret);
    return data;
}

// On X11 the toolkit hands whatever the program still offers to a clipboard manager as the
// program ends, and managers may keep it whatever the hint says; a secret copy is withdrawn
// first. A copy from a plain note stays for other programs.
void TextEditor::withdrawSecretCopies()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        const bool owned = mode == QClipboard::Clipboard ? clipboard->ownsClipboard() : clipboard->ownsSelection();
        const QMimeData* data = owned ? clipboard->mimeData(mode) : nullptr;
        if (data && data->data(kSecretHint) == kSecret)
            clipboard->clear(mode);
    }
}

void TextEditor::copy() const
{
    if (selectionStart() != selectionEnd())
        QApplication::clipboard()->setMimeData(selectionData());
}

void TextEditor::cut()
{
    if (selectionStart() == selectionEnd())
        return;
    copy();
    replaceRange(selectionStart(), selectionEnd(), {});
}

QString TextEditor::insertableText(const QMimeData* mime) const
{
    if (!mime || !mime->hasText())
        return {};
    const QString inserted = mime->text();
    const auto isBreak = [&inserted](qsizetype i) {
        return inserted[i] == u'\n' || (inserted[i] == u'\r' && (i + 1 == inserted.size() || inserted[i + 1] != u'\n'));
    };
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < inserted.size(); ++i)
        breaks += isBreak(i) ? 1 : 0;
    // Sized once, so that no copy of a secret text is left by a reallocation.
    QString out;
    out.reserve(inserted.size() + breaks * (m_lineBreak.size() - 1));
    for (qsizetype i = 0; i < inserted.size(); ++i) {
        if (isBreak(i))
            out += m_lineBreak;
        else if (inserted[i] != u'\r')
            out += inserted[i];
    }
    return out;
}

void TextEditor::paste()
{
    const QString text = insertableText(QApplication::clipboard()->mimeData());
    if (!text.isEmpty())
        replaceRange(selectionStart(), selectionEnd(), Utf16View(text));
}

void TextEditor::selectAll()
{
    selectRange(0, m_buffer.Length(), ReportOrder::SelectionFirst);
    viewport()->update();
}

void TextEditor::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_layouts.SetFont(font());
        m_lineOverhang = 0;
        updateScrollRanges();
        viewport()->update();
        updateMicroFocus();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}

void TextEditor::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void TextEditor::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The edits of a reading in progress reach the window before a command of it can run.
    endReadingGroup();
    m_blinkTimer.stop();
    viewport()->update();
}

void TextEditor::restartBlink()
{
    m_caretShown = true;
    const int flashTime = QApplication::cursorFlashTime();
    if (hasFocus() && flashTime > 0)
        m_blinkTimer.start(flashTime / 2, this);
    else
        m_blinkTimer.stop();
    updateCaretLine();
}

void TextEditor::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_blinkTimer.timerId()) {
        m_caretShown = !m_caretShown;
        updateCaretLine();
        return;
    }
    if (m_deferred.IsMeasuring(event->timerId())) {
        measureLongLines();
        return;
    }
    if (event->timerId() == m_tripleClickTimer.timerId()) {
        m_tripleClickTimer.stop();
        return;
    }
    if (event->timerId() == m_primaryOfferTimer.timerId()) {
        m_primaryOfferTimer.stop();
        offerPrimarySelection();
        return;
    }
    if (event->timerId() == m_autoScrollTimer.timerId()) {
        autoScroll();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}
