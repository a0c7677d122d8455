// Handles of the player's variables that the procedures of this folder use, made from the description.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{
// Gives the player's procedures typed access to variables that live on the AI instance: a handle
// holds no state, and Get and Set take it together with the instance. Procedures pass results to
// one another this way, as when fn_Upgrade stores the level and fn_UpdatePowerMax reads it back.
// Each handle fixes the type of its variable, and the maker used tells a single value (VarOf) from
// several (ArrayOf, RunOf). Being inline constexpr, the handles can be included by many sources
// without clashing definitions.
inline constexpr auto mi_WeaponState = VarOf<std::int32_t>(kVars, "mi_WeaponState", 100);
// The last argument differs for every handle here and doesn't follow the order of the lines, so it
// can't be worked out from a neighbour. It may be left out, as the lever turn does for its two own
// handles.
inline constexpr auto mi_State = VarOf<std::int32_t>(kVars, "mi_State", 222);
inline constexpr auto mi_SavedMode = VarOf<std::int32_t>(kVars, "mi_SavedMode", 361);
// Flags are 32-bit integers, not bool: the procedures store 0 or 1 and test for non-zero.
inline constexpr auto mb_BehaviourLock = VarOf<std::int32_t>(kVars, "mb_BehaviourLock", 466);
// A behaviour is held as a 32-bit word, not as a native pointer, so it can't be called or
// dereferenced as it stands. Upkeep shows the conversion for a key cache entry, with
// ADDR32_ToPtrAs.
inline constexpr auto mp_LockedBehaviour = VarOf<std::uint32_t>(kVars, "mp_LockedBehaviour", 487);
inline constexpr auto mi_Shape = VarOf<std::int32_t>(kVars, "mi_Shape", 499);
// Object variables hold a 32-bit reference, which can be put straight into an ObjRef as
// bhv_TurnLever does with mo_HangObject.
inline constexpr auto mo_PelvisObject = VarOf<std::uint32_t>(kVars, "mo_PelvisObject", 550);

inline constexpr auto mi_SubState = VarOf<std::int32_t>(kVars, "mi_SubState", 221);
// A vector is read and written as a whole. Upkeep copies mv_LastPos into a local before it passes
// an address on, which is the way to hand such a value to the engine's vector functions.
inline constexpr auto mv_WallingDir = VarOf<MATH_Vector>(kVars, "mv_WallingDir", 189);
inline constexpr auto mb_WallingFront = VarOf<std::int32_t>(kVars, "mb_WallingFront", 17);
inline constexpr auto mf_WallingSideTime = VarOf<float>(kVars, "mf_WallingSideTime", 300);
inline constexpr auto mb_RewindEnded = VarOf<std::int32_t>(kVars, "mb_RewindEnded", 531);
inline constexpr auto mb_InitDone = VarOf<std::int32_t>(kVars, "mb_InitDone", 548);
inline constexpr auto mi_CurrentAction = VarOf<std::int32_t>(kVars, "mi_CurrentAction", 38);
// Valid from one upkeep to the next: bhv_Upkeep clears it and sets it again only on ground of
// material 53. A value written elsewhere is therefore lost at the next upkeep.
// fnb_IsUsableObjectAhead answers 1 on it alone, without searching for a pickup.
inline constexpr auto mb_MoveSetSpecial = VarOf<std::int32_t>(kVars, "mb_MoveSetSpecial", 520);
inline constexpr auto mi_StrandSwingLevel = VarOf<std::int32_t>(kVars, "mi_StrandSwingLevel", 272);
inline constexpr auto mf_ArmedMoveStart = VarOf<float>(kVars, "mf_ArmedMoveStart", 254);
inline constexpr auto mv_AnchorPoint = VarOf<MATH_Vector>(kVars, "mv_AnchorPoint", 144);
// Upkeep tests for more than 0, so zero and negative values both shut off the time powers and the
// second form.
inline constexpr auto mi_Life = VarOf<std::int32_t>(kVars, "mi_Life", 75);
// A, B and C are three single variables, not an array; their numbers 244, 271 and 245 don't even
// follow the letters, so none can be reached from another by an index.
inline constexpr auto mi_LoopActionA = VarOf<std::int32_t>(kVars, "mi_LoopActionA", 244);
inline constexpr auto mi_LoopActionB = VarOf<std::int32_t>(kVars, "mi_LoopActionB", 271);
inline constexpr auto mi_LoopActionC = VarOf<std::int32_t>(kVars, "mi_LoopActionC", 245);
inline constexpr auto mo_Channel1Object = VarOf<std::uint32_t>(kVars, "mo_Channel1Object", 447);
inline constexpr auto mv_TurnTarget = VarOf<MATH_Vector>(kVars, "mv_TurnTarget", 117);
inline constexpr auto mv_TurnStart = VarOf<MATH_Vector>(kVars, "mv_TurnStart", 138);
inline constexpr auto mi_Movement = VarOf<std::int32_t>(kVars, "mi_Movement", 156);
inline constexpr auto mi_MoveEntryMark3 = VarOf<std::int32_t>(kVars, "mi_MoveEntryMark3", 236);
inline constexpr auto mf_FightZoneTime = VarOf<float>(kVars, "mf_FightZoneTime", 63);
inline constexpr auto mf_GroundProbeTime = VarOf<float>(kVars, "mf_GroundProbeTime", 73);
// The four ramp variables have neighbouring numbers but not one type: three are floats and the
// last, mb_FxRampShort, is an integer. They can't be treated as a block of floats.
inline constexpr auto mf_FxRampTime = VarOf<float>(kVars, "mf_FxRampTime", 582);
inline constexpr auto mf_FxRampFade = VarOf<float>(kVars, "mf_FxRampFade", 583);
inline constexpr auto mf_FxRampHold = VarOf<float>(kVars, "mf_FxRampHold", 584);
inline constexpr auto mb_FxRampShort = VarOf<std::int32_t>(kVars, "mb_FxRampShort", 585);
inline constexpr auto mb_InputOn = VarOf<std::int32_t>(kVars, "mb_InputOn", 328);

