#include "OpenProbe.h"

#include "ModalScript.h"

#include "crypto/AesGcm.h"
#include "crypto/KeyDerivation.h"
#include "crypto/NoteContainer.h"
#include "app/ToolkitSetUp.h"
#include "editor/buffer/TextBuffer.h"
#include "storage/FileRead.h"
#include "storage/TextFileRead.h"
#include "text/LargeBuffer.h"
#include "ui/SorikaiDlg.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <ctime>
#include <memory>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unicode/ustring.h>
#include <unistd.h>

extern char** environ;

namespace {

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

bool IsEncrypted(const std::string& path)
{
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".enc") == 0;
}

// Prints phases as "name milliseconds" lines, each from the end of the one before.
class Phases {
public:
    explicit Phases(double launchMs) : m_launch(launchMs), m_last(launchMs) {}
    void End(const char* name)
    {
        const double now = NowMs();
        std::printf("%s %.3f\n", name, now - m_last);
        m_last = now;
    }
    // The steps that follow are counted from here, without the process's start.
    void CountFromHere() { m_launch = m_last; }
    void Value(const char* name, double value) { std::printf("%s %.3f\n", name, value); }
    void Total() { Value("total", NowMs() - m_launch); }

private:
    double m_launch;
    double m_last;
};

// UTF-16 storage on huge pages, as the floor's converter writes it.
struct HugeUnits {
    explicit HugeUnits(std::size_t count)
        : size(count * sizeof(char16_t) + (2u << 20)),
          memory(::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))
    {
        ::madvise(memory, size, MADV_HUGEPAGE);
    }
    ~HugeUnits() { ::munmap(memory, size); }
    char16_t* data() const { return static_cast<char16_t*>(memory); }
    std::size_t size;
    void* memory;
};

// What any editor must do: read the file whole, (decrypt it,) convert it strictly to UTF-16.
void Floor(Phases& phases, const std::string& path, const std::string& password)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes).Ok())
        std::exit(3);
    phases.End("read");
    std::span<const std::uint8_t> plaintext(bytes);
    std::vector<std::uint8_t> decrypted;
    if (IsEncrypted(path)) {
        const std::span<const std::uint8_t> all(bytes);
        std::array<std::uint8_t, kKeySize> key{};
        const std::u16string password16(password.begin(), password.end());
        DerivePasswordKey(password16, all.first<kSaltSize>(), kNoteKeyIterations, key);
        phases.End("derive");
        SizeLargeBuffer(decrypted, bytes.size() - kNoteContainerOverhead);
        if (DecryptAes256Gcm(key, all.subspan<kSaltSize, kGcmNonceSize>(),
                             all.subspan(kSaltSize + kGcmNonceSize, decrypted.size()), all.last<kGcmTagSize>(),
                             decrypted)
            != AesGcmStatus::Ok)
            std::exit(4);
        phases.End("decrypt");
        plaintext = decrypted;
    }
    const HugeUnits units(plaintext.size());
    UErrorCode status = U_ZERO_ERROR;
    int32_t count = 0;
    u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(plaintext.size()), &count,
                         reinterpret_cast<const char*>(plaintext.data()), static_cast<int32_t>(plaintext.size()),
                         U_SENTINEL, nullptr, &status);
    if (U_FAILURE(status))
        std::exit(5);
    phases.End("decode");
    phases.Total();
}

// The core's own steps on the file, in the order an open takes them.
void CoreSteps(Phases& phases, const std::string& path, const std::string& password)
{
    std::u16string text;
    if (IsEncrypted(path)) {
        std::vector<std::uint8_t> bytes;
        if (!ReadWholeFile(path, bytes).Ok())
            std::exit(3);
        phases.End("read");
        // Key derivation, authentication, decryption and decoding in one call.
        if (!DecryptNote(bytes, std::u16string(password.begin(), password.end()), text))
            std::exit(4);
        phases.End("decrypt");
    } else {
        // Reading, validation and decoding in one pass.
        if (!ReadTextFile(path, text).read.Ok())
            std::exit(3);
        phases.End("decode");
    }
    phases.Value("units", static_cast<double>(text.size()));
    TextBuffer buffer;
    buffer.Adopt(std::move(text));
    phases.End("index");
    phases.Total();
}

void AnswerPassword(ModalScript& script, const std::string& path, const std::string& password)
{
    if (IsEncrypted(path))
        script.ThenNewPassword(QString::fromStdString(password));
}

// The process's peak resident memory so far, in MiB, and a fresh start for it.
double PeakMemory()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib / 1024;
        }
    }
    return 0;
}

