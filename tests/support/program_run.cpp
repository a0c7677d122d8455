/*
 * Runs a built program as a child process and collects what it did. The RunningProgram constructor
 * places the files, builds the arguments and environment, and spawns the child with stdout and
 * stderr sent to files in a private folder. Running polls the child and keeps its raw wait status,
 * which Finish decodes after the end or the time limit. The destructor kills a child still running
 * and deletes the private folder, so results must be taken through Finish or ErrorSoFar before
 * then.
 */
#include "tests/support/program_run.h"

#include "tests/support/dialog_script.h"
#include "tests/support/file_bytes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
std::vector<std::string> BuildEnvironment(const ProgramLaunch& launch, const std::filesystem::path& dialogLog)
{
    // A map gives each name one value, the last assigned: inherited entries first, then the run's
    // own settings, then the launch's.
    std::map<std::string, std::string> values;
    for (char** entry = environ; *entry; ++entry)
    {
        const std::string text = *entry;
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos)
        {
            values[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    values["TVM_DIALOG_LOG"] = dialogLog.string();
    values["TVM_DIALOG_ANSWERS"] = "";
    values["TVM_REGISTRY_FILE"] = "";
    for (const auto& [name, value] : launch.environment)
    {
        values[name] = value;
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : values)
    {
        entries.push_back(name + '=' + value);
    }
    return entries;
}

// The pointers refer into the strings themselves, so texts must outlive the spawn call and stay
// unchanged until then. The closing null is the end mark that argv and envp need.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
    {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Output and records go outside the program's folder, which is the program's to fill.
std::filesystem::path MakeOutputFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tvm-run-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data()))
    {
        throw std::runtime_error("mkdtemp failed");
    }
    return pattern;
}
} // namespace

std::filesystem::path PlaceProgram(const std::filesystem::path& folder, const std::filesystem::path& program)
{
    const std::filesystem::path placed = folder / program.filename();
    std::error_code error;
    // A hard link cannot be created over an existing name, so a program left by an earlier run is
    // removed first.
    std::filesystem::remove(placed, error);
    std::filesystem::create_hard_link(program, placed, error);
    // Linking fails across file systems, for example; a copy then takes its place, with the
    // owner's execute permission ensured.
    if (error)
    {
        std::filesystem::copy_file(program, placed, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(placed, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    }
    return placed;
}

RunningProgram::RunningProgram(const std::filesystem::path& folder, const ProgramLaunch& launch)
    : m_timeLimitSeconds(launch.timeLimitSeconds), m_outputs(MakeOutputFolder())
{
    for (const std::filesystem::path& companion : launch.companions)
    {
        PlaceProgram(folder, companion);
    }
    const std::filesystem::path placed = PlaceProgram(folder, launch.executable);
    std::vector<std::string> arguments{placed.string()};
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<std::string> environment = BuildEnvironment(launch, m_outputs / "dialogs");
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the child in the order added, and only the child changes folder; the
    // test process keeps its own.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (m_outputs / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (m_outputs / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 makes the child the leader of a new group whose id is its pid. That is what lets
    // kill(-m_pid) reach the child's own children without hitting the test process.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // posix_spawn returns the error number instead of setting errno.
    const int failed = posix_spawn(&m_pid, placed.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
    {
        // With -1 the signal methods do nothing, Running is false and Finish returns an empty run.
        m_pid = -1;
        ADD_FAILURE() << "cannot start " << placed << ": error " << failed;
    }
}

RunningProgram::~RunningProgram()
{
    if (m_pid > 0 && !m_ended)
    {
        kill(-m_pid, SIGKILL);
        // Collects the killed child so that it does not remain as a zombie.
        waitpid(m_pid, &m_raw, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_outputs, ignored);
}

void RunningProgram::Signal(int signal) const
{
    if (m_pid > 0)
    {
        kill(m_pid, signal);
    }
}

void RunningProgram::SignalGroup(int signal) const
{
    if (m_pid > 0)
    {
        kill(-m_pid, signal);
    }
}

bool RunningProgram::Running()
{
    // A child can be waited for only once; m_ended keeps later calls from waiting again and
    // preserves m_raw.
    if (m_pid <= 0 || m_ended)
    {
        return false;
    }
    if (waitpid(m_pid, &m_raw, WNOHANG) == m_pid)
    {
        m_ended = true;
    }
    return !m_ended;
}

std::string RunningProgram::ErrorSoFar() const
{
    return TEST_ReadFile(m_outputs / "stderr");
}

bool RunningProgram::WaitForErrorText(const std::string& text, int count, int limitSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    for (;;)
    {
        // Sampled before stderr is read: text written just before the program ended is then still
        // found, whereas the reverse order could miss it.
        const bool running = Running();
        const std::string err = ErrorSoFar();
        int found = 0;
        // Counts occurrences that do not overlap: "aa" is found twice in "aaaa".
        for (std::size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + text.size()))
        {
            ++found;
        }
        if (found >= count)
        {
            return true;
        }
        if (!running || std::chrono::steady_clock::now() >= deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Polls until the child ends or the limit passes, then reads the files into the result, which
// stays valid after this object is gone.
ProgramRun RunningProgram::Finish()
{
    ProgramRun run;
    if (m_pid <= 0)
    {
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_timeLimitSeconds);
    while (Running())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            run.timedOut = true;
            // The blocking wait after the kill fills m_raw, which is decoded below.
            kill(-m_pid, SIGKILL);
            waitpid(m_pid, &m_raw, 0);
            m_ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The group's other members (a launcher's game) are given their end too.
    kill(-m_pid, SIGKILL);
    // An exit with code 3 gives exited true and status 3; a death by SIGKILL gives exited false
    // and status 9.
    run.exited = !run.timedOut && WIFEXITED(m_raw);
    run.status = WIFEXITED(m_raw) ? WEXITSTATUS(m_raw) : WTERMSIG(m_raw);
    run.out = TEST_ReadFile(m_outputs / "stdout");
    run.err = TEST_ReadFile(m_outputs / "stderr");
    run.dialogs = ReadDialogRecordFile(m_outputs / "dialogs");
    return run;
}

ProgramRun RunProgramInFolder(const std::filesystem::path& folder, const ProgramLaunch& launch)
{
    RunningProgram program(folder, launch);
    return program.Finish();
}
