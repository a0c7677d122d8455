// The description of the throw target: a marker at which enemies throw, listed in the interactive-object
// manager's typed list, that keeps whether it is active and single-use by owner key.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_ThrowTarget
{

inline constexpr std::uint32_t kInitKey = 0x1a00441d;
inline constexpr std::uint32_t kStartKey = 0x1a00441e;
inline constexpr std::uint32_t kMessagesKey = 0x1a00441a;
inline constexpr std::uint32_t kRemoveKey = 0x1a00441f;
inline constexpr std::uint32_t kSaveKey = 0x13019190;

inline constexpr VarRow kVars[] = {
    {"_i_ActiveStatus", type::Int, 0},
    {"mi_Order", type::Int, 4},
    {"mi_SingleUse", type::Int, 8},
    {"mk_owner", type::Int, 12, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
};
inline constexpr std::uint32_t kBlockSize = 16;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "active, order 0 (event 5)"},
    {kStartKey, "restores, joins the typed list, message function on track 0 (event 4)"},
    {kMessagesKey, "saves at a checkpoint (track 0)"},
    {kRemoveKey, "leaves the typed list and saves (event 6)"},
    {kSaveKey, "saves (event 8)"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_ThrowTarget",
    .key = kOwnKeyFirst + 0xAA,
    .variablesKey = kOwnVariablesFirst + 0xAA,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kInitKey, kRemoveKey, 0, kSaveKey}},
};

} // namespace scripts::IO_ThrowTarget