inline constexpr auto mi_StickQuadrant = VarOf<std::int32_t>(kVars, "mi_StickQuadrant", 303);
inline constexpr auto mi_StickWorldQuadrant = VarOf<std::int32_t>(kVars, "mi_StickWorldQuadrant", 118);
inline constexpr auto mi_LastStickQuadrant = VarOf<std::int32_t>(kVars, "mi_LastStickQuadrant", 41);
inline constexpr auto mf_StickQuadrantTime = VarOf<float>(kVars, "mf_StickQuadrantTime", 20);
// Holds several times behind one handle, so a button's time is picked by index. The handle
// declares no length, and the caller has to keep the index in range.
inline constexpr auto maf_ButtonPressTime = RunOf<float>(kVars, "maf_ButtonPressTime", 257);
inline constexpr auto mf_ZoneMoveStart = VarOf<float>(kVars, "mf_ZoneMoveStart", 1);
inline constexpr auto mi_ZdeMode = VarOf<std::int32_t>(kVars, "mi_ZdeMode", 22);
inline constexpr auto mv_ZoneRef = VarOf<MATH_Vector>(kVars, "mv_ZoneRef", 102);
inline constexpr auto mf_ZoneMoveRatio = VarOf<float>(kVars, "mf_ZoneMoveRatio", 104);
inline constexpr auto mf_ZoneMoveTime = VarOf<float>(kVars, "mf_ZoneMoveTime", 336);
inline constexpr auto mi_PulseZone = VarOf<std::int32_t>(kVars, "mi_PulseZone", 196);
inline constexpr auto mf_PulseBigSize = VarOf<float>(kVars, "mf_PulseBigSize", 51);
inline constexpr auto mf_PulseBaseSize = VarOf<float>(kVars, "mf_PulseBaseSize", 335);
inline constexpr auto mf_PulseBackTime = VarOf<float>(kVars, "mf_PulseBackTime", 195);
inline constexpr auto mf_PulseRatio = VarOf<float>(kVars, "mf_PulseRatio", 50);
inline constexpr auto mf_PulseShrinkStart = VarOf<float>(kVars, "mf_PulseShrinkStart", 240);
// The element type is given here but not the element count, so a loop over this array needs its
// bound from elsewhere.
inline constexpr auto mav_BlendToPos = ArrayOf<MATH_Vector>(kVars, "mav_BlendToPos", 301);
// The body zones' move: "from" centres (zones 0, 1, 4) and "to" centres.
inline constexpr auto mav_ZoneCentersA = ArrayOf<MATH_Vector>(kVars, "mav_ZoneCentersA", 121);
// The two centre arrays have separate handles and numbers, 121 and 103; an element of one can't be
// reached by running past the end of the other.
inline constexpr auto mav_ZoneCentersB = ArrayOf<MATH_Vector>(kVars, "mav_ZoneCentersB", 103);
// Sizes and centres are held in two arrays, so writing a zone's size leaves its centre as it was,
// and code that changes both needs two writes.
inline constexpr auto mav_ZdeSize = ArrayOf<MATH_Vector>(kVars, "mav_ZdeSize", 382);
inline constexpr auto mav_ZdeCenter = ArrayOf<MATH_Vector>(kVars, "mav_ZdeCenter", 411);
inline constexpr auto maf_StickLevels = ArrayOf<float>(kVars, "maf_StickLevels", 506);
// The orient steps (index 0 or 1) and the running step's start record.
inline constexpr auto mav_OrientStepUp = ArrayOf<MATH_Vector>(kVars, "mav_OrientStepUp", 36);
inline constexpr auto mav_BlendToSight = ArrayOf<MATH_Vector>(kVars, "mav_BlendToSight", 136);
inline constexpr auto maf_JumpParams = ArrayOf<float>(kVars, "maf_JumpParams", 61);
// The elements are 32-bit words like mp_LockedBehaviour and need the same conversion before use as
// a pointer.
inline constexpr auto map_BlendSlotBehaviour = ArrayOf<std::uint32_t>(kVars, "map_BlendSlotBehaviour", 135);
// The blend slot data is split over this run, the two below and the behaviour array above. Nothing
// ties them together, so code that moves or clears a slot has to deal with each handle by itself.
// Note that the behaviours are made with ArrayOf and these three with RunOf.
inline constexpr auto mai_BlendSlotActionA = RunOf<std::int32_t>(kVars, "mai_BlendSlotActionA", 217);
inline constexpr auto mai_BlendSlotActionB = RunOf<std::int32_t>(kVars, "mai_BlendSlotActionB", 93);
inline constexpr auto mai_BlendSlotCount = RunOf<std::int32_t>(kVars, "mai_BlendSlotCount", 322);
inline constexpr auto mo_OrientFather = VarOf<std::uint32_t>(kVars, "mo_OrientFather", 37);
inline constexpr auto mi_OrientStepCount = VarOf<std::int32_t>(kVars, "mi_OrientStepCount", 324);
inline constexpr auto mi_OrientStep = VarOf<std::int32_t>(kVars, "mi_OrientStep", 252);
inline constexpr auto mf_TurnStartTime = VarOf<float>(kVars, "mf_TurnStartTime", 137);
inline constexpr auto mv_BlendFromPos = VarOf<MATH_Vector>(kVars, "mv_BlendFromPos", 154);
inline constexpr auto mv_OrientFatherSight = VarOf<MATH_Vector>(kVars, "mv_OrientFatherSight", 168);
inline constexpr auto mv_BlendFromSight = VarOf<MATH_Vector>(kVars, "mv_BlendFromSight", 281);
inline constexpr auto mv_OrientStartUp = VarOf<MATH_Vector>(kVars, "mv_OrientStartUp", 323);
inline constexpr auto mi_OrientStopMotion = VarOf<std::int32_t>(kVars, "mi_OrientStopMotion", 350);
// The animation-driven motion.
inline constexpr auto mv_GrabHoldPos = VarOf<MATH_Vector>(kVars, "mv_GrabHoldPos", 116);
inline constexpr auto mv_ClimbFrameSight = VarOf<MATH_Vector>(kVars, "mv_ClimbFrameSight", 60);
inline constexpr auto mv_ClimbFrameTarget = VarOf<MATH_Vector>(kVars, "mv_ClimbFrameTarget", 133);
inline constexpr auto mv_ClimbFrameDir = VarOf<MATH_Vector>(kVars, "mv_ClimbFrameDir", 115);
inline constexpr auto mf_MotionMoveProgress = VarOf<float>(kVars, "mf_MotionMoveProgress", 235);
inline constexpr auto mf_MotionTurnProgress = VarOf<float>(kVars, "mf_MotionTurnProgress", 134);
// The combo actions' three sections (talvan_comboactions.h reads them by the table's index).
inline constexpr auto mai_ComboActions = RunOf<std::int32_t>(kVars, "mai_ComboActions", 477);
// Each section is a run with its own handle and number (477, 498, 545), so an index counts from
// the start of its own section and doesn't carry on into the next.
inline constexpr auto mai_ComboActionsTimePower = RunOf<std::int32_t>(kVars, "mai_ComboActionsTimePower", 498);
inline constexpr auto mai_ComboActionsCarry = RunOf<std::int32_t>(kVars, "mai_ComboActionsCarry", 545);

