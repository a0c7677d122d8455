// The interface object's variable handles, made from its description.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/camera/global_model.h"
#include "scripts/kit/objref.h"

namespace scripts::Global
{

// The type in each handle decides how Get and Set treat the variable, and the last argument is its
// number. The numbers don't follow the order of the lines, so a new handle can't simply take the
// next one after its neighbour. No two handles here share a number.
inline constexpr auto maf_PrevLookLen = ArrayOf<float>(kVars, "maf_PrevLookLen", 0);
inline constexpr auto mav_PrevLook = ArrayOf<MATH_Vector>(kVars, "mav_PrevLook", 1);
inline constexpr auto mav_MoveRef = ArrayOf<MATH_Vector>(kVars, "mav_MoveRef", 2);
inline constexpr auto maf_MoveRefOldLen = ArrayOf<float>(kVars, "maf_MoveRefOldLen", 3);
inline constexpr auto mav_MoveRefOld = ArrayOf<MATH_Vector>(kVars, "mav_MoveRefOld", 4);
inline constexpr auto maf_MoveSampleTime = ArrayOf<float>(kVars, "maf_MoveSampleTime", 5);
// A one-time request: bhv_Main resets the buttons on its next turn and sets this back to 0.
inline constexpr auto mb_FlushInput = VarOf<std::int32_t>(kVars, "mb_FlushInput", 6);
inline constexpr auto maf_MoveRefLen = ArrayOf<float>(kVars, "maf_MoveRefLen", 9);
inline constexpr auto maf_PrevMoveLen = ArrayOf<float>(kVars, "maf_PrevMoveLen", 10);
inline constexpr auto mab_MoveSampling = ArrayOf<std::int32_t>(kVars, "mab_MoveSampling", 11);
inline constexpr auto mav_PrevMove = ArrayOf<MATH_Vector>(kVars, "mav_PrevMove", 12);
inline constexpr auto mi_EffectId = VarOf<std::int32_t>(kVars, "mi_EffectId", 13);
// Time at which the closing black fade began, negative when none is running. Zero counts as
// running, so idle has to be written as -1.
inline constexpr auto mf_EndFadeStart = VarOf<float>(kVars, "mf_EndFadeStart", 14);
inline constexpr auto mi_RunningCinematics = VarOf<std::int32_t>(kVars, "mi_RunningCinematics", 15);
inline constexpr auto mi_TurnMark = VarOf<std::int32_t>(kVars, "mi_TurnMark", 16);
inline constexpr auto mav_Move = ArrayOf<MATH_Vector>(kVars, "mav_Move", 17);
// Target of the map change in end modes 1 and 2; mode 3 doesn't read it.
inline constexpr auto mi_EndWorld = VarOf<std::int32_t>(kVars, "mi_EndWorld", 28);
inline constexpr auto mi_TimeAttackMode = VarOf<std::int32_t>(kVars, "mi_TimeAttackMode", 18);
inline constexpr auto mi_ReinitCinematic = VarOf<std::int32_t>(kVars, "mi_ReinitCinematic", 20);
// fn_SetWorldVariants tests bits 2 and 3 of this to choose between variants.
inline constexpr auto mi_CheckpointBits = VarOf<std::int32_t>(kVars, "mi_CheckpointBits", 21);
// 0 means no end sequence. 1 changes map directly, 2 plays a video and changes map after a black
// fade, and 3 fades to black and sets mb_EndReached. RunEndFade leaves -1 behind when its fade is
// over.
inline constexpr auto mi_EndMode = VarOf<std::int32_t>(kVars, "mi_EndMode", 22);
// Counted in turns, not seconds; it stops at 1, where the timed ramp takes over.
inline constexpr auto mi_EndCountdown = VarOf<std::int32_t>(kVars, "mi_EndCountdown", 23);
inline constexpr auto mi_Counters = VarOf<std::int32_t>(kVars, "mi_Counters", 24);
inline constexpr auto mi_StateValue = VarOf<std::int32_t>(kVars, "mi_StateValue", 30);
inline constexpr auto maf_LookLen = ArrayOf<float>(kVars, "maf_LookLen", 25);
// Negative while the end effects are idle. It is first the sign that they run and, after the
// countdown, the zero point of the ramp.
inline constexpr auto mf_EndStart = VarOf<float>(kVars, "mf_EndStart", 26);
inline constexpr auto mao_WeaponHitParticles = ArrayOf<ObjRef>(kVars, "mao_WeaponHitParticles", 31);
inline constexpr auto mf_MapChangeFade = VarOf<float>(kVars, "mf_MapChangeFade", 32);
// Set to 1 when the black fade of end mode 3 is complete.
inline constexpr auto mb_EndReached = VarOf<std::int32_t>(kVars, "mb_EndReached", 33);
inline constexpr auto mav_Look = ArrayOf<MATH_Vector>(kVars, "mav_Look", 34);
inline constexpr auto mao_StepParticles = ArrayOf<ObjRef>(kVars, "mao_StepParticles", 35);
inline constexpr auto maf_MoveLen = ArrayOf<float>(kVars, "maf_MoveLen", 36);
inline constexpr auto mi_CheckpointRecord = VarOf<std::int32_t>(kVars, "mi_CheckpointRecord", 38);
// Start time of the short input lock, with 0.0 standing for no lock.
inline constexpr auto mf_InputLockStart = VarOf<float>(kVars, "mf_InputLockStart", 39);
inline constexpr auto mas_EventVideos = ArrayOf<std::uint32_t>(kVars, "mas_EventVideos", 40);
// Six entries by two layers, addressed as {index, layer}; an entry may hold kNoObject.
inline constexpr auto mao_FootStepParticles = Array2Of<ObjRef>(kVars, "mao_FootStepParticles", 41);
// Five entries by two layers, in the same index order as the foot step array.
inline constexpr auto mao_StepLayerParticles = Array2Of<ObjRef>(kVars, "mao_StepLayerParticles", 42);
// Kept between 0 and 2 by fn_AgeFlag, which counts turns with mb_Flag set.
inline constexpr auto mi_FlagAge = VarOf<std::int32_t>(kVars, "mi_FlagAge", 43);
inline constexpr auto mf_MapChangeStart = VarOf<float>(kVars, "mf_MapChangeStart", 44);
inline constexpr auto mi_CheckpointWord1 = VarOf<std::int32_t>(kVars, "mi_CheckpointWord1", 49);
// Id of the white fade started by the ramp, or -1 when the ramp may start one.
inline constexpr auto mi_EndFadeEffect = VarOf<std::int32_t>(kVars, "mi_EndFadeEffect", 48);
inline constexpr auto mi_CheckpointBits2 = VarOf<std::int32_t>(kVars, "mi_CheckpointBits2", 52);
inline constexpr auto mb_Flag = VarOf<std::int32_t>(kVars, "mb_Flag", 50);
inline constexpr auto mi_Registered = VarOf<std::int32_t>(kVars, "mi_Registered", 19);
inline constexpr auto mo_Talvan = VarOf<ObjRef>(kVars, "mo_Talvan", 47);
inline constexpr auto mo_AshWraight = VarOf<ObjRef>(kVars, "mo_AshWraight", 51);
inline constexpr auto mai_KeyTable = ArrayOf<std::int32_t>(kVars, "mai_KeyTable", 46);
inline constexpr auto mf_ControlLockTime = VarOf<float>(kVars, "mf_ControlLockTime", 8);
inline constexpr auto mi_TrapTriggered = VarOf<std::int32_t>(kVars, "mi_TrapTriggered", 7);
inline constexpr auto mi_RecordClearCountdownA = VarOf<std::int32_t>(kVars, "mi_RecordClearCountdownA", 37);
inline constexpr auto mi_RecordClearCountdownB = VarOf<std::int32_t>(kVars, "mi_RecordClearCountdownB", 27);
inline constexpr auto mi_RunningTotal = VarOf<std::int32_t>(kVars, "mi_RunningTotal", 45);
inline constexpr auto mao_PlayerSlotA = ArrayOf<ObjRef>(kVars, "mao_PlayerSlotA", 29);
inline constexpr auto mao_PlayerSlotB = ArrayOf<ObjRef>(kVars, "mao_PlayerSlotB", 54);

} // namespace scripts::Global
