// Reading a running game's object dump frame by frame, for runs whose scripted input waits for files that the
// reader makes from what it saw (gates). Such a script starts with AskStatement: over fixed frames the game
// then asks for each due gate and holds that frame until the reader has read every frame before it and made
// what they call for, so a gate made from frame N comes in frame N + 1 whatever the machine's load.
#pragma once

#include "tests/pc/main/game_folder.h"
#include "tests/pc/main/object_lines.h"
#include "tests/support/program_run.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// One whole frame of a run's dump: its number, its lines, split at the tabs (three fields at least), and the
// file that the script's wait looked for when the game asked after the frame ("" when it did not ask): a
// script that stands at a wait the run never opens asks for it frame after frame.
struct DumpFrame
{
    long number = 0;
    std::vector<std::vector<std::string>> lines;
    std::string waitingFor;
};

// The script statement that makes the waits ask the reader in the game's folder. Made before the game starts,
// it also takes away an ask that a run before left there.
std::string AskStatement(const GameFolder& game);

// Follows the dump of the running game in the folder: `whole` gets each whole frame in turn, makes the gates
// it finds due (before it returns) and says whether to go on. A frame is whole once the next one's first line
// is read, or once the game asks (it has then written its dump to the end); the ask is answered once the
// frames read were given out. Then (`whole` said no, the game ended, or `limit` passed) ends the game with
// SIGTERM, answering its asks until it has gone, and gives its run.
ProgramRun FollowTheDump(RunningProgram& running, const GameFolder& game, const std::filesystem::path& dump,
                         const std::function<bool(const DumpFrame&)>& whole,
                         std::chrono::seconds limit = std::chrono::seconds(300));

// The page on top in the frame (its "menu" line), "" for none.
std::string PageOf(const DumpFrame& frame);

// The frame's lines of the objects named (DumpedObjectOf), in the dump's order.
std::vector<DumpedObject> DumpedObjectsOf(const DumpFrame& frame, const std::vector<std::string>& names);