void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Save As, or Encrypt-and-save to a new file, of the opened note: the time, and the peak
// memory over what the open left.
void Save(Phases& phases, CSorikaiDlg& window, ModalScript& script, bool encrypt, const std::string& password)
{
    const QString target = window.m_strFilePath
        + (encrypt ? QStringLiteral(".saved.enc") : QStringLiteral(".saved.txt"));
    QFile::remove(target);
    const double before = PeakMemory();
    ResetPeakMemory();
    if (encrypt)
        script.ThenNewPassword(QString::fromStdString(password));
    script.Then(ModalScript::ChooseFile(target));
    if (encrypt)
        script.Then(ModalScript::Press(QMessageBox::Ok));
    phases.End("other");
    if (encrypt)
        window.OnFileEncryptSave();
    else
        window.OnFileSaveAs();
    phases.End("save");
    phases.Value("opened", before);
    phases.Value("saving", PeakMemory());
    if (window.m_strFilePath != target)
        std::exit(8);
    QFile::remove(target);
}

void ShowAndIdle(CSorikaiDlg& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::exit(6);
    QCoreApplication::processEvents();
}

int Window(Phases& phases, ProbeKind kind, const std::string& path, const std::string& password, int argc, char** argv)
{
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    (void)argc;
    SetUpToolkit();
    phases.End("toolkit");
    QFontMetricsF(QApplication::font()).horizontalAdvance(QStringLiteral("日本語のメモ"));
    phases.End("fonts");

    ModalScript script;
    CSorikaiDlg window;
    if (kind == ProbeKind::StartupRoute) {
        AnswerPassword(script, path, password);
        window.m_strStartupPath = QString::fromStdString(path);
    }
    window.Create();
    phases.End("window");
    ShowAndIdle(window);
    if (kind != ProbeKind::EmptyWindow && kind != ProbeKind::StartupRoute) {
        phases.End("paint");
        AnswerPassword(script, path, password);
        window.OpenChosenFile(QString::fromStdString(path));
        phases.End("open");
        QCoreApplication::processEvents();
    }
    phases.End("paint");
    phases.Total();
    if (kind == ProbeKind::SaveAs || kind == ProbeKind::EncryptSave)
        Save(phases, window, script, kind == ProbeKind::EncryptSave, password);
    std::fflush(stdout);
    // The run ends here: tearing the window down is no part of opening.
    std::_Exit(script.AllStepsUsed() ? 0 : 7);
}

} // namespace

std::map<std::string, double> RunChild(ProbeKind kind, const std::string& path, const std::string& password)
{
    // A moment for the display server and the system to finish with the probe before.
    ::usleep(300 * 1000);
    int out[2];
    if (::pipe(out) != 0)
        std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string kindText = std::to_string(static_cast<int>(kind));
    const std::string launch = std::to_string(NowMs());
    std::vector<char*> args{const_cast<char*>("/proc/self/exe"),
                            const_cast<char*>(kProbeSwitch),
                            const_cast<char*>(kindText.c_str()),
                            const_cast<char*>(launch.c_str()),
                            const_cast<char*>(path.c_str()),
                            const_cast<char*>(password.c_str()),
                            nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", &actions, nullptr, args.data(), environ) != 0)
        std::exit(1);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string output;
    char chunk[4096];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;)
        output.append(chunk, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "probe %s on %s failed (status %d)\n", kindText.c_str(), path.c_str(), status);
        std::exit(1);
    }
    std::map<std::string, double> sample;
    char name[64];
    double value = 0;
    for (const char* line = output.c_str(); std::sscanf(line, "%63s %lf", name, &value) == 2;) {
        sample[name] += value;
        line = std::strchr(line, '\n');
        if (line == nullptr)
            break;
        ++line;
    }
    sample["peak"] = static_cast<double>(usage.ru_maxrss) / 1024.0; // MiB, as the UTF-16 size
    return sample;
}

int RunProbe(int argc, char** argv)
{
    if (argc < 6)
        return 2;
    const auto kind = static_cast<ProbeKind>(std::atoi(argv[2]));
    Phases phases(std::atof(argv[3]));
    phases.End("start");
    const std::string path = argv[4];
    const std::string password = argv[5];
    switch (kind) {
    case ProbeKind::Floor:
        phases.CountFromHere();
        Floor(phases, path, password);
        return 0;
    case ProbeKind::CoreSteps:
        phases.CountFromHere();
        CoreSteps(phases, path, password);
        return 0;
    default: return Window(phases, kind, path, password, argc, argv);
    }
}
