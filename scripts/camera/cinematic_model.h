// The layout of a cinematic's block, which the camera manager reads while a cinematic owns the camera, and
// the cinematic's registered functions.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Cinematic
{

inline constexpr std::uint32_t kModelKey = 0x3200026E;
inline constexpr std::uint32_t kStopKey = 0x32000268;
inline constexpr std::uint32_t kInitKey = 0x32000269;
inline constexpr std::uint32_t kRestoreKey = 0x3200026A;
inline constexpr std::uint32_t kMessagesKey = 0x3200026B;
inline constexpr std::uint32_t kPlayKey = 0x32000274;
inline constexpr std::uint32_t kOnRemovedKey = 0x03011BDB;
inline constexpr std::uint32_t kSaveStateKey = 0x32043F13;

inline constexpr std::uint32_t kActorCount = 16;
inline constexpr std::uint32_t kExtraCount = 4;
inline constexpr std::uint32_t kNotifyCount = 3;
inline constexpr std::uint32_t kOffCount = 5;
inline constexpr std::uint32_t kOnCount = 2;

inline constexpr VarRow kVars[] = {
    {"mb_Play", type::Int, 0},
    {"mb_Aborted", type::Int, 4},
    {"mab_ActorSet", type::Int, 8, Storage::AiArray, 16},
    {"mab_ForceIdleOnRestore", type::Int, 76, Storage::AiArray, 16},
    {"mai_ExtraEndUpdate", type::Int, 144, Storage::AiArray, 4},
    {"mao_PlaceRef", type::Object, 164, Storage::AiArray, 16},
    {"mab_EndMessage", type::Int, 232, Storage::AiArray, 16},
    {"maf_NotifyDelay", type::Float, 300, Storage::AiArray, 3},
    {"mai_LastAction", type::Int, 316, Storage::AiArray, 16},
    {"mao_OnObjects", type::Object, 384, Storage::AiArray, 2},
    {"mb_AllowShake", type::Int, 396},
    {"mi_IOValue", type::Int, 400},
    {"mb_AutoStart", type::Int, 404},
    {"mo_MutedObject", type::Object, 408},
    {"mi_PlayerSetupFlags", type::Int, 412},
    {"mi_AutoStartMode", type::Int, 416},
    {"mf_FastForward", type::Float, 420},
    {"mao_OffObjects", type::Object, 424, Storage::AiArray, 5},
    {"mv_AxisX", type::Vector, 448},
    {"mi_SubtitleText", type::Int, 460},
    {"mb_Stopping", type::Int, 464},
    {"mb_BroadcastFlag1", type::Int, 468},
    {"mb_CountEndAsPlayed", type::Int, 472},
    {"mao_NotifyObjects", type::Object, 476, Storage::AiArray, 3},
    {"mb_KeepPlayerAction", type::Int, 492},
    {"mao_ActionKitSource", type::Object, 496, Storage::AiArray, 16},
    {"mai_FirstAction", type::Int, 564, Storage::AiArray, 16},
    {"mai_EndUpdate", type::Int, 632, Storage::AiArray, 16},
    {"mai_ExtraInitUpdate", type::Int, 700, Storage::AiArray, 4},
    {"mai_SavedAction", type::Int, 720, Storage::AiArray, 16},
    {"mf_FieldOfView", type::Float, 788},
    {"mao_Actors", type::Object, 792, Storage::AiArray, 16},
    {"mi_PlayMode", type::Int, 860},
    {"mb_PlayerActionNotSaved", type::Int, 864},
    {"mao_EndPlace", type::Object, 868, Storage::AiArray, 16},
    {"mab_EndActive", type::Int, 936, Storage::AiArray, 16},
    {"mi_OwnerKey", type::Int, 1004},
    {"mi_RecordValue", type::Int, 1008},
    {"mb_CameraAttached", type::Int, 1012},
    {"mai_ExtraStartUpdate", type::Int, 1016, Storage::AiArray, 4},
    {"mi_EndValue1", type::Int, 1036},
    {"mo_SecondActorPlace", type::Object, 1040},
    {"mb_KeepActorsActions", type::Int, 1044},
    {"mab_EndAction", type::Int, 1048, Storage::AiArray, 16},
    {"mai_NotifyIds", type::Int, 1116, Storage::AiArray, 3},
    {"mb_Skippable", type::Int, 1132},
    {"mf_SkipDelay", type::Float, 1136},
    {"mb_Ended", type::Int, 1140},
    {"mo_Requester", type::Object, 1144},
    {"mao_ExtraObjects", type::Object, 1148, Storage::AiArray, 4},
    {"mo_AmbientRef", type::Object, 1168},
    {"mi_EndValue2", type::Int, 1172},
    {"mf_SyncTrackTime", type::Float, 1176},
    {"mf_SyncActive", type::Float, 1180},
};
inline constexpr std::uint32_t kBlockSize = 1184;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kStopKey, "stops track 2 (shared)"},
    {kInitKey, "init: play mode, skippable, extra objects, event tracks (event 5)"},
    {kRestoreKey, "register, load the record, actors' saved end state, auto start (event 4)"},
    {kMessagesKey, "start, stop and save messages (track 0)"},
    {kPlayKey, "plays while the camera is attached (track 2)"},
    {kOnRemovedKey, "saves and aborts when its object goes (event 6 listener)"},
    {kSaveStateKey, "saves the record"},
};

inline constexpr ModelDescription kModel = {
    .name = "Cinematic",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x23,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kRestoreKey, kInitKey}},
};

} // namespace scripts::Cinematic
