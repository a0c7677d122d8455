// A sprite field as a fuzzing target. The input, little-endian words: a point count and that many points
// of three floats (the owner's geometry), a skin-record count and that many records (three floats, four
// bone bytes, four weight bytes), the field's mode, flags, two counts and thirteen floats, then a script of
// steps of four words (mode, flags, count A, count B) as the field's natives set them, one applied before
// each build after the first of 30 (counts beyond the bytes are cut to them). The field is loaded from the block
// writer's bytes: a stored list of the points (mode 3) or the skin records (mode 4). Whatever the bytes, this must end
// without a crash, a leak or a sanitizer report.
#pragma once

#include "fuzz/targets/fuzz_outcome.h"

#include <cstddef>
#include <cstdint>

// Ran when the field was built under at least one script step, Read when it was built without any,
// Refused when it did not load.
FUZZ_Outcome FUZZ_SpriteField(const std::uint8_t* data, std::size_t size);
// The writer's fields of every mode, with a script that walks the modes and flags, and one without a
// script: the seed corpus.
std::vector<FUZZ_Seed> FUZZ_SpriteFieldSeeds();
