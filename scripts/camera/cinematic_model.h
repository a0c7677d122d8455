// The layout of a cinematic's block, which the camera manager reads while a cinematic owns the camera.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Cinematic
{

inline constexpr std::uint32_t kModelKey = 0x3200026E;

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

inline constexpr ModelDescription kModel = {
    .name = "Cinematic",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x23,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = {},
    .data = {},
};

} // namespace scripts::Cinematic
