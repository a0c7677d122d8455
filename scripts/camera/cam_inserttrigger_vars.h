// Handles on the insert trigger's variables, made from its description.
#pragma once

#include "scripts/camera/cam_inserttrigger_model.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

namespace scripts::Cam_InsertTrigger
{

inline constexpr auto mi_State = VarOf<std::int32_t>(kVars, "mi_State");
inline constexpr auto mb_TimerRunning = VarOf<std::int32_t>(kVars, "mb_TimerRunning");
inline constexpr auto mi_UsesLeft = VarOf<std::int32_t>(kVars, "mi_UsesLeft");
inline constexpr auto mb_FreezeWorld = VarOf<std::int32_t>(kVars, "mb_FreezeWorld");
inline constexpr auto mf_StateStart = VarOf<float>(kVars, "mf_StateStart");
inline constexpr auto mi_StartDelayPhase = VarOf<std::int32_t>(kVars, "mi_StartDelayPhase");
inline constexpr auto mb_EndAtOnce = VarOf<std::int32_t>(kVars, "mb_EndAtOnce");
inline constexpr auto mi_PrevState = VarOf<std::int32_t>(kVars, "mi_PrevState");
inline constexpr auto mi_EndDelayPhase = VarOf<std::int32_t>(kVars, "mi_EndDelayPhase");
inline constexpr auto mb_TriggerOn = VarOf<std::int32_t>(kVars, "mb_TriggerOn");
inline constexpr auto mb_TriggerOff = VarOf<std::int32_t>(kVars, "mb_TriggerOff");
inline constexpr auto mf_TriggerTime = VarOf<float>(kVars, "mf_TriggerTime");
inline constexpr auto mb_FreezeInFight = VarOf<std::int32_t>(kVars, "mb_FreezeInFight");
inline constexpr auto mi_EntryParam = VarOf<std::int32_t>(kVars, "mi_EntryParam");
inline constexpr auto mf_OutTime = VarOf<float>(kVars, "mf_OutTime");
inline constexpr auto mi_OffMessage = VarOf<std::int32_t>(kVars, "mi_OffMessage");
inline constexpr auto mi_IOValue = VarOf<std::int32_t>(kVars, "mi_IOValue");
inline constexpr auto mi_StartStyle = VarOf<std::int32_t>(kVars, "mi_StartStyle");
inline constexpr auto mf_StartDelay = VarOf<float>(kVars, "mf_StartDelay");
inline constexpr auto mb_LockPlayer = VarOf<std::int32_t>(kVars, "mb_LockPlayer");
inline constexpr auto mo_Target = VarOf<ObjRef>(kVars, "mo_Target");
inline constexpr auto mao_KeepActive = ArrayOf<ObjRef>(kVars, "mao_KeepActive");
inline constexpr auto mi_OwnerKey = VarOf<std::int32_t>(kVars, "mi_OwnerKey");
inline constexpr auto mo_LastTriggerer = VarOf<ObjRef>(kVars, "mo_LastTriggerer");
inline constexpr auto mf_EndBlendTime = VarOf<float>(kVars, "mf_EndBlendTime");
inline constexpr auto mi_EndStyle = VarOf<std::int32_t>(kVars, "mi_EndStyle");
inline constexpr auto mf_MinTriggerValue = VarOf<float>(kVars, "mf_MinTriggerValue");
inline constexpr auto mi_Flags = VarOf<std::int32_t>(kVars, "mi_Flags");
inline constexpr auto mi_OnMessage = VarOf<std::int32_t>(kVars, "mi_OnMessage");
inline constexpr auto mf_PreDelay = VarOf<float>(kVars, "mf_PreDelay");
inline constexpr auto mao_HideAtEnd = ArrayOf<ObjRef>(kVars, "mao_HideAtEnd");
inline constexpr auto mf_EndDelay = VarOf<float>(kVars, "mf_EndDelay");
inline constexpr auto mf_EntryBlendTime = VarOf<float>(kVars, "mf_EntryBlendTime");
inline constexpr auto mi_ExitParam = VarOf<std::int32_t>(kVars, "mi_ExitParam");

} // namespace scripts::Cam_InsertTrigger
