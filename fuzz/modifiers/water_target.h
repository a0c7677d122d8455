// The geometry a water surface is built from as a fuzzing target: a little-endian point count, that many
// points of three floats, a colour count and that many colours (counts beyond the bytes are cut to them).
// The surface is built from that geometry and stepped 30 frames, each with impacts under some of its
// points and a draw. Whatever the bytes, this must end without a crash, a leak or a sanitizer report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Always returns 0.
int FUZZ_WaterLattice(const std::uint8_t* data, std::size_t size);
// Regular lattices of 2 x 2 to 5 x 5 patches, with and without colours: the seed corpus.
std::vector<std::vector<std::uint8_t>> FUZZ_WaterLatticeSeeds();