// The input reading: the stick, its quadrants, the button times, the used latches and the attack queue.
inline constexpr auto mi_PadIndex = VarOf<std::int32_t>(kVars, "mi_PadIndex", 474);
inline constexpr auto mv_Stick = VarOf<MATH_Vector>(kVars, "mv_Stick", 383);
inline constexpr auto mf_StickStrength = VarOf<float>(kVars, "mf_StickStrength", 449);
inline constexpr auto mf_PrevStickStrength = VarOf<float>(kVars, "mf_PrevStickStrength", 525);
inline constexpr auto mv_PrevStickDir = VarOf<MATH_Vector>(kVars, "mv_PrevStickDir", 238);
inline constexpr auto mf_PrevStickAmount = VarOf<float>(kVars, "mf_PrevStickAmount", 21);
inline constexpr auto mv_StickDir = VarOf<MATH_Vector>(kVars, "mv_StickDir", 435);
// A variable of its own, not an alias: writing mv_StickDir doesn't change it, so code that needs
// the two equal must set both. The same holds for mf_StickAmount and mf_StickAmountCopy.
inline constexpr auto mv_StickDirCopy = VarOf<MATH_Vector>(kVars, "mv_StickDirCopy", 398);
inline constexpr auto mf_StickAmount = VarOf<float>(kVars, "mf_StickAmount", 465);
inline constexpr auto mf_StickAmountCopy = VarOf<float>(kVars, "mf_StickAmountCopy", 364);
inline constexpr auto mf_StickAngle = VarOf<float>(kVars, "mf_StickAngle", 365);
inline constexpr auto mf_StickAngleAlt = VarOf<float>(kVars, "mf_StickAngleAlt", 386);
inline constexpr auto mf_StickQuadrantAngle = VarOf<float>(kVars, "mf_StickQuadrantAngle", 82);
inline constexpr auto mf_StickWorldAngle = VarOf<float>(kVars, "mf_StickWorldAngle", 258);
inline constexpr auto mf_StickWorldQuadrantTime = VarOf<float>(kVars, "mf_StickWorldQuadrantTime", 351);
inline constexpr auto mf_StickReleaseTime = VarOf<float>(kVars, "mf_StickReleaseTime", 19);
inline constexpr auto maf_ButtonReleaseTime = RunOf<float>(kVars, "maf_ButtonReleaseTime", 158);
// The six used latches are single variables with scattered numbers (256, 192, 95, 81, 436, 39).
// Unlike the press and release times, they can't be picked by a button index; code that works for
// a variable button has to choose among the handles.
inline constexpr auto mb_Button0Used = VarOf<std::int32_t>(kVars, "mb_Button0Used", 256);
inline constexpr auto mb_Button1Used = VarOf<std::int32_t>(kVars, "mb_Button1Used", 192);
inline constexpr auto mb_Button2Used = VarOf<std::int32_t>(kVars, "mb_Button2Used", 95);
inline constexpr auto mb_Button3Used = VarOf<std::int32_t>(kVars, "mb_Button3Used", 81);
inline constexpr auto mb_Button4Used = VarOf<std::int32_t>(kVars, "mb_Button4Used", 436);
inline constexpr auto mb_Button5Used = VarOf<std::int32_t>(kVars, "mb_Button5Used", 39);
// Read by bhv_TurnLever at each call: at 0 it ends the push and pull, so the lever turn lasts only
// while this stays set. It is separate from mb_Button5Used, and setting one doesn't affect the
// other.
inline constexpr auto mb_Button5Held = VarOf<std::int32_t>(kVars, "mb_Button5Held", 541);
inline constexpr auto mi_UsedWorldQuadrant = VarOf<std::int32_t>(kVars, "mi_UsedWorldQuadrant", 255);
inline constexpr auto mai_AttackQueue = RunOf<std::int32_t>(kVars, "mai_AttackQueue", 54);
inline constexpr auto maf_AttackQueueTime = RunOf<float>(kVars, "maf_AttackQueueTime", 226);
// Kept apart from the two runs above: writing an element doesn't change the size, so code that
// adds or drops an entry has to update it too.
inline constexpr auto mi_AttackQueueSize = VarOf<std::int32_t>(kVars, "mi_AttackQueueSize", 390);
inline constexpr auto mv_InputResetVec = VarOf<MATH_Vector>(kVars, "mv_InputResetVec", 329);
inline constexpr auto mb_StandInterrupt = VarOf<std::int32_t>(kVars, "mb_StandInterrupt", 282);
inline constexpr auto mf_InputFactor = VarOf<float>(kVars, "mf_InputFactor", 40);
inline constexpr auto mv_CameraAxisX = VarOf<MATH_Vector>(kVars, "mv_CameraAxisX", 143);
inline constexpr auto mv_CameraSight = VarOf<MATH_Vector>(kVars, "mv_CameraSight", 159);
inline constexpr auto mf_InputResetTime = VarOf<float>(kVars, "mf_InputResetTime", 18);

