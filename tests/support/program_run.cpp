#include "tests/support/program_run.h"

#include "tests/support/dialog_script.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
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
std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> BuildEnvironment(const ProgramLaunch& launch, const std::filesystem::path& dialogLog)
{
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
} // namespace

ProgramRun RunProgramInFolder(const std::filesystem::path& folder, const ProgramLaunch& launch)
{
    ProgramRun run;
    const std::filesystem::path copy = folder / launch.executable.filename();
    std::filesystem::copy_file(launch.executable, copy, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);

    // Output and records go outside the program's folder, which is the program's to fill.
    const TempDir outputs;
    const std::filesystem::path outPath = outputs.Path() / "stdout";
    const std::filesystem::path errPath = outputs.Path() / "stderr";
    const std::filesystem::path dialogLog = outputs.Path() / "dialogs";

    std::vector<std::string> arguments{copy.string()};
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<std::string> environment = BuildEnvironment(launch, dialogLog);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, copy.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
    {
        ADD_FAILURE() << "cannot start " << copy << ": error " << failed;
        return run;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(launch.timeLimitSeconds);
    int raw = 0;
    for (pid_t ended = 0; ended != pid;)
    {
        ended = waitpid(pid, &raw, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR))
        {
            break;
        }
        if (std::chrono::steady_clock::now() > deadline)
        {
            run.timedOut = true;
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.exited = !run.timedOut && WIFEXITED(raw);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WTERMSIG(raw);
    run.out = ReadWholeFile(outPath);
    run.err = ReadWholeFile(errPath);
    run.dialogs = ReadDialogRecordFile(dialogLog);
    return run;
}
