// The description of the touch trigger: a world list requested when the main actor touches it.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Trig_WorldTouch
{

inline constexpr std::uint32_t kWatchKey = 0x0A000103;

inline constexpr VarRow kVars[] = {
    {"mi_Unused", type::Int, 0},
    {"mi_World", type::Int, 4},
};
inline constexpr std::uint32_t kBlockSize = 8;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kWatchKey, "requests its world list when the main actor touches it (track 2)"},
};

inline constexpr ModelDescription kModel = {
    .name = "Trig_WorldTouch",
    .key = kOwnKeyFirst + 0x27,
    .variablesKey = kOwnVariablesFirst + 0x27,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, 0, kWatchKey}},
};

inline constexpr auto mi_World = VarOf<std::int32_t>(kVars, "mi_World", 1);

int bhv_Watch();

} // namespace scripts::Trig_WorldTouch