// The surroundings probes and the jump target search.
inline constexpr auto mv_AutoTargetPoint = VarOf<MATH_Vector>(kVars, "mv_AutoTargetPoint", 212);
inline constexpr auto mf_JumpProbeLength = VarOf<float>(kVars, "mf_JumpProbeLength", 421);
inline constexpr auto mf_TargetJumpNear = VarOf<float>(kVars, "mf_TargetJumpNear", 394);
inline constexpr auto mf_TargetJumpFar = VarOf<float>(kVars, "mf_TargetJumpFar", 408);
// Upkeep's water test doesn't go through this variable; it takes the material from the ground
// report itself. Changing the value here has no effect on that test.
inline constexpr auto mi_GroundMaterial = VarOf<std::int32_t>(kVars, "mi_GroundMaterial", 206);
inline constexpr auto mi_ProbeMaterial = VarOf<std::int32_t>(kVars, "mi_ProbeMaterial", 9);
inline constexpr auto mf_GroundMaterialTime = VarOf<float>(kVars, "mf_GroundMaterialTime", 163);
inline constexpr auto mb_ObjectLinked = VarOf<std::int32_t>(kVars, "mb_ObjectLinked", 129);
inline constexpr auto mf_FallStartTime = VarOf<float>(kVars, "mf_FallStartTime", 187);

