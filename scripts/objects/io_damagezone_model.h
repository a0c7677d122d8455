// The description of the damage zone: while ticking, the actor manager hits the actors inside its volume
// that it does not spare, then it waits 2 s; it can block the navigation grid under it.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_DamageZone
{

inline constexpr std::uint32_t kMessagesKey = 0x28000119;
inline constexpr std::uint32_t kEnableReceiveKey = 0x2800011c;
inline constexpr std::uint32_t kTickKey = 0x28000122;
inline constexpr std::uint32_t kStartKey = 0x28000124;

inline constexpr VarRow kVars[] = {
    {"mf_HitStrength", type::Float, 0}, {"mi_StartActive", type::Int, 4}, {"mi_SparePlayer", type::Int, 8},
    {"mf_HitWait", type::Float, 12},    {"mi_SpareSlot1", type::Int, 16}, {"mi_DestroyPending", type::Int, 20},
};
inline constexpr std::uint32_t kBlockSize = 24;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "start, destroy, stop (track 0)"},
    {kEnableReceiveKey, "receives (event 5)"},
    {kTickKey, "the hits, 2 s apart (track 2)"},
    {kStartKey, "active from the start: the grid under it, then the tick (track 2 at start)"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_DamageZone",
    .key = kOwnKeyFirst + 0xDD,
    .variablesKey = kOwnVariablesFirst + 0xDD,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey, 0, kStartKey}, .events = {0, 0, 0, 0, 0, kEnableReceiveKey}},
};

} // namespace scripts::IO_DamageZone
