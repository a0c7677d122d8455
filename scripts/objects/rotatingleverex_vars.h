// The lever's variable handles and the bits of its flags word.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/rotatingleverex_model.h"

namespace scripts::RotatingLeverEx
{

inline constexpr std::int32_t kHeld = 0x01;
inline constexpr std::int32_t kMoving = 0x02;
inline constexpr std::int32_t kAtStop = 0x04;
inline constexpr std::int32_t kAtMax = 0x08;
inline constexpr std::int32_t kAtMin = 0x10;
inline constexpr std::int32_t kLocked = 0x20;

// The last stop angle before the first quarter stop is known.
inline constexpr float kStopUnknown = -1000.0f;
inline constexpr float kQuarterTurn = 1.570796f;

inline constexpr auto mf_MaxAngle = VarOf<float>(kVars, "mf_MaxAngle");
inline constexpr auto mf_Delta = VarOf<float>(kVars, "mf_Delta");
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
inline constexpr auto maf_EventDelays = RunOf<float>(kVars, "maf_EventDelays");
inline constexpr auto ms_LeaveMax = VarOf<std::uint32_t>(kVars, "ms_LeaveMax");
inline constexpr auto ms_ReachMin = VarOf<std::uint32_t>(kVars, "ms_ReachMin");
inline constexpr auto mi_Interactive = VarOf<std::int32_t>(kVars, "mi_Interactive");
inline constexpr auto ms_ReachMax = VarOf<std::uint32_t>(kVars, "ms_ReachMax");
inline constexpr auto ms_Stop = VarOf<std::uint32_t>(kVars, "ms_Stop");
inline constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId");
inline constexpr auto mi_LimitMessagesOn = VarOf<std::int32_t>(kVars, "mi_LimitMessagesOn");
inline constexpr auto mi_EventObjectCount = VarOf<std::int32_t>(kVars, "mi_EventObjectCount");
inline constexpr auto mi_ActivationMessagesOn = VarOf<std::int32_t>(kVars, "mi_ActivationMessagesOn");
inline constexpr auto mv_RestSight = VarOf<MATH_Vector>(kVars, "mv_RestSight");
inline constexpr auto mai_ActionAtMax = RunOf<std::int32_t>(kVars, "mai_ActionAtMax");
inline constexpr auto mi_SoundGroup = VarOf<std::int32_t>(kVars, "mi_SoundGroup");
inline constexpr auto ms_LeaveMin = VarOf<std::uint32_t>(kVars, "ms_LeaveMin");
inline constexpr auto mi_SoundAsMusic = VarOf<std::int32_t>(kVars, "mi_SoundAsMusic");
inline constexpr auto mf_SlaveFactor = VarOf<float>(kVars, "mf_SlaveFactor");
inline constexpr auto mai_ActionAtStop = RunOf<std::int32_t>(kVars, "mai_ActionAtStop");
inline constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
inline constexpr auto mi_AnnounceOnLoad = VarOf<std::int32_t>(kVars, "mi_AnnounceOnLoad");
inline constexpr auto mao_Slaves = RunOf<std::uint32_t>(kVars, "mao_Slaves");
inline constexpr auto mi_FreeRotation = VarOf<std::int32_t>(kVars, "mi_FreeRotation");
inline constexpr auto mi_LockAtLimit = VarOf<std::int32_t>(kVars, "mi_LockAtLimit");
inline constexpr auto mao_EventObjects = RunOf<std::uint32_t>(kVars, "mao_EventObjects");
inline constexpr auto mf_ActivationTime = VarOf<float>(kVars, "mf_ActivationTime");
inline constexpr auto mi_QuarterMode = VarOf<std::int32_t>(kVars, "mi_QuarterMode");
inline constexpr auto mi_SlaveCount = VarOf<std::int32_t>(kVars, "mi_SlaveCount");
inline constexpr auto ms_StartPositive = VarOf<std::uint32_t>(kVars, "ms_StartPositive");
inline constexpr auto ms_StartNegative = VarOf<std::uint32_t>(kVars, "ms_StartNegative");
inline constexpr auto mai_ActionAtMin = RunOf<std::int32_t>(kVars, "mai_ActionAtMin");
inline constexpr auto mi_StepValuesOn = VarOf<std::int32_t>(kVars, "mi_StepValuesOn");
inline constexpr auto mo_Memory = VarOf<std::uint32_t>(kVars, "mo_Memory");
inline constexpr auto mf_ActivationDelay = VarOf<float>(kVars, "mf_ActivationDelay");
inline constexpr auto mo_MemoryCopy = VarOf<std::uint32_t>(kVars, "mo_MemoryCopy");
inline constexpr auto mi_StopIOId = VarOf<std::int32_t>(kVars, "mi_StopIOId");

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

// The lever's sight: its rest sight turned by minus its angle about the up axis.
void Orient(OBJ_GameObject* lever, const AI_Instance* self);

inline bool Has(const AI_Instance* self, std::int32_t flag)
{
    return (Get(self, mi_Flags) & flag) != 0;
}
inline void Raise(AI_Instance* self, std::int32_t flags)
{
    Set(self, mi_Flags, Get(self, mi_Flags) | flags);
}
inline void Clear(AI_Instance* self, std::int32_t flags)
{
    Set(self, mi_Flags, Get(self, mi_Flags) & ~flags);
}

} // namespace scripts::RotatingLeverEx
