// The description of the camera manager: the registry of camera zones in two rows of 200 (row 0 the
// zones the camera may choose, row 1 those used as alternate cameras), the selected zone, the zone insert,
// the cinematic that owns the camera and the mode asked of the camera. Other models read the requested
// mode at byte 12. The zone table and its key table are two-dimensional AI arrays, slot fastest.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::CAM_Manager
{

// The manager's object.
inline constexpr std::uint32_t kObjectKey = 0xB60024ED;

inline constexpr std::uint32_t kSlots = 200;
inline constexpr std::uint32_t kRows = 2;

inline constexpr VarRow kVars[] = {
    {"mi_Mode", type::Int, 0},
    {"mf_ReturnStart", type::Float, 4},
    {"mf_ReturnDelay", type::Float, 8},
    {"mi_RequestedMode", type::Int, 12},
    {"mb_ZoneInsert", type::Int, 16},
    {"mi_SelectedZone", type::Int, 20},
    {"mao_ZoneVolumes", type::Object, 24, Storage::AiArray, 200},
    {"mb_DebugView", type::Int, 828},
    {"mi_ZoneVolumeCount", type::Int, 832},
    {"mb_DebugTrace", type::Int, 836},
    {"mb_HoldTrack2", type::Int, 840},
    {"mai_ZoneCount", type::Int, 844, Storage::AiArray, 2},
    {"mo_FollowedActor", type::Object, 856},
    {"mai_ZoneOverflow", type::Int, 860, Storage::AiArray, 2},
    {.name = "mao_Zones", .type = type::Object, .offset = 872, .storage = Storage::AiArray, .count = 400, .dims = {200, 2}},
    {"mo_Cinematic", type::Object, 2480},
    {"mi_ZoneModeMark", type::Int, 2484},
    {.name = "mai_ZoneKeys", .type = type::Int, .offset = 2488, .storage = Storage::AiArray, .count = 400, .dims = {200, 2}},
    {"mo_ZoneBeforeInsert", type::Object, 4096},
    {"mo_Camera", type::Object, 4100},
};
inline constexpr std::uint32_t kBlockSize = 4104;
static_assert(LayoutIsSound(kVars, kBlockSize));
static_assert(FindVar(kVars, "mi_RequestedMode").offset == 12);

inline constexpr ModelDescription kModel = {
    .name = "CAM_Manager",
    .key = kOwnKeyFirst + 0x21,
    .variablesKey = kOwnVariablesFirst + 0x21,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = {},
};

} // namespace scripts::CAM_Manager
