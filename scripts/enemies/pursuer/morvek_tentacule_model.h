// The description of the Morvek's tentacles: an animated five-bone chain with four collision boxes
// along it, owned by the Morvek that made it. The rows its copies of the common procedures state
// (morvek_tentacule_rows.h) come first; the rest follow in offset order.
#pragma once

#include "scripts/enemies/pursuer/joinedrows.h"
#include "scripts/enemies/pursuer/morvek_tentacule_rows.h"
#include "scripts/kit/description.h"

namespace scripts::Morvek_Tentacule
{

inline constexpr std::uint32_t kInitKey = 0x1A0067BD;
inline constexpr std::uint32_t kOfflineKey = 0x1A0067BE;
inline constexpr std::uint32_t kDestroyKey = 0x1A0067BF;
inline constexpr std::uint32_t kAttackKey = 0x1A0067C4;
inline constexpr std::uint32_t kPlaceSegmentsKey = 0x1A007652;
inline constexpr std::uint32_t kHitTestKey = 0x1A00765A;

inline constexpr VarRow kModelRows[] = {
    {"mb_Active", type::Int, 4},
    {"mb_Hit", type::Int, 8},
    {"mi_AttackType", type::Int, 12},
    {"mi_Attack_State", type::Int, 36},
    {"mo_Segment_4", type::Object, 68},
    {"mo_Segment_2", type::Object, 76},
    {"mi_Hurt_Param", type::Int, 80},
    {"mo_Segment_3", type::Object, 84},
    {"mo_Segment_1", type::Object, 116},
    {"mi_TentaculeID", type::Int, 128},
    {"mo_Template_Segment_3", type::Object, 132},
    {"mo_Template_Segment_1", type::Object, 136},
    {"mo_Template_Segment_2", type::Object, 140},
    {"mo_Template_Segment_4", type::Object, 144},
    {"mo_Owner", type::Object, 148},
};
inline constexpr auto kVars = pursuer::Joined(kStatedRows, kModelRows);
inline constexpr std::uint32_t kBlockSize = 152;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "clears the attack, the hit test and the segment placing (event 5)"},
    {kOfflineKey, "out of the update lists, mode 1 (event 4)"},
    {kDestroyKey, "mode 5 (event 6)"},
    {kAttackKey, "ends an attack with its action (track 2)"},
    {kPlaceSegmentsKey, "places the segment boxes along the bones (track 4)"},
    {kHitTestKey, "hit test of the segment boxes (track 0)"},
};

inline constexpr ModelDescription kModel = {
    .name = "Morvek_Tentacule",
    .key = kModelKey.key,
    .variablesKey = kOwnVariablesFirst + 0xAA1,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kOfflineKey, kInitKey, kDestroyKey}},
};

} // namespace scripts::Morvek_Tentacule