// The edge and drop probes.
inline constexpr auto mv_LedgePoint = VarOf<MATH_Vector>(kVars, "mv_LedgePoint", 210);
inline constexpr auto mv_LedgeNormal = VarOf<MATH_Vector>(kVars, "mv_LedgeNormal", 76);
inline constexpr auto mi_LedgeKind = VarOf<std::int32_t>(kVars, "mi_LedgeKind", 319);
inline constexpr auto mi_WorldAlternative = VarOf<std::int32_t>(kVars, "mi_WorldAlternative", 412);
inline constexpr auto mb_CameraFlagB = VarOf<std::int32_t>(kVars, "mb_CameraFlagB", 111);

// The climb action set and its subtype.
inline constexpr auto mi_StanceActionA = VarOf<std::int32_t>(kVars, "mi_StanceActionA", 556);
// These actions are variables and can be changed while the game runs, unlike the lever turn's 293
// to 295, which are constants. Code that plays one should read it from the instance each time and
// not keep an old copy.
inline constexpr auto mi_PoleClimbAction = VarOf<std::int32_t>(kVars, "mi_PoleClimbAction", 542);
inline constexpr auto mi_PoleSlideAction = VarOf<std::int32_t>(kVars, "mi_PoleSlideAction", 453);
inline constexpr auto mi_PoleTurnActionA = VarOf<std::int32_t>(kVars, "mi_PoleTurnActionA", 442);
inline constexpr auto mi_PoleTurnActionB = VarOf<std::int32_t>(kVars, "mi_PoleTurnActionB", 387);
inline constexpr auto mi_PoleAction06 = VarOf<std::int32_t>(kVars, "mi_PoleAction06", 492);
inline constexpr auto mi_PoleLandFastAction = VarOf<std::int32_t>(kVars, "mi_PoleLandFastAction", 564);
inline constexpr auto mi_PoleLandAction = VarOf<std::int32_t>(kVars, "mi_PoleLandAction", 388);
inline constexpr auto mi_PoleAttackAction = VarOf<std::int32_t>(kVars, "mi_PoleAttackAction", 512);
inline constexpr auto mi_StanceIdleAction = VarOf<std::int32_t>(kVars, "mi_StanceIdleAction", 417);
inline constexpr auto mi_PoleAction11 = VarOf<std::int32_t>(kVars, "mi_PoleAction11", 389);
inline constexpr auto mi_StanceLayerAction = VarOf<std::int32_t>(kVars, "mi_StanceLayerAction", 573);
inline constexpr auto mi_WeaponSet = VarOf<std::int32_t>(kVars, "mi_WeaponSet", 164);

