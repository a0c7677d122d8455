// The interface object's variable handles, made from its description.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/camera/global_model.h"
#include "scripts/kit/objref.h"

namespace scripts::Global
{

inline constexpr auto maf_PrevLookLen = ArrayOf<float>(kVars, "maf_PrevLookLen");
inline constexpr auto mav_PrevLook = ArrayOf<MATH_Vector>(kVars, "mav_PrevLook");
inline constexpr auto mav_MoveRef = ArrayOf<MATH_Vector>(kVars, "mav_MoveRef");
inline constexpr auto maf_MoveRefOldLen = ArrayOf<float>(kVars, "maf_MoveRefOldLen");
inline constexpr auto mav_MoveRefOld = ArrayOf<MATH_Vector>(kVars, "mav_MoveRefOld");
inline constexpr auto maf_MoveSampleTime = ArrayOf<float>(kVars, "maf_MoveSampleTime");
inline constexpr auto mb_FlushInput = VarOf<std::int32_t>(kVars, "mb_FlushInput");
inline constexpr auto maf_MoveRefLen = ArrayOf<float>(kVars, "maf_MoveRefLen");
inline constexpr auto maf_PrevMoveLen = ArrayOf<float>(kVars, "maf_PrevMoveLen");
inline constexpr auto mab_MoveSampling = ArrayOf<std::int32_t>(kVars, "mab_MoveSampling");
inline constexpr auto mav_PrevMove = ArrayOf<MATH_Vector>(kVars, "mav_PrevMove");
inline constexpr auto mi_EffectId = VarOf<std::int32_t>(kVars, "mi_EffectId");
inline constexpr auto mf_EndFadeStart = VarOf<float>(kVars, "mf_EndFadeStart");
inline constexpr auto mi_RunningCinematics = VarOf<std::int32_t>(kVars, "mi_RunningCinematics");
inline constexpr auto mi_TurnMark = VarOf<std::int32_t>(kVars, "mi_TurnMark");
inline constexpr auto mav_Move = ArrayOf<MATH_Vector>(kVars, "mav_Move");
inline constexpr auto mi_EndWorld = VarOf<std::int32_t>(kVars, "mi_EndWorld");
inline constexpr auto mi_TimeAttackMode = VarOf<std::int32_t>(kVars, "mi_TimeAttackMode");
inline constexpr auto mi_ReinitCinematic = VarOf<std::int32_t>(kVars, "mi_ReinitCinematic");
inline constexpr auto mi_CheckpointBits = VarOf<std::int32_t>(kVars, "mi_CheckpointBits");
inline constexpr auto mi_EndMode = VarOf<std::int32_t>(kVars, "mi_EndMode");
inline constexpr auto mi_EndCountdown = VarOf<std::int32_t>(kVars, "mi_EndCountdown");
inline constexpr auto mi_Counters = VarOf<std::int32_t>(kVars, "mi_Counters");
inline constexpr auto mi_StateValue = VarOf<std::int32_t>(kVars, "mi_StateValue");
inline constexpr auto maf_LookLen = ArrayOf<float>(kVars, "maf_LookLen");
inline constexpr auto mf_EndStart = VarOf<float>(kVars, "mf_EndStart");
inline constexpr auto mao_WeaponHitParticles = ArrayOf<ObjRef>(kVars, "mao_WeaponHitParticles");
inline constexpr auto mf_MapChangeFade = VarOf<float>(kVars, "mf_MapChangeFade");
inline constexpr auto mb_EndReached = VarOf<std::int32_t>(kVars, "mb_EndReached");
inline constexpr auto mav_Look = ArrayOf<MATH_Vector>(kVars, "mav_Look");
inline constexpr auto mao_StepParticles = ArrayOf<ObjRef>(kVars, "mao_StepParticles");
inline constexpr auto maf_MoveLen = ArrayOf<float>(kVars, "maf_MoveLen");
inline constexpr auto mi_CheckpointRecord = VarOf<std::int32_t>(kVars, "mi_CheckpointRecord");
inline constexpr auto mf_InputLockStart = VarOf<float>(kVars, "mf_InputLockStart");
inline constexpr auto mas_EventVideos = ArrayOf<std::uint32_t>(kVars, "mas_EventVideos");
inline constexpr auto mao_FootStepParticles = Array2Of<ObjRef>(kVars, "mao_FootStepParticles");
inline constexpr auto mao_StepLayerParticles = Array2Of<ObjRef>(kVars, "mao_StepLayerParticles");
inline constexpr auto mi_FlagAge = VarOf<std::int32_t>(kVars, "mi_FlagAge");
inline constexpr auto mf_MapChangeStart = VarOf<float>(kVars, "mf_MapChangeStart");
inline constexpr auto mi_CheckpointWord1 = VarOf<std::int32_t>(kVars, "mi_CheckpointWord1");
inline constexpr auto mi_EndFadeEffect = VarOf<std::int32_t>(kVars, "mi_EndFadeEffect");
inline constexpr auto mi_CheckpointBits2 = VarOf<std::int32_t>(kVars, "mi_CheckpointBits2");
inline constexpr auto mb_Flag = VarOf<std::int32_t>(kVars, "mb_Flag");
inline constexpr auto mi_Registered = VarOf<std::int32_t>(kVars, "mi_Registered");
inline constexpr auto mo_Talvan = VarOf<ObjRef>(kVars, "mo_Talvan");
inline constexpr auto mo_AshWraight = VarOf<ObjRef>(kVars, "mo_AshWraight");
inline constexpr auto mai_KeyTable = ArrayOf<std::int32_t>(kVars, "mai_KeyTable");
inline constexpr auto mf_ControlLockTime = VarOf<float>(kVars, "mf_ControlLockTime");
inline constexpr auto mi_RecordClearCountdownA = VarOf<std::int32_t>(kVars, "mi_RecordClearCountdownA");
inline constexpr auto mi_RecordClearCountdownB = VarOf<std::int32_t>(kVars, "mi_RecordClearCountdownB");
inline constexpr auto mi_RunningTotal = VarOf<std::int32_t>(kVars, "mi_RunningTotal");
inline constexpr auto mao_PlayerSlotA = ArrayOf<ObjRef>(kVars, "mao_PlayerSlotA");
inline constexpr auto mao_PlayerSlotB = ArrayOf<ObjRef>(kVars, "mao_PlayerSlotB");

} // namespace scripts::Global
