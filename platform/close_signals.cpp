#include "platform/close_signals.h"

#include <atomic>
#include <cerrno>

namespace
{
constexpr int kCloseSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<bool> g_closeRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

void OnCloseSignal(int)
{
    const int savedErrno = errno;
    // Only an interrupt is a person's "now": SIGTERM and SIGHUP come in copies (to the launcher and to its
    // group, from the shell and from the kernel when a terminal closes), and each copy is the same request.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGINT, &fallback, nullptr);
    PLAT_RequestClose();
    errno = savedErrno;
}
} // namespace

sigset_t PLAT_CloseSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kCloseSignals)
    {
        sigaddset(&set, signal);
    }
    return set;
}

void PLAT_InstallCloseSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnCloseSignal;
    action.sa_flags = SA_RESTART;
    // A close signal during the handler waits for it.
    action.sa_mask = PLAT_CloseSignalSet();
    for (const int signal : kCloseSignals)
    {
        sigaction(signal, &action, nullptr);
    }
    // The launcher starts the game with them blocked, so that one sent before this point waits for us.
    pthread_sigmask(SIG_UNBLOCK, &action.sa_mask, nullptr);
}

void PLAT_RequestClose()
{
    g_closeRequested.store(true, std::memory_order_release);
}

bool PLAT_TakeCloseRequest()
{
    return g_closeRequested.exchange(false, std::memory_order_acq_rel);
}
