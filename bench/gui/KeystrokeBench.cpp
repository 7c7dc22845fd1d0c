// Cost of one keystroke at the end of a long note: the character goes into the edit field,
// the change notification marks the document and the count label is rewritten.

#include "platform/Application.h"
#include "platform/MultiLineEdit.h"
#include "ui/SorikaiDlg.h"

#include "LongText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextCursor>

#include <benchmark/benchmark.h>

namespace {

void BM_KeystrokeAtEnd(benchmark::State& state)
{
    CSorikaiDlg dlg;
    AfxSetMainWnd(&dlg);
    dlg.Create();
    dlg.show();
    CMultiLineEdit* edit = dlg.EditField();
    edit->SetText(LongText(state.range(0) << 20));
    edit->moveCursor(QTextCursor::End);
    QApplication::processEvents();

    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(edit, &key);
        benchmark::DoNotOptimize(dlg.m_bModified);
    }
    state.counters["count"] = edit->GetTextLength();
    AfxSetMainWnd(nullptr);
}

} // namespace

BENCHMARK(BM_KeystrokeAtEnd)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
