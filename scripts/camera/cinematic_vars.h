// Handles on the cinematic's variables, made from its description.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/camera/cinematic_model.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

namespace scripts::Cinematic
{

// Play request, saved as bit 4 of the record. The last argument of these handles rises by one each
// time, arrays included, so it is a position in the variable table and not a byte offset.
inline constexpr auto mb_Play = VarOf<std::int32_t>(kVars, "mb_Play", 0);
// Raised by fn_AbortOnRemoval when a camera manager is present, and cleared by fn_Rearm.
inline constexpr auto mb_Aborted = VarOf<std::int32_t>(kVars, "mb_Aborted", 1);
inline constexpr auto mab_ActorSet = ArrayOf<std::int32_t>(kVars, "mab_ActorSet", 2);
// Per actor slot; consulted on restore only in modes from 2 up, when the record lacks the 0x200
// bit.
inline constexpr auto mab_ForceIdleOnRestore = ArrayOf<std::int32_t>(kVars, "mab_ForceIdleOnRestore", 3);
inline constexpr auto mai_ExtraEndUpdate = ArrayOf<std::int32_t>(kVars, "mai_ExtraEndUpdate", 4);
inline constexpr auto mao_PlaceRef = ArrayOf<ObjRef>(kVars, "mao_PlaceRef", 5);
inline constexpr auto mab_EndMessage = ArrayOf<std::int32_t>(kVars, "mab_EndMessage", 6);
inline constexpr auto maf_NotifyDelay = ArrayOf<float>(kVars, "maf_NotifyDelay", 7);
inline constexpr auto mai_LastAction = ArrayOf<std::int32_t>(kVars, "mai_LastAction", 8);
inline constexpr auto mao_OnObjects = ArrayOf<ObjRef>(kVars, "mao_OnObjects", 9);
inline constexpr auto mb_AllowShake = VarOf<std::int32_t>(kVars, "mb_AllowShake", 10);
// The value registered with the IO manager; -1 means none, and then nothing is registered or
// asked.
inline constexpr auto mi_IOValue = VarOf<std::int32_t>(kVars, "mi_IOValue", 11);
inline constexpr auto mb_AutoStart = VarOf<std::int32_t>(kVars, "mb_AutoStart", 12);
inline constexpr auto mo_MutedObject = VarOf<ObjRef>(kVars, "mo_MutedObject", 13);
inline constexpr auto mi_PlayerSetupFlags = VarOf<std::int32_t>(kVars, "mi_PlayerSetupFlags", 14);
// Read only when mb_AutoStart is set: 0 lets the record decide, 2 raises the play request, other
// values clear it.
inline constexpr auto mi_AutoStartMode = VarOf<std::int32_t>(kVars, "mi_AutoStartMode", 15);
inline constexpr auto mf_FastForward = VarOf<float>(kVars, "mf_FastForward", 16);
inline constexpr auto mao_OffObjects = ArrayOf<ObjRef>(kVars, "mao_OffObjects", 17);
// The object's world X axis, taken by bhv_Init just after the tracks are reset.
inline constexpr auto mv_AxisX = VarOf<MATH_Vector>(kVars, "mv_AxisX", 18);
inline constexpr auto mi_SubtitleText = VarOf<std::int32_t>(kVars, "mi_SubtitleText", 19);
inline constexpr auto mb_Stopping = VarOf<std::int32_t>(kVars, "mb_Stopping", 20);
inline constexpr auto mb_BroadcastFlag1 = VarOf<std::int32_t>(kVars, "mb_BroadcastFlag1", 21);
// Lets fn_SaveRecord count a cinematic as played before its end, and add the restore bit after it.
inline constexpr auto mb_CountEndAsPlayed = VarOf<std::int32_t>(kVars, "mb_CountEndAsPlayed", 22);
inline constexpr auto mao_NotifyObjects = ArrayOf<ObjRef>(kVars, "mao_NotifyObjects", 23);
inline constexpr auto mb_KeepPlayerAction = VarOf<std::int32_t>(kVars, "mb_KeepPlayerAction", 24);
inline constexpr auto mao_ActionKitSource = ArrayOf<ObjRef>(kVars, "mao_ActionKitSource", 25);
inline constexpr auto mai_FirstAction = ArrayOf<std::int32_t>(kVars, "mai_FirstAction", 26);
inline constexpr auto mai_EndUpdate = ArrayOf<std::int32_t>(kVars, "mai_EndUpdate", 27);
// Shares its index with mao_ExtraObjects: entry i is the setting that bhv_Init applies to object
// i.
inline constexpr auto mai_ExtraInitUpdate = ArrayOf<std::int32_t>(kVars, "mai_ExtraInitUpdate", 28);
inline constexpr auto mai_SavedAction = ArrayOf<std::int32_t>(kVars, "mai_SavedAction", 29);
// Replaced at start-up only if the camera track gives a value above zero.
inline constexpr auto mf_FieldOfView = VarOf<float>(kVars, "mf_FieldOfView", 30);
// The slot number ties an actor to its entries in mao_EndPlace, mab_EndAction and
// mab_ForceIdleOnRestore. Slots without an object are skipped on restore.
inline constexpr auto mao_Actors = ArrayOf<ObjRef>(kVars, "mao_Actors", 31);
// Falls into three groups: 0 and 1, 2 to 4, and 5 to 7. bhv_Init folds the last two to 3 and 6,
// and fn_Rearm accepts only the last.
inline constexpr auto mi_PlayMode = VarOf<std::int32_t>(kVars, "mi_PlayMode", 32);
inline constexpr auto mb_PlayerActionNotSaved = VarOf<std::int32_t>(kVars, "mb_PlayerActionNotSaved", 33);
inline constexpr auto mao_EndPlace = ArrayOf<ObjRef>(kVars, "mao_EndPlace", 34);
inline constexpr auto mab_EndActive = ArrayOf<std::int32_t>(kVars, "mab_EndActive", 35);
// Key under which the record is saved and loaded; -1 means not set, and nothing is then kept
// between loads.
inline constexpr auto mi_OwnerKey = VarOf<std::int32_t>(kVars, "mi_OwnerKey", 36);
// Working copy of the saved record, made of bits. fn_SaveRecord needs the old value to work out
// the new one, so it must not be cleared before a save.
inline constexpr auto mi_RecordValue = VarOf<std::int32_t>(kVars, "mi_RecordValue", 37);
// Marks a cinematic that holds the camera; bhv_OnRemoved aborts only when it is set.
inline constexpr auto mb_CameraAttached = VarOf<std::int32_t>(kVars, "mb_CameraAttached", 38);
inline constexpr auto mai_ExtraStartUpdate = ArrayOf<std::int32_t>(kVars, "mai_ExtraStartUpdate", 39);
inline constexpr auto mi_EndValue1 = VarOf<std::int32_t>(kVars, "mi_EndValue1", 40);
inline constexpr auto mo_SecondActorPlace = VarOf<ObjRef>(kVars, "mo_SecondActorPlace", 41);
inline constexpr auto mb_KeepActorsActions = VarOf<std::int32_t>(kVars, "mb_KeepActorsActions", 42);
// A yes or no for each slot, not an action number: the action itself is fixed in RestoreSlot.
inline constexpr auto mab_EndAction = ArrayOf<std::int32_t>(kVars, "mab_EndAction", 43);
inline constexpr auto mai_NotifyIds = ArrayOf<std::int32_t>(kVars, "mai_NotifyIds", 44);
inline constexpr auto mb_Skippable = VarOf<std::int32_t>(kVars, "mb_Skippable", 45);
inline constexpr auto mf_SkipDelay = VarOf<float>(kVars, "mf_SkipDelay", 46);
// Tells fn_SaveRecord that there is an end to record; fn_LoadRecord sets it again from the played
// bit in modes 0 and 1, and from the restore bit in the others.
inline constexpr auto mb_Ended = VarOf<std::int32_t>(kVars, "mb_Ended", 47);
inline constexpr auto mo_Requester = VarOf<ObjRef>(kVars, "mo_Requester", 48);
inline constexpr auto mao_ExtraObjects = ArrayOf<ObjRef>(kVars, "mao_ExtraObjects", 49);
inline constexpr auto mo_AmbientRef = VarOf<ObjRef>(kVars, "mo_AmbientRef", 50);
inline constexpr auto mi_EndValue2 = VarOf<std::int32_t>(kVars, "mi_EndValue2", 51);
inline constexpr auto mf_SyncTrackTime = VarOf<float>(kVars, "mf_SyncTrackTime", 52);
inline constexpr auto mf_SyncActive = VarOf<float>(kVars, "mf_SyncActive", 53);

} // namespace scripts::Cinematic
