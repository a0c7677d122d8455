// The description of a camera-slot user: an object that puts itself in the player's two camera slot
// tables at start and sleeps, and takes itself out when it is removed.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::CameraSlotUser
{

inline constexpr std::uint32_t kRegisterKey = 0x3300F1AC;
// Its removal's unregister (event 6) comes with the key's own registered function.
inline constexpr std::uint32_t kReleaseKey = 0x3300F1AD;

inline constexpr VarRow kVars[] = {
    {"mi_SlotB", type::Int, 0},
    {"mi_SlotA", type::Int, 4},
};
inline constexpr std::uint32_t kBlockSize = 8;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kRegisterKey, "registers in the slots and sleeps (track 0)"},
    {kReleaseKey, "takes itself out of the slots (event 6, its removal)"},
};

inline constexpr ModelDescription kModel = {
    .name = "CameraSlotUser",
    .key = kOwnKeyFirst + 0x91,
    .variablesKey = kOwnVariablesFirst + 0x91,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kRegisterKey}, .events = {0, 0, 0, 0, 0, 0, kReleaseKey}},
};

} // namespace scripts::CameraSlotUser
