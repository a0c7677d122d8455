// The launcher "TalvanOfMeravo": holds the mutex "TVM5Launcher" that the game looks for, puts a
// "Hardware.INI" beside the game when there is none, and runs the game "TVMGame" from its own folder with
// the launcher's arguments.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* LCH_GAME_PROGRAM = "TVMGame";

// Returns the game's exit status (128 + the signal when a signal ended it), or 1 when the game cannot be
// started (one line on stderr says why).
int LCH_Run(const std::vector<std::string>& arguments);
