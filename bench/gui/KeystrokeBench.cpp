// Cost of one keystroke at the end of a long note: the character goes into the edit field,
// the change notification marks the document and the count label is rewritten.

#include "platform/Application.h"
#include "platform/MultiLineEdit.h"
#include "ui/SorikaiDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextCursor>

#include <benchmark/benchmark.h>

namespace {

// Japanese lines of 80 characters with CR LF breaks, about `bytes` of UTF-8 in all.
QString LongText(qsizetype bytes)
{
    const QString line = QString(78, QChar(u'あ')) + QStringLiteral("\r\n");
    const qsizetype lines = bytes / (78 * 3 + 2);
    QString text;
    text.reserve(lines * line.size());
    for (qsizetype i = 0; i < lines; ++i)
        text += line;
    return text;
}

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

BENCHMARK(BM_KeystrokeAtEnd)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitPlatform();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
