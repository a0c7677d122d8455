// Event-track AI calls as a fuzzing target: the input (after a selector byte whose bit 0 asks for speed
// mode and bits 1-2 for the call's wait flags) is the node bytes of one AI call, written as the first event
// of a one-track list that the real event-track loader reads from an archive. A call that loads is
// resolved and, when the shared rule lets it run, played on an object with the AI globals started. Whatever
// the bytes, this must end without a crash or a sanitizer report.
#pragma once

#include "fuzz/targets/ai_fuzzing.h"

#include <cstddef>
#include <cstdint>
#include <vector>

FUZZ_Outcome FUZZ_AiCall(const std::uint8_t* data, std::size_t size);
// Calls assembled from operators, constants, references and jumps, good and refused, each with its fate.
std::vector<FUZZ_Seed> FUZZ_AiCallSeeds();
