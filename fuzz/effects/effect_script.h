// The effect entry points as a fuzzing target: the input is a sequence of script calls on a fresh world
// (creates in the three lists with any kind and id, gets and sets by number with any value, NaN and
// infinities included, flag bits, materials, lifetimes, deletes, removal of the post-processing effects,
// removal of an owner, explosions, destruction with reasons 0 and 20, and render passes of every mode with frame times
// from {0, 1/60, 0.066, 1}). Whatever the bytes, this must end without a crash, a leak or a sanitizer
// report.
#pragma once

#include "fuzz/targets/fuzz_outcome.h"

#include <cstddef>
#include <cstdint>

// Ran when every call was read whole, Stopped when the input ran out inside a call (or the calls went past
// their limit of 4096), Refused when there were none.
FUZZ_Outcome FUZZ_EffectScript(const std::uint8_t* data, std::size_t size);
// Hand-written call sequences, none, and one cut inside a call: the seed corpus.
std::vector<FUZZ_Seed> FUZZ_EffectScriptSeeds();
