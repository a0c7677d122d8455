// World loading as a fuzzing target: a small archive is written around the input, which stands for the
// world block, its object key list or one object block (chosen by the first byte, which also chooses
// direct or speed mode); the world is then loaded, prepared and destroyed. Whatever the bytes, this must
// end without a crash or a sanitizer report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Sets up the loader (maps, asynchronous reader, streaming flag), the visited-object table and the
// modifier types once per process; FUZZ_World calls it, a fuzzer calls it before the first input so that
// the set-up is not taken for a leak.
void FUZZ_WorldStart();
// Always returns 0.
int FUZZ_World(const std::uint8_t* data, std::size_t size);
// The writer's fixtures in both forms, each behind its selector byte: the seed corpus.
std::vector<std::vector<std::uint8_t>> FUZZ_WorldSeeds();
