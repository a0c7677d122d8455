// A world whose objects run compiled script models, as a fuzzing target: the demo's fight managers and its
// level hub (the interactive-object and sector managers, the door, its sector and gate, the lever, the mover,
// the platform, the boxes, the pickup and the level driver), written by the demo data tool's writers into a
// world of its own. The input replaces one of its models' variables files or one of its objects' blocks
// (the first byte chooses which, and direct or speed mode); the world is loaded and merged as a world list's
// load merges it, its objects get their start events and a few frames of AI run before it is released.
// Whatever the bytes, this must end without a crash or a sanitizer report.
#pragma once

#include "fuzz/targets/fuzz_outcome.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Sets up the loader, the AI machine with every script table installed and the world tables once per
// process: a fuzzer calls it before the first input (a test's fixture sets up the AI machine and the tables).
void FUZZ_ScriptWorldStart();
// Ran when the world loaded and its AI objects ran their frames, Read when it loaded without an AI object,
// Refused when the loader refused it.
FUZZ_Outcome FUZZ_ScriptWorld(const std::uint8_t* data, std::size_t size);
// Every replaceable item as the writers make it, in both forms: the seed corpus.
std::vector<FUZZ_Seed> FUZZ_ScriptWorldSeeds();
