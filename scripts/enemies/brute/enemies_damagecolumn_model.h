// The description of the damage column: a vertical column stretched up to a target's height.
#pragma once

#include "scripts/kit/description.h"

#include <bit>

namespace scripts::Enemies_DamageColumn
{

// Describes the damage column to the script kit: which variables its block holds, and which
// behaviour runs from which slot. Slots go by position, with 0 for those left empty, so
// kMessagesKey is on track 0, kInitKey on event 5 and kRefreshKey on event 7. kUpdateKey is listed
// among the keys but fills no slot, since the start message is what puts it on track 2.
inline constexpr std::uint32_t kMessagesKey = 0x13018a41;
inline constexpr std::uint32_t kInitKey = 0x13018a44;
inline constexpr std::uint32_t kUpdateKey = 0x13018a49;
inline constexpr std::uint32_t kRefreshKey = 0x1301916b;

// Seven 4-byte entries without gaps, the last at 24, make the block 28 bytes. The hit interval and
// the strength have defaults, 0.5 and 5; the other rows name none.
inline constexpr VarRow kVars[] = {
    {"mf_ColumnHitCooldown", type::Float, 0},
    {"mf_ColumnHeight", type::Float, 4},
    {"mo_ColumnTarget", type::Object, 8},
    {"mo_ColumnVisual", type::Object, 12},
    {"mo_ColumnFX", type::Object, 16},
    {"mf_ColumnHitInterval", type::Float, 20, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(0.5f)},
    {"mi_ColumnHitStrength", type::Int, 24, Storage::Scalar, 1, 0, 5},
};
inline constexpr std::uint32_t kBlockSize = 28;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "start (110) and stop (111), one message a run (track 0)"},
    {kInitKey, "receives messages, its damage modifiers off (event 5)"},
    {kUpdateKey, "stretches to the target and hurts (track 2)"},
    {kRefreshKey, "scale, place and the running state again after a rewind (event 7)"},
};

// Both keys lie at the same distance, 0x8A5, from the first of their range; it has to differ from
// other models', as the attack wave's 0x8A4 does.
inline constexpr ModelDescription kModel = {
    .name = "Enemies_DamageColumn",
    .key = kOwnKeyFirst + 0x8A5,
    .variablesKey = kOwnVariablesFirst + 0x8A5,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, 0, kInitKey, 0, kRefreshKey}},
};

inline constexpr auto mf_ColumnHitCooldown = VarOf<float>(kVars, "mf_ColumnHitCooldown");
inline constexpr auto mf_ColumnHeight = VarOf<float>(kVars, "mf_ColumnHeight");
inline constexpr auto mo_ColumnTarget = VarOf<std::uint32_t>(kVars, "mo_ColumnTarget");
inline constexpr auto mo_ColumnVisual = VarOf<std::uint32_t>(kVars, "mo_ColumnVisual");
inline constexpr auto mo_ColumnFX = VarOf<std::uint32_t>(kVars, "mo_ColumnFX");
inline constexpr auto mf_ColumnHitInterval = VarOf<float>(kVars, "mf_ColumnHitInterval");
inline constexpr auto mi_ColumnHitStrength = VarOf<std::int32_t>(kVars, "mi_ColumnHitStrength");

} // namespace scripts::Enemies_DamageColumn
