// The trap's variable handles and cycle modes, shared between its files.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_traps_model.h"

namespace scripts::IO_Traps
{

// The cycle: idle, warm-up (trigger wait, action 2, hand-over), active (start delay, hurting, between
// cycles), retraction (delay, action 7, back at rest).
inline constexpr std::int32_t kIdle = 0;
// Waits for the warm-up time and, on a floor trap, the trigger. Floor traps and spike lines come
// back here from rest.
inline constexpr std::int32_t kWarmUp = 1;
// Entered when mb_WarmUpAction is set; otherwise the warm-up goes straight to the hand-over.
inline constexpr std::int32_t kWarmUpAction = 2;
// Left in the same run of bhv_WarmUp: to kRetractDelay if a stop was requested, otherwise to
// kStarting.
inline constexpr std::int32_t kHandOver = 3;
inline constexpr std::int32_t kStarting = 4;
inline constexpr std::int32_t kActive = 5;
inline constexpr std::int32_t kBetweenCycles = 6;
// Lasts mf_RetractDelay, then leads to the retract action, or straight to rest without
// mb_RetractAction.
inline constexpr std::int32_t kRetractDelay = 7;
inline constexpr std::int32_t kRetractAction = 8;
inline constexpr std::int32_t kAtRest = 9;

// A point in time, not a duration: the arrival time plus mf_LegDelay, less the time of the
// overshoot.
inline constexpr auto mf_NextLegTime = VarOf<float>(kVars, "mf_NextLegTime", 3);
// World position worked out by fn_TravelStep from the rest position and the offset; fn_TravelCheck
// places the trap there.
inline constexpr auto mv_TravelPosition = VarOf<MATH_Vector>(kVars, "mv_TravelPosition", 4);
inline constexpr auto mi_Mode = VarOf<std::int32_t>(kVars, "mi_Mode", 7);
// Start of the current wait. Warm-up, retract delay and rest are all measured from it.
inline constexpr auto mf_ModeTime = VarOf<float>(kVars, "mf_ModeTime", 9);
// Makes the trap run without a touch. It is cleared when the cycle ends, and the linked objects
// are then told.
inline constexpr auto mb_SingleRun = VarOf<std::int32_t>(kVars, "mb_SingleRun", 11);
inline constexpr auto mf_TravelTarget = VarOf<float>(kVars, "mf_TravelTarget", 12);
// Distance from rest along the trap's own negative Y axis; 0 is rest.
inline constexpr auto mf_TravelOffset = VarOf<float>(kVars, "mf_TravelOffset", 13);
// Stays set until a phase that can stop sees it; the code that goes idle clears it.
inline constexpr auto mb_StopRequested = VarOf<std::int32_t>(kVars, "mb_StopRequested", 15);
inline constexpr auto mf_AnimSpeed = VarOf<float>(kVars, "mf_AnimSpeed", 17);
inline constexpr auto mf_AnimBaseSpeed = VarOf<float>(kVars, "mf_AnimBaseSpeed", 18);
inline constexpr auto mf_AnimSpeedTarget = VarOf<float>(kVars, "mf_AnimSpeedTarget", 19);
inline constexpr auto mo_Activator = VarOf<std::uint32_t>(kVars, "mo_Activator", 20);
inline constexpr auto mv_RestPosition = VarOf<MATH_Vector>(kVars, "mv_RestPosition", 25);
// While set, fn_TravelStep leaves the trap alone. fn_TravelCheck clears it to start the next leg.
inline constexpr auto mb_TravelDone = VarOf<std::int32_t>(kVars, "mb_TravelDone", 26);
inline constexpr auto mf_TravelSpeed = VarOf<float>(kVars, "mf_TravelSpeed", 30);
inline constexpr auto mi_Kind = VarOf<std::int32_t>(kVars, "mi_Kind", 39);
// Has an arrival set mf_NextLegTime as mb_TimedLegs does, but fn_TravelCheck does not wait for
// that time on its account.
inline constexpr auto mb_CatchTimedLeg = VarOf<std::int32_t>(kVars, "mb_CatchTimedLeg", 47);
inline constexpr auto mf_ReturnSpeed = VarOf<float>(kVars, "mf_ReturnSpeed", 62);
inline constexpr auto mb_UseReturnSpeed = VarOf<std::int32_t>(kVars, "mb_UseReturnSpeed", 68);
inline constexpr auto mb_ActionLoop = VarOf<std::int32_t>(kVars, "mb_ActionLoop", 69);
inline constexpr auto mf_LegDelay = VarOf<float>(kVars, "mf_LegDelay", 71);
inline constexpr auto mb_TimedLegs = VarOf<std::int32_t>(kVars, "mb_TimedLegs", 72);
inline constexpr auto mf_TravelDistance = VarOf<float>(kVars, "mf_TravelDistance", 83);
inline constexpr auto mb_ActionOnce = VarOf<std::int32_t>(kVars, "mb_ActionOnce", 84);
inline constexpr auto mb_ArmRequest = VarOf<std::int32_t>(kVars, "mb_ArmRequest", 1);
// Runs parallel to mao_Victims: slot i holds the time that belongs to victim i.
inline constexpr auto maf_VictimTimes = ArrayOf<float>(kVars, "maf_VictimTimes", 5);
inline constexpr auto mao_Victims = RunOf<std::uint32_t>(kVars, "mao_Victims", 6);
// Any number of pending starts gives one more cycle: EndOfCycle sets 3 to 0, not to 2.
inline constexpr auto mi_PendingStarts = VarOf<std::int32_t>(kVars, "mi_PendingStarts", 8);
inline constexpr auto mi_PendingStops = VarOf<std::int32_t>(kVars, "mi_PendingStops", 16);
inline constexpr auto mi_HurtInfo = VarOf<std::int32_t>(kVars, "mi_HurtInfo", 27);
inline constexpr auto mb_PushAlongTravel = VarOf<std::int32_t>(kVars, "mb_PushAlongTravel", 29);
// Set on the line and names the trap it drives; mo_HoleOwner is the link back from that trap.
inline constexpr auto mo_HoleTrap = VarOf<std::uint32_t>(kVars, "mo_HoleTrap", 31);
// Objects armed and disarmed along with the trap. A victim attached to one of them counts as held
// by the trap.
inline constexpr auto mao_Parts = RunOf<std::uint32_t>(kVars, "mao_Parts", 37);
inline constexpr auto mf_RehitDelay = VarOf<float>(kVars, "mf_RehitDelay", 41);
// 1 for a line that drives another trap; 0 for a driven trap, which sleeps between holes.
inline constexpr auto mi_HoleMode = VarOf<std::int32_t>(kVars, "mi_HoleMode", 54);
inline constexpr auto mv_HurtDirection = VarOf<MATH_Vector>(kVars, "mv_HurtDirection", 57);
inline constexpr auto mb_Armed = VarOf<std::int32_t>(kVars, "mb_Armed", 74);
inline constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner", 76);
inline constexpr auto mv_RestSight = VarOf<MATH_Vector>(kVars, "mv_RestSight", 21);
inline constexpr auto mb_ModifierOff = VarOf<std::int32_t>(kVars, "mb_ModifierOff", 23);
// fn_Stop_Ram sets this together with mb_ModifierOff.
inline constexpr auto mb_ModifierOffApplied = VarOf<std::int32_t>(kVars, "mb_ModifierOffApplied", 49);
inline constexpr auto mo_Effect1 = VarOf<std::uint32_t>(kVars, "mo_Effect1", 42);
inline constexpr auto mo_Effect2 = VarOf<std::uint32_t>(kVars, "mo_Effect2", 48);
inline constexpr auto mo_Effect3 = VarOf<std::uint32_t>(kVars, "mo_Effect3", 53);
inline constexpr auto mv_PushDirection = VarOf<MATH_Vector>(kVars, "mv_PushDirection", 45);
inline constexpr auto mf_CatchLegDelay = VarOf<float>(kVars, "mf_CatchLegDelay", 46);
inline constexpr auto mf_LegDelayHold = VarOf<float>(kVars, "mf_LegDelayHold", 73);
inline constexpr auto mb_StartActive = VarOf<std::int32_t>(kVars, "mb_StartActive", 50);
// Copied into the line's mf_WarmUpTime each time it sends the driven trap to a hole.
inline constexpr auto mf_HoleWarmUp = VarOf<float>(kVars, "mf_HoleWarmUp", 59);
inline constexpr auto mo_HoleOwner = VarOf<std::uint32_t>(kVars, "mo_HoleOwner", 60);
inline constexpr auto mi_LoopSound = VarOf<std::int32_t>(kVars, "mi_LoopSound", 64);
inline constexpr auto mao_Emitters = RunOf<std::uint32_t>(kVars, "mao_Emitters", 75);
// Packed five-bit entries, six to a word. Go through fn_SetQueueEntry and fn_GetQueuedHole, since
// a plain zero reads as hole 0, not as empty.
inline constexpr auto mai_HoleQueue = RunOf<std::int32_t>(kVars, "mai_HoleQueue", 22);
// When 0, distance from the main actor does not matter and a touch is enough to pass the reach
// test.
inline constexpr auto mb_ProximityGate = VarOf<std::int32_t>(kVars, "mb_ProximityGate", 28);
inline constexpr auto mi_HurtSide = VarOf<std::int32_t>(kVars, "mi_HurtSide", 34);
inline constexpr auto mi_HurtType = VarOf<std::int32_t>(kVars, "mi_HurtType", 36);
inline constexpr auto mb_AttachVictims = VarOf<std::int32_t>(kVars, "mb_AttachVictims", 40);
inline constexpr auto mb_PushWithTravel = VarOf<std::int32_t>(kVars, "mb_PushWithTravel", 56);
inline constexpr auto mao_PushAnchors = RunOf<std::uint32_t>(kVars, "mao_PushAnchors", 67);
// Pause before the next warm-up, used by kinds 1 and 14. WarmingUp sets it to 0 on a spike line.
inline constexpr auto mf_RestTime = VarOf<float>(kVars, "mf_RestTime", 70);
// Rewritten while a spike line runs: 0 on arrival, mf_HoleWarmUp on an advance, mf_HoleWaitTime
// when the queue is empty and the lock free.
inline constexpr auto mf_WarmUpTime = VarOf<float>(kVars, "mf_WarmUpTime", 66);
inline constexpr auto mf_HoleWaitTime = VarOf<float>(kVars, "mf_HoleWaitTime", 82);
inline constexpr auto mb_CatchHolding = VarOf<std::int32_t>(kVars, "mb_CatchHolding", 14);
inline constexpr auto mb_CatchReturning = VarOf<std::int32_t>(kVars, "mb_CatchReturning", 24);
inline constexpr auto mi_ApproachSound = VarOf<std::int32_t>(kVars, "mi_ApproachSound", 65);
inline constexpr auto mi_ApproachSoundGroup = VarOf<std::int32_t>(kVars, "mi_ApproachSoundGroup", 35);
inline constexpr auto mk_ApproachSound = VarOf<std::uint32_t>(kVars, "mk_ApproachSound", 55);
inline constexpr auto mi_StopSoundGroup = VarOf<std::int32_t>(kVars, "mi_StopSoundGroup", 33);
inline constexpr auto mk_StopSound = VarOf<std::uint32_t>(kVars, "mk_StopSound", 78);
// The hole the trap was last moved to. It stays set after the trap has rested, so read it together
// with mb_RoamMoved.
inline constexpr auto mi_RoamSlot = VarOf<std::int32_t>(kVars, "mi_RoamSlot", 0);
inline constexpr auto mf_KindStartTime = VarOf<float>(kVars, "mf_KindStartTime", 2);
// Set once the trap stands at its new hole, cleared when its rest is over.
inline constexpr auto mb_RoamMoved = VarOf<std::int32_t>(kVars, "mb_RoamMoved", 10);
// Each slot holds the number of the hole in use, or -1 when free. The line's own code uses slot 0.
inline constexpr auto mai_HoleLock = RunOf<std::int32_t>(kVars, "mai_HoleLock", 32);
inline constexpr auto mb_Trace = VarOf<std::int32_t>(kVars, "mb_Trace", 38);
// Index of the last hole, so a negative value means there are none.
inline constexpr auto mi_LastHole = VarOf<std::int32_t>(kVars, "mi_LastHole", 43);
inline constexpr auto mf_RetractDelay = VarOf<float>(kVars, "mf_RetractDelay", 44);
inline constexpr auto mb_WarmUpAction = VarOf<std::int32_t>(kVars, "mb_WarmUpAction", 51);
inline constexpr auto mf_ActiveAnimSpeed = VarOf<float>(kVars, "mf_ActiveAnimSpeed", 52);
inline constexpr auto mao_Holes = RunOf<std::uint32_t>(kVars, "mao_Holes", 58);
inline constexpr auto mf_StartDelay = VarOf<float>(kVars, "mf_StartDelay", 61);
// Which of the owner's lock slots the driven trap gives back at rest.
inline constexpr auto mi_HoleOwnerSlot = VarOf<std::int32_t>(kVars, "mi_HoleOwnerSlot", 63);
inline constexpr auto mao_Linked = RunOf<std::uint32_t>(kVars, "mao_Linked", 77);
// Counts up to 8; until then bhv_WarmUp does nothing else.
inline constexpr auto mi_FrameCount = VarOf<std::int32_t>(kVars, "mi_FrameCount", 79);
// Runs parallel to mao_Linked; 0 sends that object's message at once.
inline constexpr auto maf_LinkDelays = ArrayOf<float>(kVars, "maf_LinkDelays", 80);
inline constexpr auto mb_RetractAction = VarOf<std::int32_t>(kVars, "mb_RetractAction", 81);
inline constexpr auto mf_CyclePause = VarOf<float>(kVars, "mf_CyclePause", 85);
inline constexpr auto mak_EmitterTemplates = RunOf<std::uint32_t>(kVars, "mak_EmitterTemplates", 86);

} // namespace scripts::IO_Traps
