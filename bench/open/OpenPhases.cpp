// Where the time and memory of opening a large note go, against the floor of the same machine
// in the same run. Each measurement runs in a process of its own, started by this program, so
// that process start and peak memory are the note's alone; the runs take turns and the table
// shows medians.
//
// Usage: sorikai_open_phases NOTE.txt [NOTE.enc PASSWORD] [RUNS]
//
// Rows: the floor (what any UTF-16 editor must do: this program's empty window to idle, plus
// reading the file whole and converting it strictly from UTF-8 to UTF-16 with ICU, both
// buffers on huge pages; for the encrypted note, also the key derivation and AES-GCM; the
// limit adds their fastest runs); the
// window opening the note at start-up (the start-up route); the empty window then File > Open
// (the command after its file dialog). The core's own steps on the same file are timed beside.
// The floor's and the core's totals leave out their process's start, which the empty window
// already counts.

#include "OpenProbe.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using Sample = std::map<std::string, double>;

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Series {
    std::map<std::string, std::vector<double>> values;
    void Add(const Sample& sample)
    {
        for (const auto& [key, value] : sample)
            values[key].push_back(value);
    }
    double operator[](const std::string& key) const
    {
        const auto it = values.find(key);
        return it == values.end() ? 0 : Median(it->second);
    }
    // A floor is the best this machine did: the fastest run, not the median.
    double Fastest(const std::string& key) const
    {
        const auto it = values.find(key);
        return it == values.end() || it->second.empty() ? 0 : *std::min_element(it->second.begin(), it->second.end());
    }
};

void PrintRow(const char* name, const Series& s, const std::vector<std::string>& keys)
{
    std::printf("%-26s", name);
    for (const std::string& key : keys)
        std::printf(" %9.0f", s[key]);
    std::printf("\n");
}

void Report(const char* title, const Series& empty, const Series& floor, const Series& startup, const Series& menu,
            const Series& core, double utf16Mb, bool encrypted)
{
    std::printf("\n== %s (UTF-16 size %.0f MB), medians in ms and MB\n", title, utf16Mb);
    const std::vector<std::string> gui{"start", "toolkit", "fonts", "window", "paint", "total", "peak"};
    std::printf("%-26s %9s %9s %9s %9s %9s %9s %9s\n", "", "process", "toolkit", "fonts", "window", "paint", "to idle",
                "peak MB");
    PrintRow("empty window", empty, gui);
    PrintRow("start-up route", startup, gui);
    PrintRow("empty window + Open", menu, gui);
    std::printf("  (window: building it, the note's open included; Open: the command after the dialog %.0f ms)\n",
                menu["open"]);

    const std::vector<std::string> steps = encrypted
        ? std::vector<std::string>{"read", "derive", "decrypt", "decode", "index", "total", "peak"}
        : std::vector<std::string>{"read", "validate", "decode", "index", "total", "peak"};
    std::printf("%-26s", "");
    for (const std::string& step : steps)
        std::printf(" %9s", step.c_str());
    std::printf("\n");
    PrintRow("floor: read and decode", floor, steps);
    PrintRow("the core's own steps", core, steps);
    std::printf(encrypted
                    ? "  (the core's decrypt: key derivation, authentication, decryption and decoding in one call)\n"
                    : "  (the core reads, validates and decodes in one pass, under decode)\n");

    const double limit = empty.Fastest("total") + floor.Fastest("total");
    const double memoryLimit = utf16Mb + empty.Fastest("peak");
    std::printf(
        "limit %.0f ms = empty window %.0f + floor %.0f (the fastest runs); least memory %.0f MB = UTF-16 %.0f + "
        "empty window %.0f\n",
        limit, empty.Fastest("total"), floor.Fastest("total"), memoryLimit, utf16Mb, empty.Fastest("peak"));
    std::printf("start-up route: %.2fx the limit, %.2fx the least memory\n", startup["total"] / limit,
                startup["peak"] / memoryLimit);
    std::printf("File > Open:    %.2fx the limit, %.2fx the least memory\n", menu["total"] / limit,
                menu["peak"] / memoryLimit);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == kProbeSwitch)
        return RunProbe(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s NOTE.txt [NOTE.enc PASSWORD] [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string text = argv[1];
    const bool withEncrypted = argc >= 4;
    const std::string encrypted = withEncrypted ? argv[2] : "";
    const std::string password = withEncrypted ? argv[3] : "";
    const int runs = argc == 3 || argc == 5 ? std::atoi(argv[argc - 1]) : 5;

    struct Note {
        std::string path;
        Series empty, floor, startup, menu, core;
        double utf16Mb = 0;
    };
    std::vector<Note> notes{{text}};
    if (withEncrypted)
        notes.push_back({encrypted});
    for (int run = 0; run < runs; ++run) {
        for (Note& note : notes) {
            note.empty.Add(RunChild(ProbeKind::EmptyWindow, "", password));
            note.floor.Add(RunChild(ProbeKind::Floor, note.path, password));
            note.startup.Add(RunChild(ProbeKind::StartupRoute, note.path, password));
            note.menu.Add(RunChild(ProbeKind::OpenCommand, note.path, password));
            const Sample core = RunChild(ProbeKind::CoreSteps, note.path, password);
            note.core.Add(core);
            note.utf16Mb = core.at("units") * 2 / (1 << 20);
        }
    }
    Series saveAs, encryptSave;
    for (int run = 0; run < runs; ++run) {
        saveAs.Add(RunChild(ProbeKind::SaveAs, text, password.empty() ? "pw" : password));
        encryptSave.Add(RunChild(ProbeKind::EncryptSave, text, password.empty() ? "pw" : password));
    }
    Report("text note", notes[0].empty, notes[0].floor, notes[0].startup, notes[0].menu, notes[0].core,
           notes[0].utf16Mb, false);
    if (withEncrypted)
        Report("encrypted note", notes[1].empty, notes[1].floor, notes[1].startup, notes[1].menu, notes[1].core,
               notes[1].utf16Mb, true);
    std::printf("\n== saving the opened text note to a new file: ms, peak memory in MiB\n");
    std::printf("%-26s %9s %9s %9s\n", "", "time", "opened", "saving");
    for (const auto& [name, series] : {std::pair{"Save As", &saveAs}, std::pair{"Encrypt-and-save", &encryptSave}})
        std::printf("%-26s %9.0f %9.0f %9.0f\n", name, (*series)["save"], (*series)["opened"], (*series)["saving"]);
    std::printf("  (opened: the peak up to the save; saving: the peak during the save alone)\n");
    return 0;
}
