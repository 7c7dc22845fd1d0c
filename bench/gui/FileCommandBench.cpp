// The file commands on a 100 MB note, driven through their dialogs as the user would: Open,
// Save As and Encrypt-and-save, each beside reading the file it wrote back into text.

#include "GuiTesting.h"
#include "LongText.h"
#include "ModalScript.h"

#include "crypto/NoteContainer.h"
#include "editor/view/TextEditor.h"
#include "text/TextCodec.h"
#include "ui/DocumentFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kNoteBytes = 100'000'000;
const QString kPassword = QStringLiteral("pw");

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

QString PathOf(const char* name)
{
    return Folder().filePath(QString::fromUtf8(name));
}

// The note as Save As writes it, made once.
const QString& TextNotePath()
{
    static const QString path = [] {
        const QString p = PathOf("note.txt");
        QFile file(p);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(p));
        const QString text = LongText(kNoteBytes);
        const std::vector<std::uint8_t> bytes = EncodeTextBytes(text.toStdU16String());
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return p;
    }();
    return path;
}

void Open(MainWindow& w, const QString& path)
{
    ModalScript script;
    script.Then(ModalScript::ChooseFile(path));
    w.dlg.OnFileOpen();
    if (!script.AllStepsUsed() || w.edit()->textLength() == 0)
        qFatal("the note did not open");
}

void BM_OpenCommand(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<MainWindow>();
        state.ResumeTiming();
        Open(*w, TextNotePath());
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}

void BM_ReadBackText(benchmark::State& state)
{
    for (auto _ : state) {
        std::u16string text;
        bool bUnreadable = false;
        ReadTextDocument(TextNotePath(), "", text, bUnreadable);
        benchmark::DoNotOptimize(text.data());
    }
}

void BM_ReadBackEncrypted(benchmark::State& state)
{
    const QString path = PathOf("note.enc");
    if (!QFile::exists(path)) {
        const std::u16string text = LongText(kNoteBytes).toStdU16String();
        std::vector<std::uint8_t> container;
        EncryptNote(text, kPassword.toStdU16String(), container);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(reinterpret_cast<const char*>(container.data()), static_cast<qint64>(container.size()));
    }
    for (auto _ : state) {
        std::u16string text;
        NoteKeyCheck check;
        EncryptedDocumentFile file;
        file.Open(path, "");
        file.Decrypt(kPassword.toStdU16String(), text, check);
        benchmark::DoNotOptimize(text.data());
    }
}

// Save As, or Encrypt-and-save to a new file, of the opened note; the target is new each time.
void BM_SaveCommand(benchmark::State& state)
{
    const bool encrypt = state.range(0) != 0;
    const QString target = PathOf(encrypt ? "saved.enc" : "saved.txt");
    MainWindow w;
    Open(w, TextNotePath());
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        // As opened: Encrypt-and-save to a note already encrypted would not ask for a file.
        w.dlg.m_strFilePath = TextNotePath();
        ModalScript script;
        if (encrypt)
            script.ThenNewPassword(kPassword);
        script.Then(ModalScript::ChooseFile(target));
        if (encrypt)
            script.Then(ModalScript::Press(QMessageBox::Ok));
        state.ResumeTiming();
        if (encrypt)
            w.dlg.OnFileEncryptSave();
        else
            w.dlg.OnFileSaveAs();
        if (!script.AllStepsUsed() || w.dlg.m_strFilePath != target)
            qFatal("the note was not saved");
    }
}

} // namespace

BENCHMARK(BM_OpenCommand)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadBackText)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveCommand)->ArgName("encrypt")->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadBackEncrypted)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveCommand)->ArgName("encrypt")->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
