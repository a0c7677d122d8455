// The event-track list loader as a fuzzing target: the input (after a selector byte whose bit 0 asks
// for speed mode) is the one item of an engine archive, requested with EVE_LoadTrackList; a list that
// loads has its references resolved and is released. Whatever the bytes, this must end without a crash
// or a sanitizer report.
#pragma once

#include "fuzz/targets/fuzz_outcome.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Ran when the list loaded (and was resolved and released), Refused when it did not.
FUZZ_Outcome FUZZ_EventTracks(const std::uint8_t* data, std::size_t size);
// The writer's fixtures in both forms, each behind its selector byte, and a list cut short: the seed
// corpus.
std::vector<FUZZ_Seed> FUZZ_EventTrackSeeds();
