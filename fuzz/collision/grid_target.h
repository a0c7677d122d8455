// The navigation-grid readers as a fuzzing target: the first byte picks the form (bit 0 streamed) and the
// byte order (bit 1 swapped), the next two give the length n of the ".gri" item (little-endian), then the
// item's n bytes, and the rest is the block data. A grid read is given its block data, every block of its
// window is decoded, the window is moved to the grid's far corner and back (re-encoding its blocks), and
// the grid is freed. Whatever the bytes, this must end without a crash, a leak or a sanitizer report.
#pragma once

#include "fuzz/targets/fuzz_outcome.h"

#include <cstddef>
#include <cstdint>

// Refused when the grid is, Ran when its window was walked.
FUZZ_Outcome FUZZ_Grid(const std::uint8_t* data, std::size_t size);
// Grids of the writers in both forms and byte orders, and grids cut short: the seed corpus.
std::vector<FUZZ_Seed> FUZZ_GridSeeds();
