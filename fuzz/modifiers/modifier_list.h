// An object's modifier list as a fuzzing target. The first input byte chooses the byte order (bit 0) and
// the compact speed-mode form (bit 1); the rest is the list. The owner is an object with extended data, a
// group of 8 objects, an array of 8 matrices, a geometry visual of 16 points (a 4 x 4 lattice) with
// colours, and the end of a chain of three bones. A list that loads runs 60 frames of every pass (frame
// bracket, update, channel placement, display, drawing) at a fixed frame time, with a strand's descent
// started, a rope grabbed and pushed after the first; it is then reinitialised and run once more, copied
// into a second object that runs once, and both objects are destroyed. Whatever the bytes, this must end
// without a crash, a leak or a sanitizer report.
#pragma once

#include "fuzz/targets/fuzz_outcome.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::uint8_t FUZZ_MODIFIER_SWAPPED = 0x1;
inline constexpr std::uint8_t FUZZ_MODIFIER_COMPACT = 0x2;

// Sets up the loader, the display's graphic-object types and the modifier types once per process.
void FUZZ_ModifierListStart();
// Ran when the list loaded (and ran its frames), Refused when it did not.
FUZZ_Outcome FUZZ_ModifierList(const std::uint8_t* data, std::size_t size);
// The writer's blocks of every type in each form, each behind its selector byte, and a list cut short: the
// seed corpus.
std::vector<FUZZ_Seed> FUZZ_ModifierListSeeds();