// The deferred wall action.
inline constexpr auto mf_DeferredWallHeight = VarOf<float>(kVars, "mf_DeferredWallHeight", 572);
// The deferred action is spread over single variables and not held in one struct. A write to one
// leaves the others with their earlier values, so the whole set has to be filled before anything
// acts on it.
inline constexpr auto mi_DeferredWallFlags = VarOf<std::int32_t>(kVars, "mi_DeferredWallFlags", 484);
inline constexpr auto mv_DeferredWallPoint = VarOf<MATH_Vector>(kVars, "mv_DeferredWallPoint", 458);
inline constexpr auto mi_DeferredWallOnTop = VarOf<std::int32_t>(kVars, "mi_DeferredWallOnTop", 535);
inline constexpr auto mv_DeferredWallDir = VarOf<MATH_Vector>(kVars, "mv_DeferredWallDir", 407);
inline constexpr auto mv_DeferredWallNormal = VarOf<MATH_Vector>(kVars, "mv_DeferredWallNormal", 522);
inline constexpr auto mi_DeferredWallKind = VarOf<std::int32_t>(kVars, "mi_DeferredWallKind", 501);
inline constexpr auto mi_DeferredWallAction = VarOf<std::int32_t>(kVars, "mi_DeferredWallAction", 429);
inline constexpr auto mf_WallActionTime = VarOf<float>(kVars, "mf_WallActionTime", 275);

// The bounces.
inline constexpr auto mb_TakeOffFlagB = VarOf<std::int32_t>(kVars, "mb_TakeOffFlagB", 130);
inline constexpr auto mf_AirContactTime = VarOf<float>(kVars, "mf_AirContactTime", 299);

// Life, Ash, the refill and the stored stats.
inline constexpr auto mi_LifeMax = VarOf<std::int32_t>(kVars, "mi_LifeMax", 563);
inline constexpr auto mi_Power = VarOf<std::int32_t>(kVars, "mi_Power", 368);
// Derived from mi_UpgradeLevel by fn_UpdatePowerMax: 3 below level 4, then 4, 5 and 6 from levels
// 4, 6 and 8. It is stored and not worked out on reading, so code that writes the level directly
// must call that procedure as well, or the old maximum stays.
inline constexpr auto mi_PowerMax = VarOf<std::int32_t>(kVars, "mi_PowerMax", 490);
// Raised by one at each fn_Upgrade and not beyond 9. At 5, for example, the player has the rewind,
// the slow-down, the fast-forward and shock wave level 1, with a power maximum of 4.
inline constexpr auto mi_UpgradeLevel = VarOf<std::int32_t>(kVars, "mi_UpgradeLevel", 489);
inline constexpr auto mi_LifeUpgradeBits = VarOf<std::int32_t>(kVars, "mi_LifeUpgradeBits", 509);
inline constexpr auto mi_SaveRecordId = VarOf<std::int32_t>(kVars, "mi_SaveRecordId", 502);
// bhv_TurnLever takes its lever from here at each call, so the reference has to be set before that
// behaviour starts and kept until it ends.
inline constexpr auto mo_HangObject = VarOf<std::uint32_t>(kVars, "mo_HangObject", 12);
// The only array of object references here; each element is a 32-bit word like the single object
// variables.
inline constexpr auto mao_CollectedWeapons = ArrayOf<std::uint32_t>(kVars, "mao_CollectedWeapons", 557);

} // namespace scripts::Talvan
