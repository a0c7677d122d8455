// The shockwave's block: its growth and hit, given by the data or by whoever creates it.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::FX_Shockwave
{

inline constexpr std::uint32_t kModelKey = kOwnKeyFirst + 0x2A2;
inline constexpr std::uint32_t kInitKey = 0x3b0132dc;
inline constexpr std::uint32_t kExpandKey = 0x3b0132d5;

// The number in each row is the byte offset in the block: six floats of 4 bytes from 0 to 20 end
// at 24, the block size. The behaviour code finds its variables by these names.
inline constexpr VarRow kVars[] = {
    {"mf_Remaining", type::Float, 0},     {"mf_StartScale", type::Float, 4}, {"mf_Damage", type::Float, 8},
    {"mf_RadiusFactor", type::Float, 12}, {"mf_Duration", type::Float, 16},  {"mf_EndScale", type::Float, 20},
};
inline constexpr std::uint32_t kBlockSize = 24;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "starts the growth (event 5)"},
    {kExpandKey, "grows, hits once, waits and goes (track 2)"},
};

// The init key stands at index 5 of the events; the expand key is in no event, since bhv_init
// installs it as a track.
inline constexpr ModelDescription kModel = {
    .name = "FX_Shockwave",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x2A2,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.events = {0, 0, 0, 0, 0, kInitKey}},
};

} // namespace scripts::FX_Shockwave
