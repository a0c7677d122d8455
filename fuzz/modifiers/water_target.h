// The geometry a water surface is built from as a fuzzing target: a little-endian point count, that many
// points of three floats, a colour count and that many colours (counts beyond the bytes are cut to them).
// The surface is built from that geometry and stepped 30 frames, each with impacts under some of its
// points and a draw. Whatever the bytes, this must end without a crash, a leak or a sanitizer report.
#pragma once

#include "fuzz/targets/fuzz_outcome.h"

#include <cstddef>
#include <cstdint>

// Ran when a surface of patches was built from the geometry, Read when the geometry gave none.
FUZZ_Outcome FUZZ_WaterLattice(const std::uint8_t* data, std::size_t size);
// Regular lattices of 2 x 2 to 5 x 5 patches, with and without colours, and a geometry without points: the
// seed corpus.
std::vector<FUZZ_Seed> FUZZ_WaterLatticeSeeds();
