// The description of the colour pulse: the object's colour swings between a fifth and all of itself.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_ColorPulse
{

inline constexpr std::uint32_t kInitKey = 0x3300e43b;
inline constexpr std::uint32_t kPulseKey = 0x3300e43e;

// The rows follow the offsets, not the byte numbers: byte 0 is at 4, byte 3 at 8, byte 2 at 12 and
// byte 1 at 20, after the colour.
inline constexpr VarRow kVars[] = {
    {"mf_StartTime", type::Float, 0}, {"mi_Byte0", type::Int, 4},  {"mi_Byte3", type::Int, 8},
    {"mi_Byte2", type::Int, 12},      {"mi_Color", type::Int, 16}, {"mi_Byte1", type::Int, 20},
};
// Six fields of four bytes each, with no gaps.
inline constexpr std::uint32_t kBlockSize = 24;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "the start time, white, the pulse on track 2 (event 5)"},
    {kPulseKey, "the colour scaled by the pulse (track 2)"},
};

// Only event 5 is filled; the track list stays empty because bhv_Init switches track 2 to the
// pulse itself.
inline constexpr ModelDescription kModel = {
    .name = "IO_ColorPulse",
    .key = kOwnKeyFirst + 0x5AC,
    .variablesKey = kOwnVariablesFirst + 0x5AC,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, 0, kInitKey}},
};

} // namespace scripts::IO_ColorPulse
