#include <cstddef>
#include <cstdint>

#include <QApplication>
#include <QKeyEvent>
#include <QTextDocument>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzText.h"
#include "platform/MultiLineEdit.h"

namespace {

QString TakeText(FuzzedDataProvider& provider, std::size_t maxUnits)
{
    const std::string bytes = provider.ConsumeRandomLengthString(2 * maxUnits);
    const std::u16string units = ToCodeUnits({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

// Qt's document also starts a block at U+2029 and at its frame marks U+FDD0 and U+FDD1,
// so the field gives these back as line breaks.
bool IsBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

// Every break of the text (CR LF or a single break character) written as lineBreak.
QString WithBreaks(const QString& text, const QString& lineBreak)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsBreak(text[i])) {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += lineBreak;
        } else {
            out += text[i];
        }
    }
    return out;
}

void Select(CMultiLineEdit& edit, FuzzedDataProvider& provider)
{
    const int last = edit.document()->characterCount() - 1;
    const int start = provider.ConsumeIntegralInRange(0, last);
    edit.SetSel(start, provider.ConsumeIntegralInRange(0, last));
}

void PressKey(CMultiLineEdit& edit, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&edit, &event);
}

void Edit(CMultiLineEdit& edit, FuzzedDataProvider& provider)
{
    Select(edit, provider);
    switch (provider.ConsumeIntegralInRange(0, 6)) {
    case 0: edit.insertPlainText(TakeText(provider, 8)); break;
    case 1: PressKey(edit, Qt::Key_Return); break;
    case 2: PressKey(edit, Qt::Key_Return, Qt::ShiftModifier); break;
    case 3: PressKey(edit, Qt::Key_Backspace); break;
    case 4: PressKey(edit, Qt::Key_Delete); break;
    case 5: edit.undo(); break;
    case 6: edit.redo(); break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit Qt's own statics are already gone.
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    CMultiLineEdit edit;
    int changes = 0;
    QObject::connect(&edit, &CMultiLineEdit::changed, [&changes] { ++changes; });

    const QString text = TakeText(provider, 256);
    edit.SetText(text);
    Require(changes == 0, "text put in as a whole is no change");
    Require(edit.GetText() == WithBreaks(text, edit.LineBreak()), "the text reads back with its own break");

    while (provider.remaining_bytes() > 0) {
        const QString before = edit.GetText();
        Edit(edit, provider);
        const QString after = edit.GetText();
        Require(after.size() == edit.GetTextLength(), "the length is that of the text");
        Require(after == WithBreaks(after, edit.LineBreak()), "every break is the document's break");
        Require(after == before || changes > 0, "an edit that changes the text is reported");
        changes = 0;
    }

    // Saving and opening again keeps the text.
    const QString saved = edit.GetText();
    edit.SetText(saved);
    Require(edit.GetText() == saved, "the text read back is the text put in");
    return 0;
}
