#pragma once

#include <map>
#include <string>

// One measurement of sorikai_open_phases, run in a process of its own.
enum class ProbeKind { EmptyWindow, Floor, StartupRoute, OpenCommand, CoreSteps, SaveAs, EncryptSave };

inline constexpr const char* kProbeSwitch = "--probe";

// Starts this program as a probe of kind on path and returns what it printed (milliseconds
// of each phase, "total" from the launch to idle) and its peak resident memory ("peak", MB).
std::map<std::string, double> RunChild(ProbeKind kind, const std::string& path, const std::string& password);

// The probe's side: argv is PROGRAM --probe KIND LAUNCH_NS PATH PASSWORD.
int RunProbe(int argc, char** argv);
