// The handles of the combat manager's variables, made from its description, and the arithmetic its
// procedures share.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Instance;

namespace scripts::Combat_Manager
{

inline constexpr auto maf_SlotAttackTimer = Array2Of<float>(kVars, "maf_SlotAttackTimer");
inline constexpr auto maf_CommStorageTime = ArrayOf<float>(kVars, "maf_CommStorageTime");
inline constexpr auto mf_AttackTimerLimit = VarOf<float>(kVars, "mf_AttackTimerLimit");
inline constexpr auto mi_CryZoneCount = VarOf<std::int32_t>(kVars, "mi_CryZoneCount");
inline constexpr auto maf_CryZoneRadius = ArrayOf<float>(kVars, "maf_CryZoneRadius");
inline constexpr auto maf_CryZoneFade = ArrayOf<float>(kVars, "maf_CryZoneFade");
inline constexpr auto mav_CryZonePosition = ArrayOf<MATH_Vector>(kVars, "mav_CryZonePosition");
inline constexpr auto mao_CryZoneTarget = ArrayOf<std::uint32_t>(kVars, "mao_CryZoneTarget");
inline constexpr auto mf_CryZoneTimer = VarOf<float>(kVars, "mf_CryZoneTimer");
inline constexpr auto mai_CryZoneGroup = ArrayOf<std::int32_t>(kVars, "mai_CryZoneGroup");
inline constexpr auto mi_CryZoneDebug = VarOf<std::int32_t>(kVars, "mi_CryZoneDebug");
inline constexpr auto mi_MainActorSpecialMode = VarOf<std::int32_t>(kVars, "mi_MainActorSpecialMode");
inline constexpr auto mi_SlowMotionActive = VarOf<std::int32_t>(kVars, "mi_SlowMotionActive");
inline constexpr auto mo_SlowMotionOwner = VarOf<std::uint32_t>(kVars, "mo_SlowMotionOwner");
inline constexpr auto maf_TargetEngageTime = ArrayOf<float>(kVars, "maf_TargetEngageTime");
inline constexpr auto mai_TargetAttackAllowed = ArrayOf<std::int32_t>(kVars, "mai_TargetAttackAllowed");
inline constexpr auto mf_AttackTimerPhase = VarOf<float>(kVars, "mf_AttackTimerPhase");
inline constexpr auto mf_CounterFirstChangeTime = VarOf<float>(kVars, "mf_CounterFirstChangeTime");
inline constexpr auto mi_StopRequested = VarOf<std::int32_t>(kVars, "mi_StopRequested");
inline constexpr auto maf_TargetBusyTime = ArrayOf<float>(kVars, "maf_TargetBusyTime");
inline constexpr auto mf_CounterLastChangeTime = VarOf<float>(kVars, "mf_CounterLastChangeTime");
inline constexpr auto maf_SlotTime = Array2Of<float>(kVars, "maf_SlotTime");
inline constexpr auto mf_PauseShiftedTime = VarOf<float>(kVars, "mf_PauseShiftedTime");
inline constexpr auto maCommStorage = ArrayOf<AI_Message>(kVars, "maCommStorage");
inline constexpr auto mi_DefaultAttackLimit = VarOf<std::int32_t>(kVars, "mi_DefaultAttackLimit");
inline constexpr auto mf_SlotSpread = VarOf<float>(kVars, "mf_SlotSpread");
inline constexpr auto mav_SlotDirection = Array2Of<MATH_Vector>(kVars, "mav_SlotDirection");
inline constexpr auto mai_ActorCounter = ArrayOf<std::int32_t>(kVars, "mai_ActorCounter");
inline constexpr auto mao_SlotProbe = Array2Of<std::uint32_t>(kVars, "mao_SlotProbe");
inline constexpr auto maf_LayoutAngle = ArrayOf<float>(kVars, "maf_LayoutAngle");
inline constexpr auto mao_Allies = ArrayOf<std::uint32_t>(kVars, "mao_Allies");
inline constexpr auto mi_FrameFlag = VarOf<std::int32_t>(kVars, "mi_FrameFlag");
inline constexpr auto mi_StartActive = VarOf<std::int32_t>(kVars, "mi_StartActive");
inline constexpr auto mai_RayTurn = Array3Of<std::int32_t>(kVars, "mai_RayTurn");
inline constexpr auto mao_RayHit = Array3Of<std::uint32_t>(kVars, "mao_RayHit");
inline constexpr auto mi_Counter = VarOf<std::int32_t>(kVars, "mi_Counter");
inline constexpr auto mav_TargetCellPosition = ArrayOf<MATH_Vector>(kVars, "mav_TargetCellPosition");
inline constexpr auto mai_TargetCellFlags = ArrayOf<std::int32_t>(kVars, "mai_TargetCellFlags");
inline constexpr auto mi_SpinPaused = VarOf<std::int32_t>(kVars, "mi_SpinPaused");
inline constexpr auto mf_SpinTimer = VarOf<float>(kVars, "mf_SpinTimer");
inline constexpr auto mav_TargetSpeedHistory = Array2Of<MATH_Vector>(kVars, "mav_TargetSpeedHistory");
inline constexpr auto mav_TargetMeanSpeed = ArrayOf<MATH_Vector>(kVars, "mav_TargetMeanSpeed");
inline constexpr auto mi_Debug = VarOf<std::int32_t>(kVars, "mi_Debug");
inline constexpr auto mv_FoundCornerA = VarOf<MATH_Vector>(kVars, "mv_FoundCornerA");
inline constexpr auto mv_FoundCornerB = VarOf<MATH_Vector>(kVars, "mv_FoundCornerB");
inline constexpr auto mi_FoundSlotIndex = VarOf<std::int32_t>(kVars, "mi_FoundSlotIndex");
inline constexpr auto mi_FoundNextSlot = VarOf<std::int32_t>(kVars, "mi_FoundNextSlot");
inline constexpr auto mi_FoundSlot = VarOf<std::int32_t>(kVars, "mi_FoundSlot");
inline constexpr auto mf_LayoutResultA = VarOf<float>(kVars, "mf_LayoutResultA");
inline constexpr auto mf_LayoutResultB = VarOf<float>(kVars, "mf_LayoutResultB");
inline constexpr auto mf_LayoutResultValue = VarOf<float>(kVars, "mf_LayoutResultValue");
inline constexpr auto mo_Me = VarOf<std::uint32_t>(kVars, "mo_Me");
inline constexpr auto mao_Enemies = ArrayOf<std::uint32_t>(kVars, "mao_Enemies");
inline constexpr auto mi_SlotCount = VarOf<std::int32_t>(kVars, "mi_SlotCount");
inline constexpr auto mao_Targets = ArrayOf<std::uint32_t>(kVars, "mao_Targets");
inline constexpr auto mai_TargetSlotCount = ArrayOf<std::int32_t>(kVars, "mai_TargetSlotCount");
inline constexpr auto mai_TargetAttackLimit = ArrayOf<std::int32_t>(kVars, "mai_TargetAttackLimit");
inline constexpr auto mao_SlotOccupant = Array2Of<std::uint32_t>(kVars, "mao_SlotOccupant");
inline constexpr auto mi_RayCounter = VarOf<std::int32_t>(kVars, "mi_RayCounter");
inline constexpr auto mi_TurnValue = VarOf<std::int32_t>(kVars, "mi_TurnValue");
inline constexpr auto maf_TargetSpread = ArrayOf<float>(kVars, "maf_TargetSpread");
inline constexpr auto maf_LayoutSpin = ArrayOf<float>(kVars, "maf_LayoutSpin");
inline constexpr auto mai_SlotAttackKind = Array2Of<std::int32_t>(kVars, "mai_SlotAttackKind");
inline constexpr auto maf_SlotReadyTime = Array2Of<float>(kVars, "maf_SlotReadyTime");
inline constexpr auto mo_ProbeTemplate = VarOf<std::uint32_t>(kVars, "mo_ProbeTemplate");
inline constexpr auto mav_RayHitNormal = Array3Of<MATH_Vector>(kVars, "mav_RayHitNormal");
inline constexpr auto mai_SlotAttackReady = Array2Of<std::int32_t>(kVars, "mai_SlotAttackReady");
inline constexpr auto mf_Countdown = VarOf<float>(kVars, "mf_Countdown");
inline constexpr auto mf_SlotRadius = VarOf<float>(kVars, "mf_SlotRadius");
inline constexpr auto mav_RayHitPoint = Array3Of<MATH_Vector>(kVars, "mav_RayHitPoint");
inline constexpr auto mi_RayTurn = VarOf<std::int32_t>(kVars, "mi_RayTurn");
inline constexpr auto mi_TurnValueCopy = VarOf<std::int32_t>(kVars, "mi_TurnValueCopy");
inline constexpr auto mi_ForceUpdate = VarOf<std::int32_t>(kVars, "mi_ForceUpdate");
inline constexpr auto maf_TargetRadius = ArrayOf<float>(kVars, "maf_TargetRadius");
inline constexpr auto mi_Counter2 = VarOf<std::int32_t>(kVars, "mi_Counter2");
inline constexpr auto mi_FrameMod8 = VarOf<std::int32_t>(kVars, "mi_FrameMod8");
inline constexpr auto kUniversePresent = CrossOf<std::int32_t>(kWrites, "CombatManagerPresent");

// The grid line scan's state; the fighters' scans read its flags at fixed bytes.
inline constexpr auto mv_Scan_LastCell = VarOf<MATH_Vector>(kVars, "mv_Scan_LastCell");
inline constexpr auto mv_Scan_LastFree = VarOf<MATH_Vector>(kVars, "mv_Scan_LastFree");
inline constexpr auto mb_Scan_FreeBehind = VarOf<std::int32_t>(kVars, "mb_Scan_FreeBehind");
inline constexpr auto mi_Scan_WallCount = VarOf<std::int32_t>(kVars, "mi_Scan_WallCount");
inline constexpr auto mb_Scan_WallHit = VarOf<std::int32_t>(kVars, "mb_Scan_WallHit");
static_assert(mb_Scan_FreeBehind.offset == 5236);
static_assert(mb_Scan_WallHit.offset == 5892);

// The table sizes as loop bounds.
inline constexpr std::int32_t kTargets32 = static_cast<std::int32_t>(kTargets);
inline constexpr std::int32_t kSlots32 = static_cast<std::int32_t>(kSlotsPerTarget);

// The target's ring turns by its spin over the frame, kept within one turn.
void AdvanceLayoutAngle(AI_Instance* self, std::int32_t i);

} // namespace scripts::Combat_Manager
