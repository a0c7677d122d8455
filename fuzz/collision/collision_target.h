// The collision readers as a fuzzing target: the first byte picks the reader (element, material table,
// zone definition, zone set), the stream form and the byte order; the rest is the item. The record read,
// if any, is freed. Whatever the bytes, this must end without a crash, a leak or a sanitizer report.
#pragma once

#include "fuzz/targets/fuzz_outcome.h"

#include <cstddef>
#include <cstdint>

// Read when the reader gave a record, Refused when it gave none.
FUZZ_Outcome FUZZ_Collision(const std::uint8_t* data, std::size_t size);
// The writers' items in both forms and byte orders, each behind its selector byte, and items cut short:
// the seed corpus.
std::vector<FUZZ_Seed> FUZZ_CollisionSeeds();
