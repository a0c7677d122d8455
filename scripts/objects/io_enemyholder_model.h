// The description of the enemy holder: a case that shows a copy of its enemy's weapon and plays a
// three-phase idle cycle; when the player comes into it, it plays the opening of the phase and hands itself
// to the enemy. The weapon model recognises holders by this model's key.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_EnemyHolder
{

inline constexpr std::uint32_t kModelKey = 0x3300a98b;
inline constexpr std::uint32_t kMessagesKey = 0x3300a985;
inline constexpr std::uint32_t kSetupKey = 0x3300a988;
inline constexpr std::uint32_t kStartKey = 0x3300a989;
inline constexpr std::uint32_t kCleanupKey = 0x3300a98a;
inline constexpr std::uint32_t kMainKey = 0x3300a990;
inline constexpr std::uint32_t kReconcileKey = 0x3300b651;
inline constexpr std::uint32_t kPrepareKey = 0x3300bc86;

inline constexpr VarRow kVars[] = {
    {"mi_Running", type::Int, 0},
    {"mi_Opening", type::Int, 4},
    {"mi_PlayerInside", type::Int, 8},
    {"mo_Holder", type::Object, 16},
    {"mo_HolderB", type::Object, 20},
    {"mo_Actor", type::Object, 24},
    {"mo_Counter", type::Object, 28},
    {"mi_StartRunning", type::Int, 32},
    {"mo_WeaponCopy", type::Object, 36},
    {"mi_CountRelease", type::Int, 40},
    {"mo_WeaponTemplate", type::Object, 44},
    {"mi_ShapeMode", type::Int, 48},
};
inline constexpr std::uint32_t kBlockSize = 52;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "start and stop (track 0)"},
    {kSetupKey, "not opening, the player not in, receipt on (event 5)"},
    {kStartKey, "the message track, the start when asked (event 4)"},
    {kCleanupKey, "destroys the weapon copy (event 6)"},
    {kMainKey, "the idle cycle, the opening and the release (track 4)"},
    {kReconcileKey, "shows the holder again after a rewind while running (event 7)"},
    {kPrepareKey, "the weapon copy and the shape, once (track 4)"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_EnemyHolder",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x2E4,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kSetupKey, kCleanupKey, kReconcileKey}},
};

} // namespace scripts::IO_EnemyHolder
