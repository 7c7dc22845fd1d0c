// Cost of one keystroke at the end of a long note: the character goes into the edit field,
// the change notification marks the document and the count label is rewritten. The second
// benchmark adds what a screen reader asks after each keystroke; the third types at the end
// of a note that is one long line. Run under a display with QT_QPA_PLATFORM=xcb and
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (and an accessibility bus), the field's own
// accessibility events are raised too: the counter accessibility_active says so.

#include "editor/view/TextEditor.h"
#include "ui/SorikaiDlg.h"

#include "LongText.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

namespace {

void TypeAtEnd(benchmark::State& state, bool askLikeAReader, bool oneLine = false)
{
    CSorikaiDlg dlg;
    dlg.Create();
    dlg.show();
    TextEditor* edit = dlg.EditField();
    QString text = LongText(state.range(0) << 20);
    if (oneLine)
        text.remove(QStringLiteral("\r\n"));
    edit->setText(text.toStdU16String());
    edit->setSelection(edit->textLength(), edit->textLength());
    QApplication::processEvents();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);

    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(edit, &key);
        benchmark::DoNotOptimize(dlg.m_bModified);
        if (askLikeAReader) {
            QAccessibleTextInterface* text = accessible->textInterface();
            const int caret = text->cursorPosition();
            int start = 0;
            int end = 0;
            benchmark::DoNotOptimize(text->characterCount());
            benchmark::DoNotOptimize(text->textAtOffset(caret - 1, QAccessible::CharBoundary, &start, &end));
            benchmark::DoNotOptimize(text->textAtOffset(caret, QAccessible::LineBoundary, &start, &end));
            benchmark::DoNotOptimize(text->characterRect(caret));
        }
    }
    state.counters["count"] = edit->textLength();
    state.counters["accessibility_active"] = QAccessible::isActive();
}

void BM_KeystrokeAtEnd(benchmark::State& state)
{
    TypeAtEnd(state, false);
}

void BM_KeystrokeAtEndWithScreenReader(benchmark::State& state)
{
    TypeAtEnd(state, true);
}

// A pasted blob: the whole note one line long.
void BM_KeystrokeAtEndOfOneLine(benchmark::State& state)
{
    TypeAtEnd(state, false, true);
}

} // namespace

BENCHMARK(BM_KeystrokeAtEnd)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeAtEndWithScreenReader)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeAtEndOfOneLine)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
