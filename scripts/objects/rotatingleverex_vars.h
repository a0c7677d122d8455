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

// The handles hold no values themselves: each names a variable, its type and a number, and Get
// reads the value from the instance it is given. No two handles in this file share a number, the
// step tables included.
inline constexpr auto mf_MaxAngle = VarOf<float>(kVars, "mf_MaxAngle", 0);
inline constexpr auto mi_StepMessagesOn = VarOf<std::int32_t>(kVars, "mi_StepMessagesOn", 2);
inline constexpr auto mi_PrevDirection = VarOf<std::int32_t>(kVars, "mi_PrevDirection", 3);
inline constexpr auto mi_Quarter = VarOf<std::int32_t>(kVars, "mi_Quarter", 4);
inline constexpr auto mi_Direction = VarOf<std::int32_t>(kVars, "mi_Direction", 5);
inline constexpr auto mf_MinAngle = VarOf<float>(kVars, "mf_MinAngle", 6);
inline constexpr auto mf_TargetAngle = VarOf<float>(kVars, "mf_TargetAngle", 7);
inline constexpr auto mf_LastStopAngle = VarOf<float>(kVars, "mf_LastStopAngle", 8);
inline constexpr auto mi_ForceStep = VarOf<std::int32_t>(kVars, "mi_ForceStep", 9);
inline constexpr auto mi_Flags = VarOf<std::int32_t>(kVars, "mi_Flags", 10);
inline constexpr auto mf_Angle = VarOf<float>(kVars, "mf_Angle", 11);
inline constexpr auto mi_Interactive = VarOf<std::int32_t>(kVars, "mi_Interactive", 15);
inline constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId", 21);
inline constexpr auto mi_LimitMessagesOn = VarOf<std::int32_t>(kVars, "mi_LimitMessagesOn", 22);
inline constexpr auto mi_EventObjectCount = VarOf<std::int32_t>(kVars, "mi_EventObjectCount", 23);
inline constexpr auto mi_ActivationMessagesOn = VarOf<std::int32_t>(kVars, "mi_ActivationMessagesOn", 27);
inline constexpr auto mai_ActionAtMax = RunOf<std::int32_t>(kVars, "mai_ActionAtMax", 29);
inline constexpr auto mf_SlaveFactor = VarOf<float>(kVars, "mf_SlaveFactor", 33);
inline constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner", 35);
inline constexpr auto mao_Slaves = RunOf<std::uint32_t>(kVars, "mao_Slaves", 37);
inline constexpr auto mi_FreeRotation = VarOf<std::int32_t>(kVars, "mi_FreeRotation", 38);
inline constexpr auto mi_LockAtLimit = VarOf<std::int32_t>(kVars, "mi_LockAtLimit", 40);
inline constexpr auto mao_EventObjects = RunOf<std::uint32_t>(kVars, "mao_EventObjects", 41);
inline constexpr auto mi_QuarterMode = VarOf<std::int32_t>(kVars, "mi_QuarterMode", 43);
inline constexpr auto mi_SlaveCount = VarOf<std::int32_t>(kVars, "mi_SlaveCount", 44);
inline constexpr auto mo_Memory = VarOf<std::uint32_t>(kVars, "mo_Memory", 49);
inline constexpr auto mf_ActivationDelay = VarOf<float>(kVars, "mf_ActivationDelay", 50);
inline constexpr auto mo_MemoryCopy = VarOf<std::uint32_t>(kVars, "mo_MemoryCopy", 51);

// One step table: the action, target, delay and skip-on-refresh flag of each (entry, direction, quarter).
struct StepTable
{
    // The four arrays run in parallel: a step's action, target, delay and flag belong together
    // only when all four are read with the same three indexes.
    Array3<std::int32_t> action;
    Array3<std::uint32_t> target;
    Array3<float> delay;
    // Has the same type as action, so the order of the initialisers below is the only thing that
    // keeps these two apart.
    Array3<std::int32_t> skipOnRefresh;
};
// The braces fill the members by position: action, target, delay, skipOnRefresh. The numbers do
// not rise in that order: here they are 16, 24, 53 and 25, so sorting the entries by number would
// put the flag handle in the place of the delay, which has another type.
inline constexpr StepTable kTableA = {
    Array3Of<std::int32_t>(kVars, "mai_StepAction_A", 16), Array3Of<std::uint32_t>(kVars, "mao_StepTarget_A", 24),
    Array3Of<float>(kVars, "maf_StepDelay_A", 53), Array3Of<std::int32_t>(kVars, "mai_StepSkipOnRefresh_A", 25)};
// Same shape as kTableA over a separate set of variables, so code taking a StepTable can work on
// either one. Its numbers are 17, 26, 39 and 18; swapping the entries for 17 and 18 would still
// compile and would read flags as actions.
inline constexpr StepTable kTableB = {
    Array3Of<std::int32_t>(kVars, "mai_StepAction_B", 17), Array3Of<std::uint32_t>(kVars, "mao_StepTarget_B", 26),
    Array3Of<float>(kVars, "maf_StepDelay_B", 39), Array3Of<std::int32_t>(kVars, "mai_StepSkipOnRefresh_B", 18)};

} // namespace scripts::RotatingLeverEx
