// The Disciple's procedures: its set-up and modes, messages, action changes and their handlers, position,
// sight and target, the update and start tracks, grid paths, the fight tests and the fight track.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;
struct AI_Message;

namespace scripts::Disciple
{

// The registered functions.
int fn_Setup();
int fn_Remove();
int bhv_Messages();
int bhv_Start();
int bhv_Update();
int bhv_Combat();
int bhv_Pursuit();
int bhv_Idle();
int bhv_Reaction();

// The model, its modes and set-ups.
void fn_ActorMode_Set(ObjRef me, std::int32_t mode);
void fn_Setup_Online(ObjRef me);
void fn_Setup_Offline(ObjRef me);
void fn_Setup_Remove(ObjRef me);
void fn_Setup_HP(ObjRef me);
void fn_Setup_Pelvis(ObjRef me);
void fn_HP_Set(ObjRef me, std::int32_t hp);
void fn_AnimFrequency_Set(ObjRef me, std::int32_t mode, float factor);
// 1 when the squared horizontal distance to the object lies between the low code's lower bound and the
// high code's upper bound; 0 for no object.
void fni_IsInRange(ObjRef me, std::int32_t* out, ObjRef object, std::int32_t low, std::int32_t high);
void fn_SightRequest_Reset(ObjRef me);
void fn_Player_Float_Reset(ObjRef me);
void fn_ZDE_History_Clear(ObjRef me);
void fn_WeaponSlot_Release(ObjRef me, std::int32_t slot, std::int32_t destroy);
void fn_WeaponSlot_ClearRequest(ObjRef me, ObjRef item, std::int32_t value);
void fn_BodyFX_Reset(ObjRef me, std::int32_t full);
void fn_Spawner_NotifyLeave(ObjRef me);
void fn_Spawner_Release(ObjRef me);
// Clears the bits of clear, then sets the bits of set.
void fn_InfoFlags_Change(ObjRef me, std::int32_t set, std::int32_t clear);

// Messages and the requests they make.
void fn_MoveRequest_Set(ObjRef me, const MATH_Vector& point);
void fn_PushRequest_Set(ObjRef me, const MATH_Vector& push, std::int32_t action, float time);
void fn_PushRequest_Clear(ObjRef me);
void fn_Reaction_Slide_Request(ObjRef me, std::int32_t flag, std::int32_t kind, float distance, float limitA,
                               float limitB);
void fn_Reaction_Slide(ObjRef me, std::int32_t flag, std::int32_t kind, const MATH_Vector& direction, float distance,
                       float limitA, float limitB);
void fnf_Slide_GetDistance(ObjRef me, float* out, std::int32_t action);
void fnm_Cinematic_Setup(ObjRef me, const AI_Message& message);
void fnm_Cinematic_Start(ObjRef me);
void fnm_Cinematic_Stop(ObjRef me, std::int32_t setState);
void fnb_Cinematic_IsPending(ObjRef me, std::int32_t* out);
void fnm_Cinematic_End(ObjRef me);
void fn_Cinematic_RestoreAction(ObjRef me);
void fn_PauseTimer_Set(ObjRef me, float value);
void fn_TurnStep_Set(ObjRef me, float value);

// Action changes: exit handler, transition, entry handler; the behaviour switch.
void fn_Action_Set(ObjRef me, std::int32_t action, std::int32_t transition, std::int32_t applyState,
                   std::int32_t applyBehaviour);
void fn_Action_Transition(ObjRef me, std::int32_t action, std::int32_t transition);
void fn_Action_Remember(ObjRef me, std::int32_t action, std::int32_t force);
void fn_Behavior_Switch(ObjRef me, AI_Function* behaviour);
void fn_Behavior_Enter(ObjRef me, AI_Function* behaviour);
void fn_Action_OnExit(ObjRef me, std::int32_t action, std::int32_t applyState, std::int32_t applyBehaviour);
void fn_Action_OnEnter(ObjRef me, std::int32_t action, std::int32_t applyState, std::int32_t applyBehaviour);
void fn_Hand_TakeObject(ObjRef me, ObjRef object);
void fno_WeaponSlot_Take(ObjRef me, ObjRef* out, std::int32_t slot);
void fn_WeaponSlot_DropOnGround(ObjRef me, std::int32_t slot);
void fn_Impact_Reset(ObjRef me);
void fn_Dialog_PlayGuard(ObjRef me);

// Position, sight and target.
void fn_Self_Update(ObjRef me);
void fn_Speed_AddSample(ObjRef me, const MATH_Vector& sample);
void fni_Grid_IsBlockedAhead(ObjRef me, std::int32_t* out, std::int32_t side);
void fn_Target_Set(ObjRef me, ObjRef target);
void fn_Sight_SetToward(ObjRef me, ObjRef toward, float blend, std::int32_t lineOnly);

// The update track's helpers.
void fn_Push_ClampToPoint(ObjRef me);
void fn_Push_DebugDisplay(ObjRef me);
void fn_TargetSight_Check(ObjRef me);
void fn_GuardFlags_Expire(ObjRef me);
void fn_GuardFlags_ReadOpponent(ObjRef me, ObjRef target);
void fn_AnimSync_Update(ObjRef me, ObjRef location);
void fn_Lead_AddSample(ObjRef me, const MATH_Vector& speed);
void fn_WeaponSlots_Fade(ObjRef me);
void fn_ExtraChannels_RandomHide(ObjRef me);
void fn_SightLock_Set(ObjRef me, std::int32_t value);

// Grid paths and wall navigation.
void fn_Path_Refresh(ObjRef me);
void fn_Path_Find(ObjRef me, const MATH_Vector& destination);
void fni_Path_CleanUp(ObjRef me, std::int32_t* out, std::int32_t count);
void fn_Path_KeepOffWalls(ObjRef me, std::int32_t count);
void fn_Path_Follow(ObjRef me);
void fni_Path_CanSkipPoint(ObjRef me, std::int32_t* out, float sineLimit);
void fn_Path_AimAtCurrentPoint(ObjRef me);
void fni_Path_CanSearch(ObjRef me, std::int32_t* out);
void fn_Path_SetRetryDelay(ObjRef me);
void fn_Path_CheckBlocked(ObjRef me);
void fn_Path_CheckGoalMoved(ObjRef me);
void fn_Nav_SetMode(ObjRef me, std::int32_t mode);
void fn_Path_Clear(ObjRef me);
void fni_Path_IsValid(ObjRef me, std::int32_t* out);
void fn_Path_DebugDisplay(ObjRef me);
void fn_Grid_UpdateOccupation(ObjRef me);
void fn_Grid_RestoreCell(ObjRef me);
void fn_Grid_MarkCell(ObjRef me);
void fn_Navigation_GRID_WALL_Process(ObjRef me);
// 0 when the cell value has bit 0x20 set (an actor's mark) or its low five bits are 2 (a wall), else 1.
void fnb_Grid_IsCellFree(ObjRef me, std::int32_t* out, std::int32_t value);
// 1 when the four cells one unit from the point along +X, -X, +Y and -Y are all free.
void fni_Grid_AreNeighboursFree(ObjRef me, std::int32_t* out, const MATH_Vector& point);

// Action classes and fight tests; action is the current action as the caller read it.
void fni_Strafe_MatchStance(ObjRef me, std::int32_t* out, std::int32_t action);
void fnb_StrafeA_IsRunning(ObjRef me, std::int32_t* out, std::int32_t action);
void fnb_StrafeB_IsRunning(ObjRef me, std::int32_t* out, std::int32_t action);
void fnb_Dodge_IsRunning(ObjRef me, std::int32_t* out, std::int32_t action);
void fnb_Move_IsRunning(ObjRef me, std::int32_t* out, std::int32_t action);
void fnb_Action_IsAttack(ObjRef me, std::int32_t* out, std::int32_t action);
void fnb_Action_IsGuard(ObjRef me, std::int32_t* out, std::int32_t action);
void fnb_Move_CanBreak(ObjRef me, std::int32_t* out, std::int32_t action);
void fnb_Target_IsBehind(ObjRef me, std::int32_t* out, std::int32_t action);
void fnb_MoveRequest_IsRunning(ObjRef me, std::int32_t* out);
void fnb_PushRequest_IsRunning(ObjRef me, std::int32_t* out);
void fnb_Combo_IsLastAttack(ObjRef me, std::int32_t* out, std::int32_t action);
void fnb_Combat_IsRunning(ObjRef me, std::int32_t* out);
void fnb_GuardFlags_HasAll(ObjRef me, std::int32_t* out, std::int32_t mask);
void fn_PathStatus_Set(ObjRef me, std::int32_t value);
// Yes when the other actor's reply to the question (kind | flags, parameter) has id 1.
void fnb_ActorComm_Ask(ObjRef me, std::int32_t* out, ObjRef other, std::int32_t kind, std::int32_t flags,
                       std::int32_t parameter);

// Hurt reception: the answer is 0 not taken, 1 taken, 2 blocked, or the reaction's answer.
void fnm_Hurt(ObjRef me, std::int32_t* out, const AI_Message* message);
void fn_Hurt_GetInfoFromMsg(ObjRef me, const AI_Message* message);
void fnb_Hurt_IsFromGrabber(ObjRef me, std::int32_t* out, const AI_Message* message, std::int32_t opponent);
void fnf_Hurt_LimitDamage(ObjRef me, float* out, ObjRef attacker, float damage);
void fnb_Hurt_Counter(ObjRef me, std::int32_t* out);
void fn_CryForHelp(ObjRef me, ObjRef attacker);
void fn_Guard_Register(ObjRef me, std::int32_t hitClass);
void fn_Block_SpawnFX(ObjRef me, ObjRef weapon);
void fn_Dialog_Stop(ObjRef me);
// The landing a hurt forces; flag lets state 136 tell the partner.
void fn_Land(ObjRef me, std::int32_t flag);
void fn_Push_Clear(ObjRef me);

// Hurt reaction and damage. The damage falls to the threshold at once and a tenth beyond it; minimum
// keeps 1 hit point unless mayPass, which lets a hit at the threshold kill.
void fn_Hurt_ApplyDamage(ObjRef me, float damage, std::int32_t minimum, std::int32_t mayPass);
void fn_Hurt_ThresholdReached(ObjRef me);
void fn_BodyChannel_SetType28(ObjRef me, std::int32_t flag);
void fn_Hurt_CountHit(ObjRef me);
void fn_Hurt_DamageVisual(ObjRef me);
void fn_Hurt_VisualOnly_Toggle(ObjRef me, const AI_Message* message, std::int32_t minimum, std::int32_t apply,
                               std::int32_t withDamage);
void fn_Hurt_SlowMotionDefault(ObjRef me);
void fn_Hurt_SlowMotionShort(ObjRef me, float duration);
void fn_Hurt_SlowMotionLong(ObjRef me, float duration);
// Slow motion: stages (time, speed) on a stack of six that the time factor follows. A seventh push is
// dropped; a stage index above 5 is reported and writes nothing; the clear empties the stack and sets the
// object's factor to 1.0; suspend makes it idle; release clears and eases back to 1.0 in 0.1 s. The rescale
// and the guard act only during the global slow motion. The update runs the stages in real seconds, the
// global speed first, and gives the factor to the Disciple and its body copy.
void fn_SlowMotion_Push(ObjRef me, float duration, float speed);
void fn_SlowMotion_SetStage(ObjRef me, std::int32_t index, float duration, float speed);
void fn_SlowMotion_Clear(ObjRef me);
void fn_SlowMotion_Suspend(ObjRef me);
void fn_SlowMotion_Release(ObjRef me);
void fn_SlowMotion_Rescale(ObjRef me, std::int32_t first, float speed);
void fn_SlowMotion_Guard(ObjRef me, float time);
void fn_SlowMotion_Update(ObjRef me);
void fnb_Action_InWindow(ObjRef me, std::int32_t* out, std::int32_t action, float progress, std::int32_t stillOnly,
                         std::int32_t ignoreDistance);
void fnb_Action_HasTimedWindow(ObjRef me, std::int32_t* out, std::int32_t action);
// The answer to the combat manager's information query; the first flag present decides.
void fni_GetActorInfo(ObjRef me, std::int32_t* out, std::int32_t flags);
void fni_Hurt_ReactionState(ObjRef me, std::int32_t* out, std::int32_t checkDodge, std::int32_t strict);
// The reaction played; 7 when a kind-6 hurt chose action 14, else 1.
void fn_Hurt_ChooseReaction(ObjRef me, std::int32_t* out);
void fn_Hurt_WeaponImpact(ObjRef me, ObjRef attacker, std::int32_t direction, std::int32_t unused);
void fn_Hurt_ImpactFX(ObjRef me, ObjRef weapon);

// Weapons, death and look. A slot index names slots 0-4, -1 all of them, and for ready and stow 5 the
// slots' mode switch; any other index names none. Ready works only in the attack states 59-76.
void fni_WeaponSlots_Ready(ObjRef me, std::int32_t slot);
void fn_WeaponSlots_Stow(ObjRef me, std::int32_t slot);
void fn_WeaponSlots_Refresh(ObjRef me, std::int32_t slot, std::int32_t shown);
// Visual 1 shows the slot object, 2 starts its fade-out.
void fn_WeaponSlot_SetVisual(ObjRef me, std::int32_t slot, std::int32_t visual);
void fn_WeaponSlots_HideAll(ObjRef me);
void fn_Weapon_Release(ObjRef me);
void fn_Weapon_AttachToHand(ObjRef me, ObjRef weapon);
// The time is not used: the death action plays its own length.
void fn_Die(ObjRef me, std::int32_t action, float time);
// The death effects on the body, once: mi_Dead stops every later kill.
void fn_Body_Kill(ObjRef me, ObjRef body, std::int32_t flag);
void fn_DeathDrop(ObjRef me);
// The point the ray from start hits the ground at; the zero vector for none.
void fnv_Ground_Probe(ObjRef me, MATH_Vector* out, const MATH_Vector& start, const MATH_Vector& ray);
void fn_SteerFlag_Clear(ObjRef me);
void fn_Visual_SetActive(ObjRef me, std::int32_t active);
void fn_ShapeSelection_Pick(ObjRef me);

// Activation: the set-up of the active mode; joining (1) or leaving (0) the actor, combat and fight
// managers, each while its switch is set, never when already active or when offline or removed; the object of
// a weapon slot made from its template on the channel.
void fn_Setup_Active(ObjRef me);
void fn_Managers_Register(ObjRef me, std::int32_t join);
void fn_WeaponSlot_Create(ObjRef me, std::int32_t slot, std::int32_t channel, ObjRef slotTemplate);

// Shape channels and body parts. A frozen object is one whose updates are off. The copy update makes the
// second body's mirrored channels follow the first body's (follow) or freezes them; a selection is -1 (none)
// or 0-5; the body part's seam modifiers (type 46, entries 0 and 1) are switched on or off.
void fn_ShapeChannel_CopyUpdate(ObjRef me, ObjRef first, ObjRef second, std::int32_t follow);
void fn_ShapeSelection_Freeze(ObjRef me, std::int32_t selection, ObjRef body);
void fn_Shape_ShareChannelVisuals(ObjRef me, ObjRef body, ObjRef source);
void fn_ShapeChannel_FreezeControlled(ObjRef me);
void fn_BodyPart_EnableModifiers(ObjRef me, ObjRef part, std::int32_t enable0, std::int32_t enable1);
// Shows the gore piece (made once) playing the action from the Disciple's frame, or hides it.
void fn_GorePiece_Show(ObjRef me, std::int32_t action, std::int32_t show);
void fnb_IsBodyCutAllowed(ObjRef me, std::int32_t* out);
// The cut by the finishing move playing (109 to 113, 116; another is reported and cuts nothing).
void fn_Body_Cut(ObjRef me);
void fn_BodyCopy_ApplyTimeFactor(ObjRef me, ObjRef* out, ObjRef object);

// Pursuit helpers. The squared distance is measured from the object's predicted place when it moves
// (or stands) where the target's sight points; the side step is 59 or 60, the approach 5 or 12, the land
// action 131-134 or -1, the attack approach 11 (the target behind) or 3. The attack start always answers 1.
void fnf_Target_DistanceSq(ObjRef me, float* out, ObjRef object, std::int32_t noLead);
void fni_Attack_ChooseAction(ObjRef me, std::int32_t* out);
void fni_SideStep_Choose(ObjRef me, std::int32_t* out);
void fnb_FreeZone_SideTest(ObjRef me, std::int32_t* out);
void fnb_NetworkGoal_IsBehind(ObjRef me, std::int32_t* out);
void fni_Link_ChooseLandAction(ObjRef me, std::int32_t* out);
void fnb_Target_LineBlocked(ObjRef me, std::int32_t* out);
// Gives up reaching the target and watches it from a reachable point (state 54, the fight track).
void fn_Watch_Start(ObjRef me);
void fn_Destination_Set(ObjRef me, const MATH_Vector& point);
void fn_Sight_SetWanted(ObjRef me, const MATH_Vector& sight, std::int32_t onlyIfDifferent);
void fnb_Action_IsInterruptible(ObjRef me, std::int32_t* out, std::int32_t action);
void fnb_Action_IsAttackApproach(ObjRef me, std::int32_t* out, std::int32_t action);
void fnb_Anim_PastThreeQuarters(ObjRef me, std::int32_t* out);
void fni_Link_IsPending(ObjRef me, std::int32_t* out);
void fnb_Network_IsOn(ObjRef me, std::int32_t* out);
void fnv_Lead_Get(ObjRef me, MATH_Vector* out);
void fnv_SpeedMean_Get(ObjRef me, MATH_Vector* out);
void fnv_Sight_Scaled(ObjRef me, MATH_Vector* out);
void fnb_Option_Test(ObjRef me, std::int32_t* out, std::int32_t bits);
void fni_Target_QueryFilter(ObjRef me, std::int32_t* out);
void fn_Target_Choose(ObjRef me, std::int32_t keep);
void fnb_Attack_IsAllowed(ObjRef me, std::int32_t* out, ObjRef actor, std::int32_t keep);
void fn_Attack_Start(ObjRef me, std::int32_t* out, ObjRef actor);
void fni_Attack_ApproachAction(ObjRef me, std::int32_t* out);

// Idle: push requests and their reactions (the side order by the push's direction; -1 for none), the
// airborne switch of link jumps and falls, the landing action for the motion flags, the network jump test
// and the watch on the main actor standing behind. A started push answers 1.
void fn_PushRequest_Start(ObjRef me, std::int32_t* out, std::int32_t state);
void fnb_PushRequest_IsPending(ObjRef me, std::int32_t* out);
void fni_PushReaction_Choose(ObjRef me, std::int32_t* out, std::int32_t directions, std::int32_t durationMode,
                             const MATH_Vector& point, float time);
void fn_PushReaction_MinTime(ObjRef me, float* out, std::int32_t mode);
void fnb_Grid_IsSideFree(ObjRef me, std::int32_t* out, std::int32_t side);
void fn_Airborne_Set(ObjRef me, std::int32_t airborne);
void fn_Airborne_Track(ObjRef me, std::int32_t airborne);
void fn_Airborne_StoreVector(ObjRef me);
void fnb_Airborne_Is(ObjRef me, std::int32_t* out);
void fn_Link_TakePending(ObjRef me);
void fni_Landing_Action(ObjRef me, std::int32_t* out, std::int32_t flags);
void fnb_Network_CanJump(ObjRef me, std::int32_t* out);
void fn_Flank_Update(ObjRef me);

// Fight position: the slot round the target (found: a slot was found; a failed query zeroes only the
// centre), the dodge spot (59, 60, or -1 reported), the dodge sides possible against the target, the bumps
// into other actors (up to four, misc flag 2 only), the guard for the hurt kind, and the end of the watch.
void fn_LayoutSlot_Update(ObjRef me, std::int32_t* found);
void fni_DodgeSpot_Choose(ObjRef me, std::int32_t* out);
void fnb_Dodge_IsPossible(ObjRef me, std::int32_t* out);
void fnb_Contact_Push(ObjRef me, std::int32_t* out, std::int32_t stop);
// How far the sight must turn to face the point: the z of sight x the unit direction, pushed beyond a quarter
// turn (pi/2 times its sign, 1 for 0) when the point lies behind; 0 for the point itself.
void fnf_Angle_ToPoint(ObjRef me, float* out, const MATH_Vector& from, const MATH_Vector& sight, const MATH_Vector& to);
void fnb_Guard_ActionAllows(ObjRef me, std::int32_t* out, std::int32_t action, float progress);
void fnb_Guard_IsNeeded(ObjRef me, std::int32_t* out, std::int32_t kind);
void fni_Action_Check_Watching_GoOut(ObjRef me, std::int32_t* out);
void fn_Watch_Leave(ObjRef me, ObjRef target, std::int32_t guard);
void fn_SpeedHistory_Fill(ObjRef me, const MATH_Vector& speed);
void fn_LeadHistory_Fill(ObjRef me, const MATH_Vector& speed);

// The strafe round the target: whether one is wanted now (the third argument is not read; wide widens the
// range to code 21), and the best move: 53 forward, 54 and 55 the strafes (57 and 58 in stance 27), the
// stance a request falls back on, or -1.
void fnb_Strafe_IsNeeded(ObjRef me, std::int32_t* out, std::int32_t action, std::int32_t unused, std::int32_t wide);
void fni_Strafe_GetBest(ObjRef me, std::int32_t* out);

// The attack turn. The release gives the turn back (nothing without the attack flag); a combo value of 0
// releases first. In reach: seen, the reach of the current action (with the bonus), ahead and within the
// ground's height tolerance. The choosers start the next attack by kind (1, 2, 4; -1 for another), current
// action and distance (44 below a squared 4, else 43), with transition 168 or 169 for attack 45. The
// announcement says dialog category 3 when the target already has attackers.
void fn_Attack_Release(ObjRef me, std::int32_t done);
void fn_ComboAttack_Set(ObjRef me, std::int32_t value);
void fnb_Attack_InReach(ObjRef me, std::int32_t* out, ObjRef target, std::int32_t combo, std::int32_t bonus);
void fn_Attack_ChooseCombo(ObjRef me, std::int32_t action, float distance);
void fn_Attack_Choose(ObjRef me, std::int32_t action, float distance);
void fni_Attack_ByDistance(ObjRef me, std::int32_t* out);
void fni_Attack_Follow(ObjRef me, std::int32_t* out, float distance);
void fni_Attack_Transition(ObjRef me, std::int32_t* out, std::int32_t attack, float distance);
void fn_Attack_Announce(ObjRef me, ObjRef target);
void fn_Dialog_Play(ObjRef me, std::int32_t category);

// Steering and sight turning. The wanted sight is v_Sight_Wanted, or the object's sight while that is zero;
// the steering direction follows it, bent away from blocked cells while airborne or in state 56. The sight
// turns toward the wanted one by a step grown by the speed of the action's class (four times near a path
// point), never past it. The path distance measures to the first (1), current (2) or previous (3) point.
void fnv_Sight_GetWanted(ObjRef me, MATH_Vector* out);
void fn_Steer_Update(ObjRef me);
void fnb_Pursuit_IsTurning(ObjRef me, std::int32_t* out, std::int32_t action);
void fnf_Path_DistanceSqXY(ObjRef me, float* out, std::int32_t which);
void fn_Sight_Turn(ObjRef me);

// The motion track (track 4) and its helpers: the animation frequency taken over from the action (the ratio
// to the base kept when the action or its item changes) and ramped toward its target, the frame's hurt
// forgotten (its rank back to 1), and zone 1 kept over zone 0 while both are on.
int bhv_Motion();
void fn_AnimFreq_TrackAction(ObjRef me);
void fn_AnimFreq_Update(ObjRef me);
void fn_Hurt_ClearInfo(ObjRef me);
void fn_Zone_Update(ObjRef me);

// Placing and turning at once: the sight set (the wanted sight too, the turning step 0, the speed zero with
// stop), the position set (a non-zero direction turns it as well); both refresh the Disciple and its target.
void fn_Sight_Set(ObjRef me, const MATH_Vector& direction, std::int32_t stop);
void fn_Position_Set(ObjRef me, const MATH_Vector& point, const MATH_Vector& direction);

// Forced moves: the frame's push (kinds 1 to 3) or slide (kind 4), the slide to a point within a time and
// the stop of either, the knock-back, the free way for a move (1 ahead, 3 left, 4 right; 1 for another
// kind), the requests ended with their action, and the placing beside an object (toward the point from it,
// in 3-D when solid, else at the Disciple's height; facing the object when asked).
void fn_Motion_Update(ObjRef me);
void fn_Slide_Start(ObjRef me, const MATH_Vector& point, float seconds);
void fn_Slide_Stop(ObjRef me);
void fni_Slide_IsActive(ObjRef me, std::int32_t* out);
void fn_Knockback_Update(ObjRef me);
void fni_Move_IsSideFree(ObjRef me, std::int32_t* out, std::int32_t kind);
void fn_AvoidRequest_EndOnActionEnd(ObjRef me);
void fn_GoToRequest_EndOnActionEnd(ObjRef me);
void fn_Place_FromObject(ObjRef me, ObjRef object, float distance, const MATH_Vector& point, std::int32_t solid,
                         std::int32_t faceObject);
// Keeps a living Disciple outside the reaction states inside the ordinary free zones (a move back into a
// near zone of kinds 50 to 100, a push or slide out of one of kinds 1 to 20, a kind-2 Disciple pushed from
// kind 4), then ends the finished requests and runs the knock-back.
void fn_FreeZone_Steer(ObjRef me);

// On a waypoint network, once the goal node is reached (or with none): the next node by rule (the lightest
// link with motion flag 0x10, else the first link from the goal, else the one best along the sight; a step
// back turned into another link), its link's flags and user byte handed to the link jump, and 2.0 added to
// the weight of the link taken.
void fn_Net_ChooseNextNode(ObjRef me);

// Player floats: keyed float channels of up to five stacked levels (1 and 2 layer weights, 3 the height,
// 4 the gravity's z). The gravity set is at once with immediate, else ramped over 0.25 s through key 4.
void fn_Player_Float_Set(ObjRef me, std::int32_t key, std::int32_t level, float start, float end, float duration);
void fnf_Player_Float_Get(ObjRef me, float* out, std::int32_t key);
// Also gives the key's slot, -1 when absent.
void fnb_Player_Float_Has(ObjRef me, std::int32_t* out, std::int32_t* slot, std::int32_t key);
void fn_Player_Float_Remove(ObjRef me, std::int32_t key);
void fn_Player_Float_CopySlot(ObjRef me, std::int32_t from, std::int32_t to);
void fn_Player_Float_Clear(ObjRef me);
void fn_Player_Float_Update(ObjRef me, float elapsed);
void fn_Gravity_Set(ObjRef me, std::int32_t immediate, const MATH_Vector& target);
void fn_Gravity_Reset(ObjRef me);
void fn_Gravity_ApplyPlayerFloat(ObjRef me);

// Line-of-sight requests: the gate and the post the update track later answers with one ray.
void fnb_SightRequest_IsAllowed(ObjRef me, std::int32_t* out);
void fn_SightRequest_Post(ObjRef me);

// Actor communication: the entry the combat manager calls, the state questions and the queries.
void fnm_ActorComm(ObjRef me, AI_Message* out, AI_Message* request);
void fnm_ActorComm_State(ObjRef me, AI_Message* out, const AI_Message& request);
void fnm_ActorComm_Queries(ObjRef me, AI_Message* out, const AI_Message& request);
void fnb_Comm_IsEngageable(ObjRef me, std::int32_t* out);

// Impacts, airborne and landing. The reaction's next action is the guard stance unless that is -1 or the
// action is 29 or 30; the get-up action 97 (after 25), 98, or 99 when the wanted sight lies behind; the guard
// choice 126-128 or a side step 59/60, -1 when neither may be. The impact test answers 0 none, 1 hurt, 2
// deadly (a wall counts only nearly head on); a handled impact is not tested again until the next action. The
// landing search answers 0 none, 1 on the circles' crossing, 2 near B (mode 1 places the Disciple there).
void fni_Reaction_NextAction(ObjRef me, std::int32_t* out, std::int32_t action);
void fni_Reaction_GetUpAction(ObjRef me, std::int32_t* out, std::int32_t action);
void fni_Guard_ChooseAction(ObjRef me, std::int32_t* out, std::int32_t random, std::int32_t type);
void fn_Recover_MarkSteer(ObjRef me);
// Changes the first zone mask only when it is not already so.
void fn_ZoneMaskA_Change(ObjRef me, std::int32_t set, std::int32_t clear);
void fn_Sight_FaceImpact(ObjRef me, std::int32_t reverse);
void fn_Push_FromObject(ObjRef me, ObjRef object, float speed, std::int32_t force, const MATH_Vector& direction);
void fn_Push_Set(ObjRef me, const MATH_Vector& point, const MATH_Vector& vector);
void fnb_Push_IsOn(ObjRef me, std::int32_t* out);
void fnb_Push_PointBehind(ObjRef me, std::int32_t* out);
void fn_Ground_PushOut(ObjRef me);
void fnb_Ground_IsBelow(ObjRef me, std::int32_t* out, std::int32_t wide);
void fni_Impact_Test(ObjRef me, std::int32_t* out, ObjRef ignore, std::int32_t damage, std::int32_t mask,
                     std::int32_t apply);
void fni_Impact_Ground(ObjRef me, std::int32_t* out);
void fni_Impact_Wall(ObjRef me, std::int32_t* out, std::int32_t action);
void fn_Airborne_CheckLanding(ObjRef me);
// The drift's share is not clamped: a fraction beyond 1 carries the Disciple past the free point.
void fn_Airborne_DriftToFreeCell(ObjRef me, float start, float fraction);
void fni_Grid_FindLanding(ObjRef me, std::int32_t* out, std::int32_t mode, const MATH_Vector& a, float radiusA,
                          const MATH_Vector& b, float radiusB);
void fn_AnimFrequency_Reset(ObjRef me, std::int32_t speed);

// The head look (track of its own): the head turns toward o_LookAt within 60 degrees sideways and 50 up or
// down while the action's item allows it, and back to its own forward direction otherwise.
int bhv_HeadLook();
void fn_HeadLook_Update(ObjRef me);
// The rewind's repair: the mode, managers, spawner, slot modifiers, target and visuals after a restore, and
// at the rewind's end the mode, time factor, head and body modifiers and player floats. The time factor goes
// back to 1.0 unless a slow motion holds it.
int bhv_RewindSync();
void fn_TimeFactor_Restore(ObjRef me);

// Body hits and hurt messages. The body zone hurts each body once until the history clears (with exclude,
// never the target or the partner); the hurt goes at once through the combat manager with a delay of 0,
// else after the delay. The notices go through the combat manager's actor communication.
void fnb_BodyHit_Zone(ObjRef me, std::int32_t* out, std::int32_t exclude, std::int32_t a, std::int32_t e);
void fn_Hurt_Send(ObjRef me, ObjRef receiver, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                  std::int32_t e, std::int32_t rank, float value, const MATH_Vector& point, const MATH_Vector& origin,
                  float delay);
void fn_ActorComm_SendStruggle(ObjRef me, ObjRef receiver);
void fn_ActorComm_NotifyMain(ObjRef me, std::int32_t id, std::int32_t parameter);
void fn_Cut_Notify(ObjRef me, std::int32_t action);
void fn_Impact_Notify(ObjRef me);
void fn_Impact_Particles(ObjRef me, std::int32_t channel, std::int32_t mask, float force, float scale);

// Answers to the combat manager. The set-up of the spawner, the slot-0 weapon template (kept when one is
// there), the location and its network, the option flags (0x10 with 0x80 attacks the player; 0x1 needs that
// target) and the allied type; a weapon's registration by its grip value (-1 the hand weapon). The removal
// forgets the object by its model, else the first variable that names it, else reports it. The attack
// value: the word of the first ready weapon slot (0 for none) times the value factor.
void fn_Setup_Spawner(ObjRef me, ObjRef spawner);
void fn_Setup_Weapon(ObjRef me, ObjRef weaponTemplate);
void fn_Setup_Location(ObjRef me, ObjRef location);
void fn_Location_SetNetwork(ObjRef me, ObjRef location);
void fn_Setup_Actor_Flag(ObjRef me, std::int32_t flags);
// The animation synchronisation with the object (flag 0x1: the guard stance at once, else action 2 over
// three frames); a second one while it runs changes only its action.
void fn_AnimSync_Setup(ObjRef me, ObjRef object, std::int32_t flags);
void fn_Setup_AlliedType(ObjRef me, std::int32_t type);
void fn_Reference_Add(ObjRef me, ObjRef object);
void fn_Reference_Remove(ObjRef me, ObjRef object);
void fn_ActorInfo_ToggleAttack(ObjRef me, std::int32_t value);
void fni_ActorInfo_CanAttack(ObjRef me, std::int32_t* out);
void fni_ActorInfo_CanPerformComboAttack(ObjRef me, std::int32_t* out);
void fni_ActorInfo_CanPerformAttack(ObjRef me, std::int32_t* out);
// Weapon id 0 or 1 names that slot's object; any other id none.
void fno_Weapon_GetBySlot(ObjRef me, ObjRef* out, std::int32_t weaponId);
void fno_ActorInteraction_GiveWeapon(ObjRef me, ObjRef* out);
void fnv_GetHeadPos(ObjRef me, MATH_Vector* out);
void fni_Weapon_GetAttackValue(ObjRef me, std::int32_t* out);

// The fight manager's requests: the stand-by attacks (action 8 in state 3, 33 in state 55; test only sets
// nothing), the actor in front and the special move choice (test only changes nothing): the answer to a cry
// for help, the fall attack, the spawner's call for the player, the attack on the best target in front.
// The choice answers 0 once a move started or nothing may start, 1 when the Disciple is free.
void fnb_Attack_FromWait(ObjRef me, std::int32_t* out, std::int32_t testOnly);
void fnb_Attack_FromStance(ObjRef me, std::int32_t* out, std::int32_t testOnly);
void fno_Attack_FindActorInFront(ObjRef me, ObjRef* out);
void fnb_Attack_ChooseSpecial(ObjRef me, std::int32_t* out, std::int32_t testOnly);
void fnv_CryForHelp_GetPoint(ObjRef me, MATH_Vector* out);
void fnb_CryForHelp_Answer(ObjRef me, std::int32_t* out, const MATH_Vector& point);
void fnb_Attack_TargetInReach(ObjRef me, std::int32_t* out);
void fn_Attack_StartFall(ObjRef me, std::int32_t* out, ObjRef announced);
void fnb_Attack_SpawnerCallsPlayer(ObjRef me, std::int32_t* out);
void fn_Attack_StartOnPlayer(ObjRef me, std::int32_t* out);
void fno_Attack_FindBestTarget(ObjRef me, ObjRef* out);
void fn_Attack_StartOnActor(ObjRef me, std::int32_t* out, ObjRef actor);
void fnb_Attack_CanJoin(ObjRef me, std::int32_t* out, ObjRef actor, std::int32_t flag);
void fn_Attack_StartTurning(ObjRef me, std::int32_t* out, ObjRef actor);
void fni_Attack_GetTurnAction(ObjRef me, std::int32_t* out);

// Interaction requests: the acceptance (records the requester; a dead Disciple takes only 32, 37 and 38),
// the handlers by id, the reaction table (-1 none) and the clean-up when an accepted interaction takes the
// Disciple over. Each answer has id 1 for yes.
void fnm_ActorComm_Interact(ObjRef me, AI_Message* out, AI_Message* request);
void fnb_Interact_Accept(ObjRef me, std::int32_t* out, const AI_Message* request);
void fnm_ActorComm_Interact_HoldSync(ObjRef me, AI_Message* out, AI_Message* request);
void fnm_ActorComm_Interact_Hit(ObjRef me, AI_Message* out, AI_Message* request);
void fnm_ActorComm_Interact_Reaction(ObjRef me, AI_Message* out, AI_Message* request);
void fnm_ActorComm_Interact_Grabbed(ObjRef me, AI_Message* out, AI_Message* request);
void fn_Interact_Stagger(ObjRef me, std::int32_t* out);
void fn_Interact_TurnToPartner(ObjRef me, std::int32_t* out);
void fnb_Interact_SideReaction(ObjRef me, std::int32_t* out);
void fnm_ActorComm_Interact_Dodge(ObjRef me, AI_Message* out);
void fnm_ActorComm_Interact_Grab(ObjRef me, AI_Message* out, AI_Message* request);
void fnm_ActorComm_Interact_BehaviorRequest(ObjRef me, AI_Message* out, AI_Message* request);
void fni_Interact_GetReaction(ObjRef me, std::int32_t* out, std::int32_t id, std::int32_t variant);
void fni_Interact_GetStaggerAction(ObjRef me, std::int32_t* out, std::int32_t action);
void fni_Interact_GetSideAction(ObjRef me, std::int32_t* out);
void fni_Interact_GetTurnAction(ObjRef me, std::int32_t* out);
// The action with its id cut to 16 bits.
void fn_Action_SetShort(ObjRef me, std::int32_t action);
void fn_HeadLook_Reset(ObjRef me);

// Weapon hits: each ready slot's blade hurts what it passes through ahead (20 degrees either side, the front
// half with the next item's bits 0x30) once per attack; zone byte 64 takes 9999 on every touch, 4 and 8
// nothing; a blocked hit stows the weapon and ends the attack with 49 after 46, else 48.
void fn_Weapons_HitTest(ObjRef me);
void fni_Weapon_HitTest(ObjRef me, std::int32_t* out, ObjRef weapon);
void fn_Weapon_HitObject(ObjRef me, ObjRef object);
void fni_Attack_GetEndAction(ObjRef me, std::int32_t* out, std::int32_t action);
void fn_FX_BlockSparks(ObjRef me, const MATH_Vector& point);

// The cinematic track (track 2 while a cinematic holds the Disciple): states 3 to 8, from the wait through
// the end action to the hand-over. The merge copies the end action from the lending object's kit (a negative
// one is reported and copies nothing); the link release answers no only for a link that had already ended;
// the end when over makes an active Disciple hand over.
int bhv_Cinematic();
void fn_Cinematic_MergeActions(ObjRef me);
void fnb_CinematicLink_Release(ObjRef me, std::int32_t* out);
void fn_Cinematic_EndWhenOver(ObjRef me);

// Whether the cinematic pair is set: the enable flag and a link that resolves to an object.
void fnb_IsObjectSlotSet(ObjRef actor, std::int32_t* out);

} // namespace scripts::Disciple
