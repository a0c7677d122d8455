// The description of the life upgrade display: nine display objects for the nine life upgrades, and the
// reward that opens when all nine are held.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Life_Upgrade_Display
{

inline constexpr std::uint32_t kUpdateKey = 0x3b01416b;
inline constexpr std::uint32_t kPosition = 11;

inline constexpr std::uint32_t kUpgrades = 9;

inline constexpr VarRow kVars[] = {
    {"mao_Displays", type::Object, 4, Storage::PlainRun, kUpgrades},
    {"mo_Reward", type::Object, 40},
    {"mo_SecondReward", type::Object, 44},
    {"mo_RewardSector", type::Object, 48},
};
inline constexpr std::uint32_t kBlockSize = 52;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kUpdateKey, "shows the held upgrades, opens the reward at all nine, then deactivates (track 1)"},
};

inline constexpr ModelDescription kModel = {
    .name = "Life_Upgrade_Display",
    .key = kOwnKeyFirst + 0x781,
    .variablesKey = kOwnVariablesFirst + 0x781,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, kUpdateKey}},
};

} // namespace scripts::Life_Upgrade_Display
