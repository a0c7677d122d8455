// World loading as a fuzzing target: a small archive is written around the input, which stands for the
// world block, its object key list or one object block (chosen by the first byte, which also chooses
// direct or speed mode); the world is then loaded, prepared and destroyed. Whatever the bytes, this must
// end without a crash or a sanitizer report.
#pragma once

#include "engine/loading/loadrequest.h"

#include "fuzz/targets/fuzz_outcome.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Sets up the loader (maps, asynchronous reader; the streaming flag at every call), the visited-object
// table and the modifier types once per process; FUZZ_World calls it, a fuzzer calls it before the first input so that
// the set-up is not taken for a leak.
void FUZZ_WorldStart();
// Writes the archive bytes into this process's own folder (prefix names it) and opens them; false when
// the archive is refused.
bool FUZZ_OpenArchive(const std::vector<std::uint8_t>& bytes, const char* prefix);
// Requests the key with the callback and resolves it (inside a pass over the key's bin when speed is
// set); the address the loader gave, or null.
void* FUZZ_Request(std::uint32_t key, LOA_LoaderCallback callback, bool speed);
// Ran when the world loaded (and was prepared and destroyed), Refused when it did not.
FUZZ_Outcome FUZZ_World(const std::uint8_t* data, std::size_t size);
// The writer's fixtures in both forms, each behind its selector byte, and a world block cut short: the
// seed corpus.
std::vector<FUZZ_Seed> FUZZ_WorldSeeds();
