// An AI model as a fuzzing target: the input holds the files of one instance (instance file, model
// file, variables, two functions and a translation table, each after a 32-bit length), which go into an
// engine archive (direct items, or the instance's bin in speed mode when the first byte is odd) and are
// loaded, linked, prepared, reset and freed. Whatever the bytes, this must end without a crash or a
// sanitizer report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

int FUZZ_AiModel(const std::uint8_t* data, std::size_t size);
// The same run; true when the instance loaded (and was then reset and freed).
bool FUZZ_AiModelLoads(const std::uint8_t* data, std::size_t size);
// Models written by the AI writer in both layouts, framed as the target reads them: the seed corpus.
std::vector<std::vector<std::uint8_t>> FUZZ_AiModelSeeds();
