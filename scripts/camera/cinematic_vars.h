// Handles on the cinematic's variables, made from its description.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/camera/cinematic_model.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

namespace scripts::Cinematic
{

inline constexpr auto mb_Play = VarOf<std::int32_t>(kVars, "mb_Play");
inline constexpr auto mb_Aborted = VarOf<std::int32_t>(kVars, "mb_Aborted");
inline constexpr auto mab_ActorSet = ArrayOf<std::int32_t>(kVars, "mab_ActorSet");
inline constexpr auto mab_ForceIdleOnRestore = ArrayOf<std::int32_t>(kVars, "mab_ForceIdleOnRestore");
inline constexpr auto mai_ExtraEndUpdate = ArrayOf<std::int32_t>(kVars, "mai_ExtraEndUpdate");
inline constexpr auto mao_PlaceRef = ArrayOf<ObjRef>(kVars, "mao_PlaceRef");
inline constexpr auto mab_EndMessage = ArrayOf<std::int32_t>(kVars, "mab_EndMessage");
inline constexpr auto maf_NotifyDelay = ArrayOf<float>(kVars, "maf_NotifyDelay");
inline constexpr auto mai_LastAction = ArrayOf<std::int32_t>(kVars, "mai_LastAction");
inline constexpr auto mao_OnObjects = ArrayOf<ObjRef>(kVars, "mao_OnObjects");
inline constexpr auto mb_AllowShake = VarOf<std::int32_t>(kVars, "mb_AllowShake");
inline constexpr auto mi_IOValue = VarOf<std::int32_t>(kVars, "mi_IOValue");
inline constexpr auto mb_AutoStart = VarOf<std::int32_t>(kVars, "mb_AutoStart");
inline constexpr auto mo_MutedObject = VarOf<ObjRef>(kVars, "mo_MutedObject");
inline constexpr auto mi_PlayerSetupFlags = VarOf<std::int32_t>(kVars, "mi_PlayerSetupFlags");
inline constexpr auto mi_AutoStartMode = VarOf<std::int32_t>(kVars, "mi_AutoStartMode");
inline constexpr auto mf_FastForward = VarOf<float>(kVars, "mf_FastForward");
inline constexpr auto mao_OffObjects = ArrayOf<ObjRef>(kVars, "mao_OffObjects");
inline constexpr auto mv_AxisX = VarOf<MATH_Vector>(kVars, "mv_AxisX");
inline constexpr auto mi_SubtitleText = VarOf<std::int32_t>(kVars, "mi_SubtitleText");
inline constexpr auto mb_Stopping = VarOf<std::int32_t>(kVars, "mb_Stopping");
inline constexpr auto mb_BroadcastFlag1 = VarOf<std::int32_t>(kVars, "mb_BroadcastFlag1");
inline constexpr auto mb_CountEndAsPlayed = VarOf<std::int32_t>(kVars, "mb_CountEndAsPlayed");
inline constexpr auto mao_NotifyObjects = ArrayOf<ObjRef>(kVars, "mao_NotifyObjects");
inline constexpr auto mb_KeepPlayerAction = VarOf<std::int32_t>(kVars, "mb_KeepPlayerAction");
inline constexpr auto mao_ActionKitSource = ArrayOf<ObjRef>(kVars, "mao_ActionKitSource");
inline constexpr auto mai_FirstAction = ArrayOf<std::int32_t>(kVars, "mai_FirstAction");
inline constexpr auto mai_EndUpdate = ArrayOf<std::int32_t>(kVars, "mai_EndUpdate");
inline constexpr auto mai_ExtraInitUpdate = ArrayOf<std::int32_t>(kVars, "mai_ExtraInitUpdate");
inline constexpr auto mai_SavedAction = ArrayOf<std::int32_t>(kVars, "mai_SavedAction");
inline constexpr auto mf_FieldOfView = VarOf<float>(kVars, "mf_FieldOfView");
inline constexpr auto mao_Actors = ArrayOf<ObjRef>(kVars, "mao_Actors");
inline constexpr auto mi_PlayMode = VarOf<std::int32_t>(kVars, "mi_PlayMode");
inline constexpr auto mb_PlayerActionNotSaved = VarOf<std::int32_t>(kVars, "mb_PlayerActionNotSaved");
inline constexpr auto mao_EndPlace = ArrayOf<ObjRef>(kVars, "mao_EndPlace");
inline constexpr auto mab_EndActive = ArrayOf<std::int32_t>(kVars, "mab_EndActive");
inline constexpr auto mi_OwnerKey = VarOf<std::int32_t>(kVars, "mi_OwnerKey");
inline constexpr auto mi_RecordValue = VarOf<std::int32_t>(kVars, "mi_RecordValue");
inline constexpr auto mb_CameraAttached = VarOf<std::int32_t>(kVars, "mb_CameraAttached");
inline constexpr auto mai_ExtraStartUpdate = ArrayOf<std::int32_t>(kVars, "mai_ExtraStartUpdate");
inline constexpr auto mi_EndValue1 = VarOf<std::int32_t>(kVars, "mi_EndValue1");
inline constexpr auto mo_SecondActorPlace = VarOf<ObjRef>(kVars, "mo_SecondActorPlace");
inline constexpr auto mb_KeepActorsActions = VarOf<std::int32_t>(kVars, "mb_KeepActorsActions");
inline constexpr auto mab_EndAction = ArrayOf<std::int32_t>(kVars, "mab_EndAction");
inline constexpr auto mai_NotifyIds = ArrayOf<std::int32_t>(kVars, "mai_NotifyIds");
inline constexpr auto mb_Skippable = VarOf<std::int32_t>(kVars, "mb_Skippable");
inline constexpr auto mf_SkipDelay = VarOf<float>(kVars, "mf_SkipDelay");
inline constexpr auto mb_Ended = VarOf<std::int32_t>(kVars, "mb_Ended");
inline constexpr auto mo_Requester = VarOf<ObjRef>(kVars, "mo_Requester");
inline constexpr auto mao_ExtraObjects = ArrayOf<ObjRef>(kVars, "mao_ExtraObjects");
inline constexpr auto mo_AmbientRef = VarOf<ObjRef>(kVars, "mo_AmbientRef");
inline constexpr auto mi_EndValue2 = VarOf<std::int32_t>(kVars, "mi_EndValue2");
inline constexpr auto mf_SyncTrackTime = VarOf<float>(kVars, "mf_SyncTrackTime");
inline constexpr auto mf_SyncActive = VarOf<float>(kVars, "mf_SyncActive");

} // namespace scripts::Cinematic
