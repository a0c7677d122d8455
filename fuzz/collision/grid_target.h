// The navigation-grid readers as a fuzzing target: the first byte picks the form (bit 0 streamed) and the
// byte order (bit 1 swapped), the next two give the length n of the ".gri" item (little-endian), then the
// item's n bytes, and the rest is the block data. A grid read is given its block data, every block of its
// window is decoded, the window is moved to the grid's far corner and back (re-encoding its blocks), and
// the grid is freed. Whatever the bytes, this must end without a crash, a leak or a sanitizer report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Always returns 0.
int FUZZ_Grid(const std::uint8_t* data, std::size_t size);
// Grids of the writers in both forms and byte orders: the seed corpus.
std::vector<std::vector<std::uint8_t>> FUZZ_GridSeeds();
