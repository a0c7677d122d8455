// The description of the demo's Spikes, a floor tile near the player's start: its track 0 hurts the main
// actor with a plain hit (hurt word 0x3, damage 10, pushed from the tile toward him) while he stands within
// 1.0 of it, at most once a second. "hitAt" is the real time of the last hit. Its keys are the demo main
// world's, so its files travel in that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoSpikes
{

inline constexpr std::uint32_t kObjectKey = 0x0e001930;
inline constexpr std::uint32_t kInstanceKey = 0x0e001931;
inline constexpr std::uint32_t kHurtKey = 0x0e001934;

inline constexpr float kReach = 1.0f;
inline constexpr float kPeriod = 1.0f;
inline constexpr std::int32_t kPlainHit = 0x3;
inline constexpr float kDamage = 10.0f;

inline constexpr VarRow kVars[] = {
    {"hitAt", type::Float, 0},
};
inline constexpr std::uint32_t kBlockSize = 4;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kHurtKey, "hurts the main actor standing on the tile, once a second at most (track 0)"},
};

inline constexpr ModelDescription kModel = {
    .name = "DemoSpikes",
    // 0x260 to 0x264 of both blocks are other models' keys already.
    .key = kOwnKeyFirst + 0x265,
    .variablesKey = kOwnVariablesFirst + 0x265,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kHurtKey}},
};

inline constexpr auto hitAt = VarOf<float>(kVars, "hitAt", 0);

} // namespace scripts::DemoSpikes
