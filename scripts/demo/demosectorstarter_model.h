// The description of the demo's sector starter: its track 0 hands the main actor to the sector manager
// once both are there, so that the level's sectors watch him (what the player's form switch does in the
// game). Its keys are the demo main world's, so its files travel in that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoSectorStarter
{

inline constexpr std::uint32_t kObjectKey = 0x0e001e10;
inline constexpr std::uint32_t kInstanceKey = 0x0e001e11;
inline constexpr std::uint32_t kFrameKey = 0x0e001e14;

inline constexpr VarRow kVars[] = {
    {"handed", type::Int, 0},
};
static_assert(LayoutIsSound(kVars, 4));

inline constexpr KeyRow kKeys[] = {
    {kFrameKey, "hands the main actor to the sector manager once both are present (track 0)"},
};

inline constexpr ModelDescription kModel = {
    .name = "DemoSectorStarter",
    .key = 0x0e001e12,
    .variablesKey = 0x0e001e13,
    .blockSize = 4,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kFrameKey}, .events = {}},
};

inline constexpr auto handed = VarOf<std::int32_t>(kVars, "handed", 0);

} // namespace scripts::DemoSectorStarter
