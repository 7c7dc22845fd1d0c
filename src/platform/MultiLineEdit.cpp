#include "platform/MultiLineEdit.h"

#include "platform/DroppedFile.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString FirstLineBreak(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n')
            return QStringLiteral("\n");
        if (text[i] == u'\r')
            return i + 1 < text.size() && text[i + 1] == u'\n' ? kCrLf : QStringLiteral("\r");
    }
    return kCrLf;
}

} // namespace

CMultiLineEdit::CMultiLineEdit(QWidget* parent)
    : QPlainTextEdit(parent), m_lineBreak(kCrLf)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(document(), &QTextDocument::contentsChange, this, &CMultiLineEdit::OnContentsChange);
}

void CMultiLineEdit::SetText(const QString& text)
{
    m_lineBreak = FirstLineBreak(text);
    m_settingText = true;
    setPlainText(text);
    m_settingText = false;
}

QString CMultiLineEdit::GetText() const
{
    // Block by block into one buffer of the final size: a copy of the raw text with its
    // separators replaced afterwards would touch the whole text twice more.
    QString text;
    text.reserve(GetTextLength());
    const QTextBlock first = document()->begin();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (block != first)
            text += m_lineBreak;
        text += block.text();
    }
    return text;
}

int CMultiLineEdit::GetTextLength() const
{
    const QTextDocument* doc = document();
    const int breaks = doc->blockCount() - 1;
    // characterCount() holds one separator per block, the last block's included.
    const int characters = doc->characterCount() - 1 - breaks;
    return characters + breaks * static_cast<int>(m_lineBreak.size());
}

void CMultiLineEdit::SetSel(int start, int end)
{
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void CMultiLineEdit::ScrollCaret()
{
    ensureCursorVisible();
}

void CMultiLineEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        emit closeRequested();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Every Enter starts a new line; Shift+Enter would otherwise insert U+2028.
        if (!isReadOnly()) {
            textCursor().insertBlock();
            ensureCursorVisible();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CMultiLineEdit::resizeEvent(QResizeEvent* event)
{
    // Lines never wrap here, so a new width changes none of them; told of it, the base class
    // would lay out every line again and keep a layout object for each, even off screen.
    QResizeEvent sameWidth(event->size(), QSize(event->size().width(), event->oldSize().height()));
    QPlainTextEdit::resizeEvent(&sameWidth);
}

void CMultiLineEdit::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        AnswerFileDrag(event);
    else
        QPlainTextEdit::dragEnterEvent(event);
}

void CMultiLineEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        AnswerFileDrag(event);
    else
        QPlainTextEdit::dragMoveEvent(event);
}

void CMultiLineEdit::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    // A file manager's URL list comes with the paths as plain text too; they are never typed in.
    AnswerFileDrag(event);
    const QString path = SingleDroppedLocalFile(event->mimeData());
    if (!path.isEmpty())
        emit fileDropped(path);
}

void CMultiLineEdit::OnContentsChange(int /*position*/, int removed, int added)
{
    if (!m_settingText && (removed != 0 || added != 0))
        emit changed();
}
