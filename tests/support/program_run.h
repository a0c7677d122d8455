// Black-box runs of a built program: the executable is placed into a test's folder (as a hard link, a copy
// when the folder is on another file system; never a symbolic link, which the program would resolve to
// its build folder) and started there (that folder is its current folder and its own folder), with chosen
// arguments and environment, in a process group of its own; the run gives its exit status, its output and
// the message boxes it showed.
#pragma once

#include "platform/dialog.h"

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

struct ProgramLaunch
{
    std::filesystem::path executable;
    std::vector<std::string> arguments = {};
    // Set over the inherited environment, after the run's own settings: TVM_DIALOG_LOG names a private
    // record file, and TVM_DIALOG_ANSWERS and TVM_REGISTRY_FILE are empty (no answers, empty registry).
    std::vector<std::pair<std::string, std::string>> environment = {};
    // Other programs placed beside the executable (a launcher's game, say).
    std::vector<std::filesystem::path> companions = {};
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

// Places the program into the folder (keeping its name) and runs it there to its end.
ProgramRun RunProgramInFolder(const std::filesystem::path& folder, const ProgramLaunch& launch);

// Places a program into the folder (hard link, else copy) and returns its path there.
std::filesystem::path PlaceProgram(const std::filesystem::path& folder, const std::filesystem::path& program);

// A program started in a folder, which the test can signal while it runs. Killed with its process group
// when destroyed before Finish.
class RunningProgram
{
public:
    RunningProgram(const std::filesystem::path& folder, const ProgramLaunch& launch);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // To the program alone, or to its whole process group (as a terminal's Ctrl-C does).
    void Signal(int signal) const;
    void SignalGroup(int signal) const;
    // True while the program has not ended.
    bool Running();
    // What the program wrote to stderr so far.
    std::string ErrorSoFar() const;
    // Polls stderr until it holds the text at least count times: false when the program ended first or
    // the limit passed (a safety net, not a measure).
    bool WaitForErrorText(const std::string& text, int count, int limitSeconds = 60);
    // Waits for the end (killing the group at the time limit) and collects the run.
    ProgramRun Finish();

private:
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_raw = 0;
    int m_timeLimitSeconds;
    std::filesystem::path m_outputs;
};
