// The description of the grid blocker: its bounding box marks the navigation-grid cells under it when it
// switches on and unmarks them when it switches off, on its messages or by itself after its delays.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_GridBlocker
{

inline constexpr std::uint32_t kMessagesKey = 0x3200366E;
inline constexpr std::uint32_t kInitKey = 0x32003671;
inline constexpr std::uint32_t kStartKey = 0x32003672;

inline constexpr VarRow kVars[] = {
    {"mf_SwitchTime", type::Float, 0}, {"mf_OnDelay", type::Float, 4},  {"mf_OffDelay", type::Float, 8},
    {"mi_OnMessage", type::Int, 12},   {"mb_AutoOn", type::Int, 20},    {"mi_OffMessage", type::Int, 24},
    {"mb_StartOn", type::Int, 28},     {"mv_BoxMin", type::Vector, 32}, {"mb_AutoOff", type::Int, 44},
    {"mv_BoxMax", type::Vector, 48},   {"mb_On", type::Int, 60},        {"mi_GridKind", type::Int, 64},
};
inline constexpr std::uint32_t kBlockSize = 68;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "the timed toggle and the on and off messages (track 0)"},
    {kInitKey, "receives, its box, the default messages (event 5)"},
    {kStartKey, "the message loop, on at start when asked (event 4)"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_GridBlocker",
    .key = kOwnKeyFirst + 0x1B8,
    .variablesKey = kOwnVariablesFirst + 0x1B8,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kInitKey}},
};

} // namespace scripts::IO_GridBlocker
