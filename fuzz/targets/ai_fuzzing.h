// What the AI fuzzing targets share: the rule for which node arrays a target runs.
#pragma once

#include "engine/ai/aitypes.h"
#include "fuzz/targets/fuzz_outcome.h"

#include <cstdint>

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
