// What the demo's scripts print through native 8005 ("AI 8005: world INDEX, TYPE VALUE"), read from a
// running game's stderr or from the debugger output captured in-process, and what Stagehand must print.
#pragma once

#include <string>
#include <vector>

// The values printed under the world index, in order ("int 3", "float 1", ...).
std::vector<std::string> PrintedUnder(const std::string& output, int world);

// Stagehand's prints: whether Cue's sequence plays half a second after the triggers at 1 s and 4 s (1)
// and two and a half seconds after them (0), the grab distance and the rope's length after the grab at
// 2 s, and 0 after the trigger at 7 s, which finds Cue's effect sequence modifier disabled.
const std::vector<std::string>& StagehandPrints();
