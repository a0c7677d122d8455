// Ending the headless game from outside: SIGINT, SIGTERM and SIGHUP ask it to close the normal way. The
// first of them sets a close request; the next message pump of any thread (platform/message.h) turns it
// into WM_CLOSE posted to the main window, once there is a main window, so the window procedure decides
// and the normal shutdown runs. The first signal also gives SIGINT back its default action: a second Ctrl-C
// ends the process at once, killed by it (a shell or the launcher reports 130). A later SIGTERM or SIGHUP is
// the same request again: a group, a terminal that closes and `timeout` deliver them more than once.
#pragma once

#include <csignal>

// Installs the handler (with SA_RESTART), then unblocks the three. The game calls it once, at the start of
// its entry point.
void PLAT_InstallCloseSignals();
// What the handler does; tests call it to act as a signal. Async-signal-safe.
void PLAT_RequestClose();
// For the message pump: true once per request, which it clears.
bool PLAT_TakeCloseRequest();
// The three signals. Every thread the layer starts keeps them blocked, so they reach the main thread.
sigset_t PLAT_CloseSignalSet();
