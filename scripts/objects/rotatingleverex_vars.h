// The lever's variable handles, its flag bits and its layout for the lever core.
#pragma once

#include "scripts/kit/vars.h"
#include "scripts/objects/lever.h"
#include "scripts/objects/rotatingleverex_model.h"

namespace scripts::RotatingLeverEx
{

using objects::lever::kAtMax;
using objects::lever::kAtMin;
using objects::lever::kAtStop;
using objects::lever::kHeld;
using objects::lever::kLocked;
using objects::lever::kMoving;
using objects::lever::kQuarterTurn;
using objects::lever::kStopUnknown;

// The lever core's view of this model.
extern const objects::lever::Layout kLever;

inline constexpr auto mf_MaxAngle = VarOf<float>(kVars, "mf_MaxAngle");
inline constexpr auto mi_StepMessagesOn = VarOf<std::int32_t>(kVars, "mi_StepMessagesOn");
inline constexpr auto mi_PrevDirection = VarOf<std::int32_t>(kVars, "mi_PrevDirection");
inline constexpr auto mi_Quarter = VarOf<std::int32_t>(kVars, "mi_Quarter");
inline constexpr auto mi_Direction = VarOf<std::int32_t>(kVars, "mi_Direction");
inline constexpr auto mf_MinAngle = VarOf<float>(kVars, "mf_MinAngle");
inline constexpr auto mf_TargetAngle = VarOf<float>(kVars, "mf_TargetAngle");
inline constexpr auto mf_LastStopAngle = VarOf<float>(kVars, "mf_LastStopAngle");
inline constexpr auto mi_ForceStep = VarOf<std::int32_t>(kVars, "mi_ForceStep");
inline constexpr auto mi_Flags = VarOf<std::int32_t>(kVars, "mi_Flags");
inline constexpr auto mf_Angle = VarOf<float>(kVars, "mf_Angle");
inline constexpr auto mi_Interactive = VarOf<std::int32_t>(kVars, "mi_Interactive");
inline constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId");
inline constexpr auto mi_LimitMessagesOn = VarOf<std::int32_t>(kVars, "mi_LimitMessagesOn");
inline constexpr auto mi_EventObjectCount = VarOf<std::int32_t>(kVars, "mi_EventObjectCount");
inline constexpr auto mi_ActivationMessagesOn = VarOf<std::int32_t>(kVars, "mi_ActivationMessagesOn");
inline constexpr auto mai_ActionAtMax = RunOf<std::int32_t>(kVars, "mai_ActionAtMax");
inline constexpr auto mf_SlaveFactor = VarOf<float>(kVars, "mf_SlaveFactor");
inline constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
inline constexpr auto mao_Slaves = RunOf<std::uint32_t>(kVars, "mao_Slaves");
inline constexpr auto mi_FreeRotation = VarOf<std::int32_t>(kVars, "mi_FreeRotation");
inline constexpr auto mi_LockAtLimit = VarOf<std::int32_t>(kVars, "mi_LockAtLimit");
inline constexpr auto mao_EventObjects = RunOf<std::uint32_t>(kVars, "mao_EventObjects");
inline constexpr auto mi_QuarterMode = VarOf<std::int32_t>(kVars, "mi_QuarterMode");
inline constexpr auto mi_SlaveCount = VarOf<std::int32_t>(kVars, "mi_SlaveCount");
inline constexpr auto mo_Memory = VarOf<std::uint32_t>(kVars, "mo_Memory");
inline constexpr auto mf_ActivationDelay = VarOf<float>(kVars, "mf_ActivationDelay");
inline constexpr auto mo_MemoryCopy = VarOf<std::uint32_t>(kVars, "mo_MemoryCopy");

// One step table: the action, target, delay and skip-on-refresh flag of each (entry, direction, quarter).
struct StepTable
{
    Array3<std::int32_t> action;
    Array3<std::uint32_t> target;
    Array3<float> delay;
    Array3<std::int32_t> skipOnRefresh;
};
inline constexpr StepTable kTableA = {
    Array3Of<std::int32_t>(kVars, "mai_StepAction_A"), Array3Of<std::uint32_t>(kVars, "mao_StepTarget_A"),
    Array3Of<float>(kVars, "maf_StepDelay_A"), Array3Of<std::int32_t>(kVars, "mai_StepSkipOnRefresh_A")};
inline constexpr StepTable kTableB = {
    Array3Of<std::int32_t>(kVars, "mai_StepAction_B"), Array3Of<std::uint32_t>(kVars, "mao_StepTarget_B"),
    Array3Of<float>(kVars, "maf_StepDelay_B"), Array3Of<std::int32_t>(kVars, "mai_StepSkipOnRefresh_B")};

} // namespace scripts::RotatingLeverEx
