// The description of the teleport point: a marker an enemy can teleport to, listed in the interactive-object
// manager's typed list, with a level number and a second number it keeps by owner key.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_TeleportPoint
{

inline constexpr std::uint32_t kInitKey = 0x1a005884;
inline constexpr std::uint32_t kStartKey = 0x1a005885;
inline constexpr std::uint32_t kRemoveKey = 0x1a005886;
inline constexpr std::uint32_t kSaveKey = 0x13019192;

inline constexpr VarRow kVars[] = {
    {"mi_Level", type::Int, 0},
    {"mk_owner", type::Int, 4, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mi_Value", type::Int, 8},
};
inline constexpr std::uint32_t kBlockSize = 12;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "state byte (event 5)"},
    {kStartKey, "restores and joins the typed list (event 4)"},
    {kRemoveKey, "leaves the typed list and saves (event 6)"},
    {kSaveKey, "saves (event 8)"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_TeleportPoint",
    .key = kOwnKeyFirst + 0xAB,
    .variablesKey = kOwnVariablesFirst + 0xAB,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kInitKey, kRemoveKey, 0, kSaveKey}},
};

} // namespace scripts::IO_TeleportPoint
