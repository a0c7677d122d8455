// Handles on the insert trigger's variables, made from its description.
#pragma once

#include "scripts/camera/cam_inserttrigger_model.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

namespace scripts::Cam_InsertTrigger
{

// Gives the trigger's scripts typed handles, so that they reach a block through Get and Set and
// need no offsets of their own. The last argument is the row's place in kVars counted from 0:
// mo_Target is the 21st row and has 20. A row put in the middle shifts the number of each handle
// after it, so name, type and place have to be changed together.
inline constexpr auto mi_State = VarOf<std::int32_t>(kVars, "mi_State", 0);
inline constexpr auto mb_TimerRunning = VarOf<std::int32_t>(kVars, "mb_TimerRunning", 1);
inline constexpr auto mi_UsesLeft = VarOf<std::int32_t>(kVars, "mi_UsesLeft", 2);
inline constexpr auto mb_FreezeWorld = VarOf<std::int32_t>(kVars, "mb_FreezeWorld", 3);
// Start of the states 2, 3 and 5; the entry and exit moves are timed by mf_TriggerTime instead.
inline constexpr auto mf_StateStart = VarOf<float>(kVars, "mf_StateStart", 4);
// 0 while the on message is awaited, 1 while the delay after it runs.
inline constexpr auto mi_StartDelayPhase = VarOf<std::int32_t>(kVars, "mi_StartDelayPhase", 5);
inline constexpr auto mb_EndAtOnce = VarOf<std::int32_t>(kVars, "mb_EndAtOnce", 6);
// Run compares this with state 1 to start a cinematic once per insert.
inline constexpr auto mi_PrevState = VarOf<std::int32_t>(kVars, "mi_PrevState", 7);
inline constexpr auto mi_EndDelayPhase = VarOf<std::int32_t>(kVars, "mi_EndDelayPhase", 8);
inline constexpr auto mb_TriggerOn = VarOf<std::int32_t>(kVars, "mb_TriggerOn", 9);
inline constexpr auto mb_TriggerOff = VarOf<std::int32_t>(kVars, "mb_TriggerOff", 10);
// Shared by the start delay, the entry move, the end delay and the exit move, which follow one
// another and so never need it at once.
inline constexpr auto mf_TriggerTime = VarOf<float>(kVars, "mf_TriggerTime", 11);
inline constexpr auto mb_FreezeInFight = VarOf<std::int32_t>(kVars, "mb_FreezeInFight", 12);
inline constexpr auto mi_EntryParam = VarOf<std::int32_t>(kVars, "mi_EntryParam", 13);
inline constexpr auto mf_OutTime = VarOf<float>(kVars, "mf_OutTime", 14);
inline constexpr auto mi_OffMessage = VarOf<std::int32_t>(kVars, "mi_OffMessage", 15);
inline constexpr auto mi_IOValue = VarOf<std::int32_t>(kVars, "mi_IOValue", 16);
inline constexpr auto mi_StartStyle = VarOf<std::int32_t>(kVars, "mi_StartStyle", 17);
inline constexpr auto mf_StartDelay = VarOf<float>(kVars, "mf_StartDelay", 18);
inline constexpr auto mb_LockPlayer = VarOf<std::int32_t>(kVars, "mb_LockPlayer", 19);
inline constexpr auto mo_Target = VarOf<ObjRef>(kVars, "mo_Target", 20);
// Read slot by slot with GetAt, as is mao_HideAtEnd.
inline constexpr auto mao_KeepActive = ArrayOf<ObjRef>(kVars, "mao_KeepActive", 21);
inline constexpr auto mi_OwnerKey = VarOf<std::int32_t>(kVars, "mi_OwnerKey", 22);
inline constexpr auto mo_LastTriggerer = VarOf<ObjRef>(kVars, "mo_LastTriggerer", 23);
inline constexpr auto mf_EndBlendTime = VarOf<float>(kVars, "mf_EndBlendTime", 24);
inline constexpr auto mi_EndStyle = VarOf<std::int32_t>(kVars, "mi_EndStyle", 25);
inline constexpr auto mf_MinTriggerValue = VarOf<float>(kVars, "mf_MinTriggerValue", 26);
inline constexpr auto mi_Flags = VarOf<std::int32_t>(kVars, "mi_Flags", 27);
inline constexpr auto mi_OnMessage = VarOf<std::int32_t>(kVars, "mi_OnMessage", 28);
inline constexpr auto mf_PreDelay = VarOf<float>(kVars, "mf_PreDelay", 29);
inline constexpr auto mao_HideAtEnd = ArrayOf<ObjRef>(kVars, "mao_HideAtEnd", 30);
inline constexpr auto mf_EndDelay = VarOf<float>(kVars, "mf_EndDelay", 31);
inline constexpr auto mf_EntryBlendTime = VarOf<float>(kVars, "mf_EntryBlendTime", 32);
inline constexpr auto mi_ExitParam = VarOf<std::int32_t>(kVars, "mi_ExitParam", 33);

} // namespace scripts::Cam_InsertTrigger
