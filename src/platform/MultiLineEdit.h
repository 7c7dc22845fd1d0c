#pragma once

#include <QPlainTextEdit>
#include <QString>

// The multi-line edit field. It keeps the text's own line break: a text put in with CR LF,
// LF or CR breaks reads back with that break at every line break, and Enter inserts it.
// Only the user's edits raise changed(); text put in as a whole does not.
class CMultiLineEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CMultiLineEdit(QWidget* parent = nullptr);

    // Replaces the whole text without a change notification and clears the undo history.
    void SetText(const QString& text);
    // The whole text, with the document's line break at each break.
    QString GetText() const;
    // Length of GetText() in UTF-16 code units, without building it.
    int GetTextLength() const;
    // The break that Enter inserts and GetText() writes: the first break of the text last
    // set, or CR LF when it had none.
    QString LineBreak() const { return m_lineBreak; }

    void SetSel(int start, int end);
    void ScrollCaret();

signals:
    // The user changed the text (typing, deleting, cut, paste, undo).
    void changed();
    // Escape was typed: the window is asked to close.
    void closeRequested();
    // A drop whose URL list (text/uri-list) names exactly one local file: its path, and the
    // field inserts nothing. A URL list of several URLs or of a non-local one is refused and
    // inserts nothing. Drops without a URL list (plain text) insert as usual.
    void fileDropped(const QString& localPath);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnContentsChange(int position, int removed, int added);

    QString m_lineBreak;
    bool m_settingText = false;
};
