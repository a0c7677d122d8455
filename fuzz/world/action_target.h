// The action-kit and channel-map loaders as a fuzzing target. After a selector byte (bit 0: speed mode;
// bit 1: the input is a channel map, else an action) the input is one item of an engine archive: a
// channel map requested with ANI_LoadChannelMap, or an action that a fixed kit names in two slots,
// requested with ACT_LoadActionKit. What loads is used as an object's set-up uses it, searched and
// released. Whatever the bytes, this must end without a crash or a sanitizer report.
#pragma once

#include "fuzz/targets/fuzz_outcome.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Ran when the kit or the map loaded (and was used and released), Refused when it did not.
FUZZ_Outcome FUZZ_Actions(const std::uint8_t* data, std::size_t size);
// The writers' actions and maps in both forms, each behind its selector byte, and a map cut short: the
// seed corpus.
std::vector<FUZZ_Seed> FUZZ_ActionSeeds();
