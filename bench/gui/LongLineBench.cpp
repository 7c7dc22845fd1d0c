// The field alone on one long Japanese line (280,000 units, as pasted logs or minified data
// come): a keystroke in its middle drawn on screen, and the sideways scroll bar dragged across
// it, every step drawn. The field is first left idle for a moment, as a user reading the line
// leaves it, so that it may measure the line in the background where it does that.

#include "editor/view/TextEditor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

void Idle()
{
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 500)
        QCoreApplication::processEvents();
}

QString LongLine(qsizetype units)
{
    QString line;
    line.reserve(units);
    const QString words = QStringLiteral("今日は晴れ、明日は雨。");
    while (line.size() < units)
        line += words;
    line.truncate(units);
    return line;
}

void BM_KeystrokeInLongLineDrawn(benchmark::State& state)
{
    TextEditor edit;
    edit.resize(800, 400);
    edit.show();
    edit.setText(LongLine(state.range(0)));
    edit.setSelection(state.range(0) / 2, state.range(0) / 2);
    edit.viewport()->grab();
    Idle();
    for (auto _ : state) {
        edit.replaceSelection(QStringLiteral("字"));
        edit.viewport()->grab();
    }
}

void BM_ScrollBarDraggedAcrossLongLine(benchmark::State& state)
{
    TextEditor edit;
    edit.resize(800, 400);
    edit.show();
    edit.setText(LongLine(state.range(0)));
    edit.viewport()->grab();
    Idle();
    QScrollBar* bar = edit.horizontalScrollBar();
    int step = 0;
    for (auto _ : state) {
        bar->setValue(static_cast<int>(static_cast<qint64>(bar->maximum()) * (step++ % 101) / 100));
        edit.viewport()->grab();
    }
}

} // namespace

BENCHMARK(BM_KeystrokeInLongLineDrawn)->Arg(280'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollBarDraggedAcrossLongLine)->Arg(280'000)->Unit(benchmark::kMicrosecond);
