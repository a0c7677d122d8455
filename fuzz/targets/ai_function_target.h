// AI function files as a fuzzing target: the input (after a selector byte whose low two bits choose how
// runs go: node by node, on held entries, or through the pre-decoded steps) is one function file in the
// full layout. The real reader reads it; a function it accepts becomes the function of an instance with
// one variable of each kind (an int last in the block), is linked, and, unless it names natives or jumps
// backwards (a loop may never end), run from its start, resumed after each yield up to three runs, then
// freed. Whatever the bytes, this must end without a crash or a sanitizer report.
#pragma once

#include "fuzz/targets/ai_fuzzing.h"

#include <cstddef>
#include <cstdint>
#include <vector>

FUZZ_Outcome FUZZ_AiFunction(const std::uint8_t* data, std::size_t size);
// Functions of operators over the instance's variables, locals, parameters, jumps and a dynamic call, good
// and refused, in every run mode, each with its fate.
std::vector<FUZZ_Seed> FUZZ_AiFunctionSeeds();
