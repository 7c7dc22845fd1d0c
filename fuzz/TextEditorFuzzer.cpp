#include <cstddef>
#include <cstdint>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzText.h"
#include "editor/view/TextEditor.h"

namespace {

// Room for lines well past the field's long-line stretches (4096 units and more).
constexpr std::size_t kMaxTextUnits = 16 * 1024;

QString TakeText(FuzzedDataProvider& provider, std::size_t maxUnits)
{
    const std::string bytes = provider.ConsumeRandomLengthString(2 * maxUnits);
    const std::u16string units = ToCodeUnits({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

void Select(TextEditor& edit, FuzzedDataProvider& provider)
{
    const int last = edit.textLength();
    const int start = provider.ConsumeIntegralInRange(0, last);
    edit.setSelection(start, provider.ConsumeIntegralInRange(0, last));
}

void PressKey(TextEditor& edit, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&edit, &event);
}

void SendInputMethod(TextEditor& edit, const QString& preedit, const QString& commit)
{
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QCoreApplication::sendEvent(&edit, &event);
}

// The text with the selection replaced: what an insertion must give.
QString Replaced(const QString& text, const TextEditor& edit, const QString& inserted)
{
    return text.left(edit.selectionStart()) + inserted + text.mid(edit.selectionEnd());
}

// One edit, checked against what it must do to the text.
void Edit(TextEditor& edit, FuzzedDataProvider& provider)
{
    Select(edit, provider);
    const QString before = edit.text();
    switch (provider.ConsumeIntegralInRange(0, 8)) {
    case 0: {
        const QString text = TakeText(provider, 8);
        const QString expected = Replaced(before, edit, text);
        edit.replaceSelection(text);
        Require(edit.text() == expected, "an insertion puts the text in as it is");
        break;
    }
    case 1:
    case 2: {
        const QString expected = Replaced(before, edit, edit.lineBreak());
        PressKey(edit, Qt::Key_Return, provider.ConsumeBool() ? Qt::ShiftModifier : Qt::NoModifier);
        Require(edit.text() == expected, "Enter inserts the text's first break");
        break;
    }
    case 3:
    case 4: {
        const bool backspace = provider.ConsumeBool();
        const bool selection = edit.selectionStart() != edit.selectionEnd();
        const qsizetype caret = edit.caret();
        PressKey(edit, backspace ? Qt::Key_Backspace : Qt::Key_Delete);
        const QString after = edit.text();
        const qsizetype removed = before.size() - after.size();
        const qsizetype from = selection ? edit.caret() : backspace ? caret - removed : caret;
        Require(removed >= 0 && after == before.left(from) + before.mid(from + removed),
                "a deletion removes one stretch");
        Require(selection || removed > 0 || (backspace ? caret == 0 : caret == before.size()),
                "a deletion removes something");
        break;
    }
    case 5: {
        edit.undo();
        const QString undone = edit.text();
        if (undone == before)
            break; // nothing to undo
        edit.redo();
        Require(edit.text() == before, "redo gives back what undo took");
        edit.undo();
        Require(edit.text() == undone, "undo after redo is the same undo");
        break;
    }
    case 6: {
        const QString reading = TakeText(provider, 4);
        const QString commit = TakeText(provider, 4);
        // A reading takes the place of a selection at once (a reconversion); otherwise it is no
        // text yet, and an empty commit replaces nothing.
        const bool takesSelection = !reading.isEmpty() && edit.selectionStart() != edit.selectionEnd();
        const QString shown = takesSelection ? Replaced(before, edit, {}) : before;
        const QString expected = commit.isEmpty() ? shown : Replaced(before, edit, commit);
        SendInputMethod(edit, reading, {});
        Require(edit.text() == shown, "a reading is no text yet");
        if (provider.ConsumeBool()) {
            SendInputMethod(edit, {}, commit);
            Require(edit.text() == expected, "a commit lands as it is");
        } else {
            // Cancelled, then committed again by the input context as focus leaves.
            SendInputMethod(edit, {}, {});
            SendInputMethod(edit, {}, reading);
            Require(edit.text() == shown, "a cancelled reading never lands");
        }
        break;
    }
    case 7: {
        const QString typed = TakeText(provider, 2);
        PressKey(edit, Qt::Key_unknown, Qt::NoModifier, typed);
        break;
    }
    case 8: {
        const int moves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End};
        const int key = moves[provider.ConsumeIntegralInRange(0, 5)];
        PressKey(edit, key, provider.ConsumeBool() ? Qt::ShiftModifier : Qt::NoModifier);
        Require(edit.text() == before, "moving the caret changes no text");
        Require(edit.caret() >= 0 && edit.caret() <= edit.textLength(), "the caret stays in the text");
        break;
    }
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
    TextEditor edit;
    edit.resize(200, 100);
    int changes = 0;
    QObject::connect(&edit, &TextEditor::changed, [&changes] { ++changes; });

    const QString text = TakeText(provider, kMaxTextUnits);
    edit.setText(text);
    Require(changes == 0, "text put in as a whole is no change");
    Require(edit.text() == text, "the text reads back exactly");

    while (provider.remaining_bytes() > 0) {
        const QString before = edit.text();
        changes = 0;
        Edit(edit, provider);
        const QString after = edit.text();
        Require(after.size() == edit.textLength(), "the length is that of the text");
        Require((after != before) == (changes > 0), "exactly the edits that change the text are reported");
        edit.viewport()->grab();
    }

    // Saving and opening again keeps the text.
    const QString saved = edit.text();
    edit.setText(saved.toStdU16String());
    Require(edit.text() == saved, "the text read back is the text put in");
    return 0;
}
