// The description of the child release: it hands its sight and position to a target once and tells the
// target's attached children of one model to re-seat themselves, then sleeps until a message.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_ChildRelease
{

inline constexpr std::uint32_t kReleaseKey = 0x3300ca3b;
// The children told to re-seat (the floor switch reads the notification).
inline constexpr std::uint32_t kChildModelKey = 0x0800138d;

inline constexpr VarRow kVars[] = {
    {"mo_Target", type::Object, 0},
    {"mi_CopyPosition", type::Int, 4},
    {"mi_CopySight", type::Int, 8},
};
inline constexpr std::uint32_t kBlockSize = 12;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kReleaseKey, "the placement, the children's re-seat notification, then asleep (track 1)"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_ChildRelease",
    .key = kOwnKeyFirst + 0x5AD,
    .variablesKey = kOwnVariablesFirst + 0x5AD,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, kReleaseKey}, .events = {}},
};

} // namespace scripts::IO_ChildRelease
