// The description of the tentacle trigger: it makes one of the pursuer boss's tentacles strike, found
// by the boss in the typed list (mode 0), when the main actor crosses its circle (mode 1), or each time
// it is armed (mode 2); message patterns arm and disarm it.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_TentacleTrigger
{

inline constexpr std::uint32_t kMessagesKey = 0x1a0067d7;
inline constexpr std::uint32_t kProximityKey = 0x1a006b3e;
inline constexpr std::uint32_t kInitKey = 0x1a0067da;
inline constexpr std::uint32_t kSetupKey = 0x1a0067db;
inline constexpr std::uint32_t kRemoveKey = 0x1a0067dc;

inline constexpr VarRow kVars[] = {
    {"mi_Flags", type::Int, 0},
    {"mi_ArmPattern", type::Int, 4},
    {"mi_Debug", type::Int, 8},
    {"mo_Tentacle", type::Object, 12},
    {"mf_RadiusSq", type::Float, 16},
    {"mi_DisarmPattern", type::Int, 20},
    {"mi_TentacleNumber", type::Int, 24},
    {"mi_Armed", type::Int, 28},
    {"mi_FireOnExit", type::Int, 32},
    {"mi_Mode", type::Int, 36},
    {"mo_ProximityTarget", type::Object, 40},
    {"mi_Inside", type::Int, 44},
    {"mi_Fired", type::Int, 52},
};
inline constexpr std::uint32_t kBlockSize = 56;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "the arm and disarm patterns (track 0)"},
    {kProximityKey, "mode 1: the main actor against the circle (track 2)"},
    {kInitKey, "receipt, state byte 64, not inside, not fired (event 5)"},
    {kSetupKey, "mode 0 joins the typed list, mode 1 watches the main actor (event 4)"},
    {kRemoveKey, "leaves the typed list (event 6)"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_TentacleTrigger",
    .key = kOwnKeyFirst + 0x5AE,
    .variablesKey = kOwnVariablesFirst + 0x5AE,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, kSetupKey, kInitKey, kRemoveKey}},
};

} // namespace scripts::IO_TentacleTrigger
