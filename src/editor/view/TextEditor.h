#pragma once

#include "editor/buffer/TextBuffer.h"
#include "editor/view/DeferredWork.h"
#include "editor/view/LineLayouts.h"
#include "editor/view/SidewaysSteps.h"
#include "editor/view/StaleCommitFilter.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QInputMethodEvent>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

class QMimeData;

// The multi-line edit field: a text view of its own over a TextBuffer, so that the text comes
// back exactly as it was put in (every kind of line break, U+0000, a leading U+FEFF), long
// notes and long lines stay fast, and the buffers holding the text are wiped. Lines never
// wrap; both scroll bars are always shown. Enter inserts the text's first line break. Only
// the user's edits raise changed(); text put in as a whole does not.
class TextEditor : public QAbstractScrollArea {
    Q_OBJECT
public:
    using Pos = TextBuffer::Pos;

signals:
    // The user changed the text (typing, deleting, cut, paste, undo).
    void changed();
    // Escape was typed: the window is asked to close.
    void closeRequested();
    // A drop whose URL list (text/uri-list) names exactly one local file: its path, and the
    // field inserts nothing. A URL list of several URLs or of a non-local one is refused and
    // inserts nothing. Drops without a URL list (plain text) insert as usual.
    void fileDropped(const QString& localPath);

    // TextEditor.cpp: the text, the selection, edits and their undo history, the clipboard,
    // focus and the timers.
public:
    explicit TextEditor(QWidget* parent = nullptr);
    ~TextEditor() override;

    // Replace the whole text without a change notification and clear the undo history. The
    // string overload takes the text over without copying it.
    void setText(const QString& text);
    void setText(std::u16string&& text);
    // The whole text, exactly as held, built in one pass.
    QString text() const;
    // Length of the text in UTF-16 code units, without building it.
    int textLength() const;
    // The break that Enter inserts: the first break of the text, or CR LF when it has none.
    QString lineBreak() const { return m_lineBreak; }

    void setSelection(Pos start, Pos end);
    // The selection as anchor and caret, and as an ordered range.
    Pos anchor() const { return m_anchor; }
    Pos caret() const { return m_caret; }
    Pos selectionStart() const { return std::min(m_anchor, m_caret); }
    Pos selectionEnd() const { return std::max(m_anchor, m_caret); }
    // Replaces the selection with text as a user's edit (with a change notification).
    void replaceSelection(const QString& text);

    void undo();
    void redo();
    void cut();
    void copy() const;
    void paste();
    void selectAll();
    // While the text is a secret (an encrypted note), what is copied or selected carries the
    // hint that asks clipboard managers to keep no history of it.
    void setCopiesSecret(bool secret) { m_copiesSecret = secret; }

    const TextBuffer& buffer() const { return m_buffer; }
    // Replaces [from, to) as a user's edit: caret after the new text, notifications sent.
    bool replaceRange(Pos from, Pos to, std::u16string_view text,
                      TextBuffer::EditKind kind = TextBuffer::EditKind::Other);

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void textReplaced(Pos oldLength);
    // The edits between these are one undo step and one change notice, and none at all when
    // they leave the text as it was. They nest.
    void beginEditGroup();
    void endEditGroup();
    // Moves the caret (and the anchor unless keepAnchor), ends the typing undo step and shows it.
    void moveCaret(Pos pos, bool keepAnchor);
    // The order in which a screen reader hears of a new caret and selection.
    enum class ReportOrder { CaretFirst, SelectionFirst };
    void selectRange(Pos anchor, Pos caret, ReportOrder order = ReportOrder::CaretFirst);
    void afterEdit();
    // Notes the lines an edit changed, with those the selection and caret left, as lines of the
    // text now; afterEdit repaints only them, and what is below only when lines moved.
    void noteEditedLines(const TextBuffer::EditedLines& edited);
    // The units an undo or redo step removes, only while a screen reader listens (it is told
    // what went).
    QString unitsForReader(const std::optional<TextBuffer::Change>& next) const;
    void applyHistoryStep(const std::optional<TextBuffer::Change>& change, QString&& removed);
    void notifyCaretMoved(ReportOrder order = ReportOrder::CaretFirst);
    void notifySelectionChanged();
    // What paste, a middle click and a drop from elsewhere put in: the data's plain text, with
    // each of its line breaks (CR LF, LF, CR) written as the note's own; a note of mixed breaks
    // would count and save them unlike each other.
    QString insertableText(const QMimeData* mime) const;
    // The selection as clipboard data, with the secret hint when the text is a secret.
    QMimeData* selectionData() const;
    // Takes the program's secret copies back from the clipboard and the primary selection, as
    // the field goes with its window.
    static void withdrawSecretCopies();
    Pos clampPos(Pos pos) const;
    void restartBlink();

