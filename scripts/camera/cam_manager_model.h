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

// Registered functions.
inline constexpr std::uint32_t kInitKey = 0x32000454;
inline constexpr std::uint32_t kStartKey = 0x32000455;
inline constexpr std::uint32_t kOnRemovedKey = 0x32002F96;
inline constexpr std::uint32_t kWaitCinematicKey = 0x320002ED;
inline constexpr std::uint32_t kWaitReturnDelayKey = 0x55000124;
inline constexpr std::uint32_t kMessagesKey = 0xB60024F7;
inline constexpr std::uint32_t kEndTrack2Key = 0xB60024F8;
inline constexpr std::uint32_t kZoneModeKey = 0xB6002509;
inline constexpr std::uint32_t kIdleModeKey = 0x08000398;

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
    {.name = "mao_Zones",
     .type = type::Object,
     .offset = 872,
     .storage = Storage::AiArray,
     .count = 400,
     .dims = {200, 2}},
    {"mo_Cinematic", type::Object, 2480},
    {"mi_ZoneModeMark", type::Int, 2484},
    {.name = "mai_ZoneKeys",
     .type = type::Int,
     .offset = 2488,
     .storage = Storage::AiArray,
     .count = 400,
     .dims = {200, 2}},
    {"mo_ZoneBeforeInsert", type::Object, 4096},
    {"mo_Camera", type::Object, 4100},
};
inline constexpr std::uint32_t kBlockSize = 4104;
static_assert(LayoutIsSound(kVars, kBlockSize));
static_assert(FindVar(kVars, "mi_RequestedMode").offset == 12);

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "clears the registry, raises the universe's flag (event 5)"},
    {kStartKey, "removal listener, tracks 0 and 2 (event 4)"},
    {kOnRemovedKey, "lowers the universe's flag (event 6 of the manager)"},
    {kWaitCinematicKey, "track 2 while a cinematic owns the camera"},
    {kWaitReturnDelayKey, "track 2 until the zone mode resumes"},
    {kMessagesKey, "mode requests (track 0)"},
    {kEndTrack2Key, "stops track 2 unless held"},
    {kZoneModeKey, "track 2 of the zone mode"},
    {kIdleModeKey, "track 2 of the other modes"},
};

inline constexpr ModelDescription kModel = {
    .name = "CAM_Manager",
    .key = kOwnKeyFirst + 0x21,
    .variablesKey = kOwnVariablesFirst + 0x21,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.events = {0, 0, 0, 0, kStartKey, kInitKey, 0}},
};

} // namespace scripts::CAM_Manager
