// The handles of the combat manager's variables, made from its description, and the arithmetic its
// procedures share.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/objref.h"

#include <cstdint>

// Ties each variable of the manager to a typed handle, so that the procedures can reach it through
// Get, Set, GetAt and SetAt on an AI_Instance. The handles are compile-time constants built from
// kVars by name and number and hold no game data; the values live in the instance. Arrays over
// targets share one index, that of mao_Targets. Two-dimensional slot tables are indexed slot
// first, then target, and the ray tables slot, ray, target. Object references are stored as 32-bit
// numbers, with kNoObject for an empty entry.
struct AI_Instance;

namespace scripts::Combat_Manager
{

// Start time of a slot's running attack, 0 when none runs; it expires after mf_AttackTimerLimit.
inline constexpr auto maf_SlotAttackTimer = Array2Of<float>(kVars, "maf_SlotAttackTimer", 1);
inline constexpr auto maf_CommStorageTime = ArrayOf<float>(kVars, "maf_CommStorageTime", 2);
// Computed anew in each main run just before the attack timers use it, so a value set elsewhere
// does not last.
inline constexpr auto mf_AttackTimerLimit = VarOf<float>(kVars, "mf_AttackTimerLimit", 4);
inline constexpr auto mi_CryZoneCount = VarOf<std::int32_t>(kVars, "mi_CryZoneCount", 5);
inline constexpr auto maf_CryZoneRadius = ArrayOf<float>(kVars, "maf_CryZoneRadius", 6);
inline constexpr auto maf_CryZoneFade = ArrayOf<float>(kVars, "maf_CryZoneFade", 10);
inline constexpr auto mav_CryZonePosition = ArrayOf<MATH_Vector>(kVars, "mav_CryZonePosition", 17);
inline constexpr auto mao_CryZoneTarget = ArrayOf<std::uint32_t>(kVars, "mao_CryZoneTarget", 20);
inline constexpr auto mf_CryZoneTimer = VarOf<float>(kVars, "mf_CryZoneTimer", 23);
inline constexpr auto mai_CryZoneGroup = ArrayOf<std::int32_t>(kVars, "mai_CryZoneGroup", 24);
inline constexpr auto mi_CryZoneDebug = VarOf<std::int32_t>(kVars, "mi_CryZoneDebug", 48);
inline constexpr auto mi_MainActorSpecialMode = VarOf<std::int32_t>(kVars, "mi_MainActorSpecialMode", 42);
inline constexpr auto mi_SlowMotionActive = VarOf<std::int32_t>(kVars, "mi_SlowMotionActive", 63);
inline constexpr auto mo_SlowMotionOwner = VarOf<std::uint32_t>(kVars, "mo_SlowMotionOwner", 72);
// Time stamp, 0 for never engaged. It moves along with a cinematic and keeps the second object out
// of the target search for 30 seconds.
inline constexpr auto maf_TargetEngageTime = ArrayOf<float>(kVars, "maf_TargetEngageTime", 7);
// Worked out again in each main run from the running timers and mai_TargetAttackLimit.
inline constexpr auto mai_TargetAttackAllowed = ArrayOf<std::int32_t>(kVars, "mai_TargetAttackAllowed", 8);
inline constexpr auto mf_AttackTimerPhase = VarOf<float>(kVars, "mf_AttackTimerPhase", 9);
// Stays 0 from a counter reset until the next change, which stamps it.
inline constexpr auto mf_CounterFirstChangeTime = VarOf<float>(kVars, "mf_CounterFirstChangeTime", 12);
inline constexpr auto mi_StopRequested = VarOf<std::int32_t>(kVars, "mi_StopRequested", 13);
// Time left rather than a time stamp: it shrinks by the frame time and stops at exactly 0.
inline constexpr auto maf_TargetBusyTime = ArrayOf<float>(kVars, "maf_TargetBusyTime", 15);
// Once this is more than five seconds old, the main run's periodic step sets the actor counters to
// 0.
inline constexpr auto mf_CounterLastChangeTime = VarOf<float>(kVars, "mf_CounterLastChangeTime", 21);
// The moment from which an occupant's hold counts: five seconds for an attacker, one for the
// manager's own block.
inline constexpr auto maf_SlotTime = Array2Of<float>(kVars, "maf_SlotTime", 22);
inline constexpr auto mf_PauseShiftedTime = VarOf<float>(kVars, "mf_PauseShiftedTime", 25);
inline constexpr auto maCommStorage = ArrayOf<AI_Message>(kVars, "maCommStorage", 27);
inline constexpr auto mi_DefaultAttackLimit = VarOf<std::int32_t>(kVars, "mi_DefaultAttackLimit", 29);
inline constexpr auto mf_SlotSpread = VarOf<float>(kVars, "mf_SlotSpread", 30);
inline constexpr auto mav_SlotDirection = Array2Of<MATH_Vector>(kVars, "mav_SlotDirection", 31);
inline constexpr auto mai_ActorCounter = ArrayOf<std::int32_t>(kVars, "mai_ActorCounter", 32);
// The probes are made for target 0 only. The teardown walks just those entries, since other
// targets hold copies and would lead to the same objects again.
inline constexpr auto mao_SlotProbe = Array2Of<std::uint32_t>(kVars, "mao_SlotProbe", 35);
// In radians, kept within one turn by AdvanceLayoutAngle.
inline constexpr auto maf_LayoutAngle = ArrayOf<float>(kVars, "maf_LayoutAngle", 36);
inline constexpr auto mao_Allies = ArrayOf<std::uint32_t>(kVars, "mao_Allies", 39);
inline constexpr auto mi_FrameFlag = VarOf<std::int32_t>(kVars, "mi_FrameFlag", 41);
inline constexpr auto mi_StartActive = VarOf<std::int32_t>(kVars, "mi_StartActive", 43);
// The fixed turn number of each single ray; mi_RayTurn holds the turn the cycle has reached.
inline constexpr auto mai_RayTurn = Array3Of<std::int32_t>(kVars, "mai_RayTurn", 44);
inline constexpr auto mao_RayHit = Array3Of<std::uint32_t>(kVars, "mao_RayHit", 45);
inline constexpr auto mi_Counter = VarOf<std::int32_t>(kVars, "mi_Counter", 47);
inline constexpr auto mav_TargetCellPosition = ArrayOf<MATH_Vector>(kVars, "mav_TargetCellPosition", 14);
// The target search tests bits 0x8, 0x10 and 0x20 of these for its two cell filters.
inline constexpr auto mai_TargetCellFlags = ArrayOf<std::int32_t>(kVars, "mai_TargetCellFlags", 19);
inline constexpr auto mi_SpinPaused = VarOf<std::int32_t>(kVars, "mi_SpinPaused", 33);
inline constexpr auto mf_SpinTimer = VarOf<float>(kVars, "mf_SpinTimer", 85);
inline constexpr auto mav_TargetSpeedHistory = Array2Of<MATH_Vector>(kVars, "mav_TargetSpeedHistory", 37);
inline constexpr auto mav_TargetMeanSpeed = ArrayOf<MATH_Vector>(kVars, "mav_TargetMeanSpeed", 61);
inline constexpr auto mi_Debug = VarOf<std::int32_t>(kVars, "mi_Debug", 40);
inline constexpr auto mv_FoundCornerA = VarOf<MATH_Vector>(kVars, "mv_FoundCornerA", 46);
inline constexpr auto mv_FoundCornerB = VarOf<MATH_Vector>(kVars, "mv_FoundCornerB", 54);
inline constexpr auto mi_FoundSlotIndex = VarOf<std::int32_t>(kVars, "mi_FoundSlotIndex", 55);
inline constexpr auto mi_FoundNextSlot = VarOf<std::int32_t>(kVars, "mi_FoundNextSlot", 58);
inline constexpr auto mi_FoundSlot = VarOf<std::int32_t>(kVars, "mi_FoundSlot", 71);
inline constexpr auto mf_LayoutResultA = VarOf<float>(kVars, "mf_LayoutResultA", 62);
inline constexpr auto mf_LayoutResultB = VarOf<float>(kVars, "mf_LayoutResultB", 74);
inline constexpr auto mf_LayoutResultValue = VarOf<float>(kVars, "mf_LayoutResultValue", 70);
// The manager's own handle, set at start-up. As a slot's occupant it means that the manager blocks
// the slot itself.
inline constexpr auto mo_Me = VarOf<std::uint32_t>(kVars, "mo_Me", 49);
inline constexpr auto mao_Enemies = ArrayOf<std::uint32_t>(kVars, "mao_Enemies", 50);
inline constexpr auto mi_SlotCount = VarOf<std::int32_t>(kVars, "mi_SlotCount", 51);
// An actor's position here is its index in the other target tables, so moving an entry means
// moving its row in each of them.
inline constexpr auto mao_Targets = ArrayOf<std::uint32_t>(kVars, "mao_Targets", 52);
// Can be larger than the slots the tables hold, so loops over a ring must cap it at kSlots32.
inline constexpr auto mai_TargetSlotCount = ArrayOf<std::int32_t>(kVars, "mai_TargetSlotCount", 53);
// Filled from mi_DefaultAttackLimit at start-up; an attack is allowed while fewer than this many
// timers run.
inline constexpr auto mai_TargetAttackLimit = ArrayOf<std::int32_t>(kVars, "mai_TargetAttackLimit", 56);
// Holds kNoObject for a free slot, the manager's handle for a block, and otherwise the attacker.
inline constexpr auto mao_SlotOccupant = Array2Of<std::uint32_t>(kVars, "mao_SlotOccupant", 57);
// Runs from 0 to twice mi_SlotCount minus 1, then starts over.
inline constexpr auto mi_RayCounter = VarOf<std::int32_t>(kVars, "mi_RayCounter", 59);
inline constexpr auto mi_TurnValue = VarOf<std::int32_t>(kVars, "mi_TurnValue", 60);
inline constexpr auto maf_TargetSpread = ArrayOf<float>(kVars, "maf_TargetSpread", 66);
// Turns per second, not radians; the conversion happens when the angle advances.
inline constexpr auto maf_LayoutSpin = ArrayOf<float>(kVars, "maf_LayoutSpin", 67);
inline constexpr auto mai_SlotAttackKind = Array2Of<std::int32_t>(kVars, "mai_SlotAttackKind", 68);
inline constexpr auto maf_SlotReadyTime = Array2Of<float>(kVars, "maf_SlotReadyTime", 69);
inline constexpr auto mo_ProbeTemplate = VarOf<std::uint32_t>(kVars, "mo_ProbeTemplate", 73);
inline constexpr auto mav_RayHitNormal = Array3Of<MATH_Vector>(kVars, "mav_RayHitNormal", 77);
// Drops back to 0 one second after maf_SlotReadyTime while the occupant is active, and is cleared
// for all slots on a rewind.
inline constexpr auto mai_SlotAttackReady = Array2Of<std::int32_t>(kVars, "mai_SlotAttackReady", 78);
// Counts main runs, not seconds, although it is a float.
inline constexpr auto mf_Countdown = VarOf<float>(kVars, "mf_Countdown", 79);
inline constexpr auto mf_SlotRadius = VarOf<float>(kVars, "mf_SlotRadius", 81);
inline constexpr auto mav_RayHitPoint = Array3Of<MATH_Vector>(kVars, "mav_RayHitPoint", 82);
inline constexpr auto mi_RayTurn = VarOf<std::int32_t>(kVars, "mi_RayTurn", 83);
inline constexpr auto mi_TurnValueCopy = VarOf<std::int32_t>(kVars, "mi_TurnValueCopy", 84);
// A request for one run: the main run serves it and sets it back to 0.
inline constexpr auto mi_ForceUpdate = VarOf<std::int32_t>(kVars, "mi_ForceUpdate", 87);
inline constexpr auto maf_TargetRadius = ArrayOf<float>(kVars, "maf_TargetRadius", 88);
inline constexpr auto mi_Counter2 = VarOf<std::int32_t>(kVars, "mi_Counter2", 89);
inline constexpr auto mi_FrameMod8 = VarOf<std::int32_t>(kVars, "mi_FrameMod8", 90);
// Lives in the game state, not in the manager's instance, so it is set through GameStateOf: 1 at
// start-up, 0 at teardown.
inline constexpr auto kUniversePresent = CrossOf<std::int32_t>(kWrites, "CombatManagerPresent");

// The grid line scan's state; the fighters' scans read its flags at fixed bytes.
inline constexpr auto mv_Scan_LastCell = VarOf<MATH_Vector>(kVars, "mv_Scan_LastCell", 34);
inline constexpr auto mv_Scan_LastFree = VarOf<MATH_Vector>(kVars, "mv_Scan_LastFree", 38);
inline constexpr auto mb_Scan_FreeBehind = VarOf<std::int32_t>(kVars, "mb_Scan_FreeBehind", 64);
inline constexpr auto mi_Scan_WallCount = VarOf<std::int32_t>(kVars, "mi_Scan_WallCount", 65);
inline constexpr auto mb_Scan_WallHit = VarOf<std::int32_t>(kVars, "mb_Scan_WallHit", 76);
// Stops the build if a change to the variables moves this flag, since the fixed-byte reads would
// then silently pick up another value.
static_assert(mb_Scan_FreeBehind.offset == 5236);
static_assert(mb_Scan_WallHit.offset == 5892);

// The table sizes as loop bounds.
inline constexpr std::int32_t kTargets32 = static_cast<std::int32_t>(kTargets);
// Signed like the loop indexes; std::min also needs it to have the same type as the stored slot
// count.
inline constexpr std::int32_t kSlots32 = static_cast<std::int32_t>(kSlotsPerTarget);

// The target's ring turns by its spin over the frame, kept within one turn.
void AdvanceLayoutAngle(AI_Instance* self, std::int32_t i);

} // namespace scripts::Combat_Manager