    // TextEditorKeys.cpp: the keys, and which of them the field keeps from the window.
protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // The editing keys belong to the field even where a shortcut of the window uses them.
    static bool isFieldShortcut(const QKeyEvent* key);
    bool handleEditKey(QKeyEvent* event);
    void deleteToLineEnd();
    bool handleMoveKey(QKeyEvent* event);

    // TextEditorMouse.cpp: clicks, selecting by dragging, the primary selection, drag and drop
    // and the context menu.
protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void startSelectionDrag();
    // After a double or triple click the drag goes on by words or lines.
    enum class DragUnit { Character, Word, Line };
    std::pair<Pos, Pos> lineAt(Pos pos) const;
    void startUnitDrag(DragUnit unit, std::pair<Pos, Pos> range);
    void extendMouseSelection();
    void autoScroll();
    // X11's primary selection: what the mouse selected, pasted elsewhere by a middle click.
    void offerPrimarySelection();
    void pastePrimarySelection(Pos at);

    // TextEditorInputMethod.cpp: the reading an input method shows, and what it is told.
public:
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void clearPreedit();
    // Before the caret moves by the mouse: the reading shown lands where it is, so that it never
    // travels with the caret.
    void landReading();
    // The group of a reading that took the place of text (a selection, or text the input method
    // took away): its edits are one undo step and one change notice, or none.
    void beginReadingGroup();
    void endReadingGroup();
    // The stretch of the caret's line that the input method sees.
    std::pair<Pos, Pos> surroundingWindow() const;

    // TextEditorScrolling.cpp: where lines and characters are on screen, and the scroll bars.
public:
    void ensureCaretVisible();
    // Scrolls so that pos is shown.
    void scrollTo(Pos pos);
    // Where the character at pos is drawn, in widget coordinates (the caret's rectangle when
    // pos is the caret); and the position nearest a point in widget coordinates.
    QRect characterRect(Pos pos) const;
    Pos positionAt(const QPoint& widgetPoint) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Blank pixels around the text.
    static constexpr int kMargin = 4;
    TextBuffer::Line firstVisibleLine() const;
    int visibleLineCount() const;
    int lineTop(TextBuffer::Line line) const;
    qreal contentX(qreal viewportX) const;
    // The sideways offset in pixels, whatever the bar's steps are.
    qreal scrollX() const;
    void setScrollX(qreal x);
    // Fits the scroll bars' ranges to the text, when what they depend on changed since: lines
    // came or went, the field's size or font, or the width of the widest line known.
    void updateScrollRanges();
    // Measures long lines a little at a time, on a zero timer, until their widths are exact.
    void measureLongLines();

    // TextEditorPaint.cpp: drawing, and which lines are drawn again.
protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // These repaint what a line drew below its place too (m_lineOverhang).
    void repaintEditedLines();
    void updateCaretLine();
    void updateLine(TextBuffer::Line line);

    // The state all of the files share.
    TextBuffer m_buffer;
    view::DeferredWork m_deferred;
    // What the scroll ranges were last fitted to.
    struct ScrollFit {
        TextBuffer::Line lines = 0;
        QSize viewport;
        qreal contentWidth = 0;
        int lineSpacing = 0;
        int charWidth = 0;
        bool operator==(const ScrollFit&) const = default;
    };
    std::optional<ScrollFit> m_scrollFit;
    // How far below its place a line was drawn: a fallback font (Greek, Devanagari, Hangul, ...)
    // makes a line and its selection taller than the field's font. Kept until the font changes.
    int m_lineOverhang = 0;
    // A cache: finding where a position is drawn lays its line out.
    mutable view::LineLayouts m_layouts;
    view::SidewaysSteps m_sidewaysSteps;
    view::StaleCommitFilter m_staleCommit;
    QString m_lineBreak;
    Pos m_caret = 0;
    Pos m_anchor = 0;
    qreal m_desiredX = -1; // x kept by Up/Down/PageUp/PageDown across short lines
    QString m_preedit;
    int m_preeditCursor = 0;
    int m_editGroupDepth = 0;
    bool m_readingGroupOpen = false; // until the reading goes
    bool m_caretShown = true;
    QBasicTimer m_blinkTimer;
    QPoint m_pressPoint;
    bool m_pressInSelection = false; // a press in the selection may become a drag of it
    bool m_selectingByMouse = false;
    DragUnit m_dragUnit = DragUnit::Character;
    std::pair<Pos, Pos> m_dragOrigin{0, 0}; // the word or line first selected by the clicks
    QPoint m_dragPoint;                     // where the drag is held, in viewport coordinates
    QBasicTimer m_autoScrollTimer;
    Pos m_dropCaret = -1; // where a drag over the field would drop, or -1
    QBasicTimer m_tripleClickTimer;
    QPoint m_doubleClickPoint;
    std::pair<Pos, Pos> m_reportedSelection{0, 0}; // the selection a screen reader was last told of
    Pos m_reportedCaret = 0;                       // and the caret
    QBasicTimer m_primaryOfferTimer;               // a selection made by keys is offered once it settles
    bool m_copiesSecret = false;
};
