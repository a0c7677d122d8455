// What the AI fuzzing targets share: the fate of an input, so that a replay can check each seed's fate and
// not only that it ended cleanly, and the rule for which node arrays a target runs.
#pragma once

#include "engine/ai/aitypes.h"

#include <cstdint>
#include <vector>

enum class FUZZ_AiOutcome : std::uint8_t
{
    Refused, // its reader refused it
    Read,    // read, not run: it names natives or jumps backwards (below)
    Ran,     // run to its end (or until it yielded or returned)
    Stopped, // a run ended with code 1: a stop, or a refusal of the interpreter
};

struct FUZZ_AiSeed
{
    const char* name;
    std::vector<std::uint8_t> bytes;
    FUZZ_AiOutcome expected;
};

// A seed: the selector byte, then the bytes.
inline std::vector<std::uint8_t> FUZZ_AiSeedBytes(std::uint8_t selector,
                                                  const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> seed{selector};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    return seed;
}

// Whether a target runs the nodes (in their stored form, all of them): not when one names a
// function or field native, which act on the whole engine and have their own tests, nor when a jump goes
// backwards, since a loop may never end.
inline bool FUZZ_AiRunnable(const AI_Node* nodes, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const AI_Node& node = nodes[i];
        const auto field = static_cast<std::uint16_t>(node.field);
        const bool jump = node.kind == 2 && (field == 2053 || (field >= 2300 && field <= 2306));
        if (node.kind == 3 || node.kind == 4 || (jump && static_cast<std::int32_t>(node.operand) <= 0))
        {
            return false;
        }
    }
    return true;
}
