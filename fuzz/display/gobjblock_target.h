// The graphic-object block readers as a fuzzing target: after a selector byte the input is one block
// (header, level-of-detail body, visual vertex-buffer block, skin block, a whole graphic-object block
// loaded by its type, or a FONTDESC block), read plain or byte-swapped.
// Whatever the bytes, this must end without a crash, a leak or a sanitizer report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Selector bits 0-2: the reader; bit 3: byte-swapped. Always returns 0.
int FUZZ_GobjBlock(const std::uint8_t* data, std::size_t size);
// Texture entries a whole object of the last call left in use after its release (0 for the other readers).
std::int32_t FUZZ_GobjBlockTexturesKept();
// Blocks of each reader from the writers, in both byte orders, each behind its selector byte.
std::vector<std::vector<std::uint8_t>> FUZZ_GobjBlockSeeds();
