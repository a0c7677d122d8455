// Black-box runs of a built program: the executable is copied into a test's folder and started there
// (that folder is its current folder and its own folder), with chosen arguments and environment; the run
// gives its exit status, its output and the message boxes it showed.
#pragma once

#include "platform/dialog.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct ProgramLaunch
{
    std::filesystem::path executable;
    std::vector<std::string> arguments = {};
    // Set over the inherited environment, after the run's own settings: TVM_DIALOG_LOG names a private
    // record file, and TVM_DIALOG_ANSWERS and TVM_REGISTRY_FILE are empty (no answers, empty registry).
    std::vector<std::pair<std::string, std::string>> environment = {};
    // A run still going after this long is killed (a safety net, not a measure).
    int timeLimitSeconds = 60;
};

struct ProgramRun
{
    bool exited = false; // ended by itself (false: killed by a signal, or by the time limit)
    bool timedOut = false;
    int status = 0; // the exit status (its low 8 bits), or the signal number
    std::string out;
    std::string err;
    std::vector<PLAT_DialogRecord> dialogs;
};

// Copies the executable into the folder (keeping its name) and runs the copy there.
ProgramRun RunProgramInFolder(const std::filesystem::path& folder, const ProgramLaunch& launch);
