// Worlds whose objects run compiled script models, as a fuzzing target: the demo's fight managers, its level
// hub (the interactive-object and sector managers, the door, its sector and gate, the lever, the mover, the
// platform, the boxes, the pickup and the level driver) and its Horde with its spawner and waves, written by
// the demo data tool's writers into two worlds of a world list. The input's header chooses the replaced item
// (one of the models' variables files or one of the objects' blocks) and direct or speed mode, which objects
// the second world holds, a word of any kind in one of the models' function variables (an int, a float, or
// the key of an object, a function, a model, a variables file or of whatever the input names) and a change of
// the world list during the run that drops the second world (streamed frame by frame, at the switch, or a
// script's list load); the rest of the input replaces the item. The list is loaded as the game's first load
// does, its objects get their start events and a few frames of AI run (with the streaming loader's turns
// between them while a change is on its way) before everything is released. Whatever the bytes, this must end
// without a crash or a sanitizer report.
#pragma once

#include "fuzz/targets/fuzz_outcome.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Sets up the loader, the AI machine with every script table installed and the world tables once per
// process: a fuzzer calls it before the first input (a test's fixture sets up the AI machine and the tables).
void FUZZ_ScriptWorldStart();
// Ran when the main world loaded and its AI objects ran their frames, Read when it loaded without an AI
// object, Refused when the loader refused it.
FUZZ_Outcome FUZZ_ScriptWorld(const std::uint8_t* data, std::size_t size);
// Every replaceable item as the writers make it, in both forms, and a few headers of split worlds, words in
// function variables and list changes: the seed corpus.
std::vector<FUZZ_Seed> FUZZ_ScriptWorldSeeds();
