// The description of a Horde spawn point: three values from its data that an actor made there reads at its
// set-up (its entry kind, its spawn type, its jump-zone object) and the park of its object.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Enemies_Navigation_Horde
{

inline constexpr std::uint32_t kModelKey = 0x13016CA7;
inline constexpr std::uint32_t kParkKey = 0x13016CA4;
// The park's place in the registry, fixed by the game: the body the network manager registers too.
inline constexpr std::uint32_t kParkPosition = 406;

inline constexpr VarRow kVars[] = {
    {"mi_EntryKind", type::Int, 0},
    {"mi_SpawnType", type::Int, 4},
    {"mo_JumpZoneManager", type::Object, 8},
};
inline constexpr std::uint32_t kBlockSize = 12;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kParkKey, "parks the spawn point (event 4)"},
};

inline constexpr ModelDescription kModel = {
    .name = "Enemies_Navigation_Horde",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x300,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.events = {0, 0, 0, 0, kParkKey, 0, 0}},
};

inline constexpr auto mi_EntryKind = VarOf<std::int32_t>(kVars, "mi_EntryKind", 0);
inline constexpr auto mi_SpawnType = VarOf<std::int32_t>(kVars, "mi_SpawnType", 1);
inline constexpr auto mo_JumpZoneManager = VarOf<std::uint32_t>(kVars, "mo_JumpZoneManager", 2);

} // namespace scripts::Enemies_Navigation_Horde
