// Starting another program and waiting for it, as the launcher does: no shell ever sees the arguments.
#pragma once

#include <string>
#include <vector>

// This process from now on ignores SIGINT (a terminal sends it to the whole process group, so a started
// program gets its own) and passes SIGTERM and SIGHUP on to the program it runs, or to the next one it
// starts when none runs yet. A launcher calls it first thing, so no early signal kills it.
void PLAT_InstallSignalForwarding();

// Runs the program at a Linux path with its arguments (argv[0] is the path), in the given folder, with this
// process's environment, and waits for its end, forwarding signals as above. The program starts with
// default signal handling and no blocked signals, or, when closeSignalsBlocked, with SIGINT, SIGTERM and
// SIGHUP blocked (for a program that unblocks them once its handlers are installed). Returns the program's
// exit status, 128 + the number of the signal that ended it, or -1 when it cannot be started or its end
// cannot be waited for (errno set).
int PLAT_RunProgram(const std::string& nativePath, const std::vector<std::string>& arguments,
                    const std::string& nativeFolder, bool closeSignalsBlocked = false);
