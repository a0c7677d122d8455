// The effect entry points as a fuzzing target: the input is a sequence of script calls on a fresh world
// (creates in the three lists with any kind and id, gets and sets by number with any value, NaN and
// infinities included, flag bits, materials, lifetimes, deletes, removal of the post-processing effects,
// removal of an owner, explosions, destruction with reasons 0 and 20, and render passes of every mode with frame times
// from {0, 1/60, 0.066, 1}). Whatever the bytes, this must end without a crash, a leak or a sanitizer
// report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Always returns 0.
int FUZZ_EffectScript(const std::uint8_t* data, std::size_t size);
// Hand-written call sequences: the seed corpus.
std::vector<std::vector<std::uint8_t>> FUZZ_EffectScriptSeeds();
