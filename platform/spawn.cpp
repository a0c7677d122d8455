#include "platform/spawn.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
std::atomic<pid_t> g_child{0};
// A signal that came before the program was started, passed on once it runs.
std::atomic<int> g_pendingSignal{0};

void ForwardSignal(int signal)
{
    // The interrupted code may be about to read errno (the wait loop does).
    const int savedErrno = errno;
    const pid_t child = g_child.load();
    if (child > 0)
    {
        kill(child, signal);
    }
    else
    {
        g_pendingSignal.store(signal);
    }
    errno = savedErrno;
}

void Install(int signal, void (*handler)(int))
{
    struct sigaction action
    {
    };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}
} // namespace

void PLAT_InstallSignalForwarding()
{
    Install(SIGINT, SIG_IGN);
    Install(SIGTERM, ForwardSignal);
    Install(SIGHUP, ForwardSignal);
}

int PLAT_RunProgram(const std::string& nativePath, const std::vector<std::string>& arguments,
                    const std::string& nativeFolder, bool closeSignalsBlocked)
{
    PLAT_InstallSignalForwarding();

    std::vector<std::string> texts{nativePath};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
    {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGHUP);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // A program that unblocks the close signals once its handlers are in place gets them blocked: one sent
    // during its first milliseconds then waits for the handler instead of killing it.
    sigset_t mask;
    sigemptyset(&mask);
    if (closeSignalsBlocked)
    {
        mask = defaults;
    }
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, nativeFolder.c_str());

    pid_t child = 0;
    const int failed = posix_spawn(&child, nativePath.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed)
    {
        errno = failed;
        return -1;
    }
    g_child.store(child);
    if (const int pending = g_pendingSignal.exchange(0))
    {
        kill(child, pending);
    }

    int raw = 0;
    pid_t waited;
    while ((waited = waitpid(child, &raw, 0)) < 0 && errno == EINTR)
    {
    }
    const int waitError = errno;
    g_child.store(0);
    if (waited < 0)
    {
        // The program's end cannot be known (its status was reaped elsewhere): never a success.
        errno = waitError;
        return -1;
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}
