// The description of the step-driven object: an object that the player works step by step and that moves
// along a straight line of a given length, then reports that it has finished. Its data gives the length and
// the direction (none: along its own sight at the start of each step).
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Driven
{

// Bit 4 of the flags word: the whole length has been travelled.
inline constexpr std::int32_t kFinished = 1 << 4;

inline constexpr VarRow kVars[] = {
    {"mi_Flags", type::Int, 0},         {"mf_Travelled", type::Float, 4},  {"mf_Length", type::Float, 8},
    {"mv_Direction", type::Vector, 12}, {"mv_LastMove", type::Vector, 24},
};
inline constexpr std::uint32_t kBlockSize = 36;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr ModelDescription kModel = {
    .name = "Driven",
    .key = kOwnKeyFirst + 0xE8,
    .variablesKey = kOwnVariablesFirst + 0xE8,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = {},
    .data = {},
};

} // namespace scripts::Driven
