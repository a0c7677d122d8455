// The player's registered behaviours built in this folder, and the folder's registry rows.
#pragma once

#include "scripts/kit/registration.h"

namespace scripts::Talvan
{

// Plays the prepared orient-to-object steps on track 2, then hands the track to the last step's next
// behaviour.
int bhv_OrientToObject();
// The player on foot.
int bhv_GroundMove();
// The jump's take-off, then the flight and the short wall action.
int bhv_JumpTakeOff();
int bhv_Air();
// Hanging from a ledge.
int bhv_Hang();
// Walking on a beam; stepping onto a beam or a walkable edge at the feet (on a track of its own).
int bhv_BeamWalk();
int bhv_MountBeamOrEdge();
// Holding a vertical column: climbing, sliding and leaving it.
int bhv_ColumnClimb();
// Holding a vertical pole: climbing, sliding, quarter turns round it, jumping off and landing.
int bhv_Pole();
// Climbing hand over hand along an edge.
int bhv_EdgeClimb();
// Climbing onto a low obstacle, to the far side, a wall run or movement.
int bhv_ClimbOntoObstacle();
// The fight state: blocks, attacks, evades and moves in the stance, turned toward the focus.
int bhv_Fight();
// Against a wall: running along or up it.
int bhv_Walling();
// Around the column hold: the grab onto it, the attack stance while hanging, the weapon stance and the
// hang's hooks.
int bhv_ColumnGrab();
int bhv_ColumnHangAttack();
int bhv_ColumnWeaponStance();
int bhv_ColumnHang_OnEnter();
int bhv_ColumnHang_OnLeave();
// The ride down a hanging strand, with its hooks.
int bhv_StrandSlide();
int bhv_StrandSlide_OnEnter();
int bhv_StrandSlide_OnLeave();
// On a segmented strand: the hang and climb, the blend onto one caught in the air, the ride while it swings
// and the settle back into the hang.
int bhv_StrandHang();
int bhv_StrandAirCatch();
int bhv_StrandRide();
int bhv_StrandSettle();
// The swing near the strand's lower end while button 5 is held, and the flight after its jump off.
int bhv_StrandSwing();
int bhv_StrandJumpFlight();
// The catch of a strand from below: carried under its lower end, then the hang.
int bhv_StrandCatch();
// The vault over an enemy: run-up, flight, on top and the way off.
int bhv_EnemyVault();
// The attack stances while hanging and in state 15, the turn off a support into a drop, and the approach of
// an obstacle to climb.
int bhv_HangAttackStance();
int bhv_State15AttackStance();
int bhv_TurnAndDrop();
int bhv_ClimbApproach();
// The time power's start with its enter hook, and the push of a heavy lever.
int bhv_TimePowerStart();
int bhv_TimePowerStart_OnEnter();
int bhv_LeverPush();
// The turnable lever held with button 5.
int bhv_RotatingLever();
// The player holding an enemy: the hold, the human shield, the struggle and the throws.
int bhv_Grab();
// The ride on a brute's back, from the climb on to the jump off or the attack from the back.
int bhv_BruteRide();
int bhv_TurnLever();
// Running along a wall beside the player, and the touch-down that brings him back onto it after a jump up
// without a ledge.
int bhv_WallRun();
int bhv_WallRunTouchDown();
// The attack a trigger started, by its step: off a wall, out of the air, onto a target, the leap's climb
// and the landing of the lunge and the blow.
int bhv_WallLaunchedAttack();
// The start, loop and end actions of drinking and pushing, and the way back to movement.
int bhv_LoopedActionSet();
// Dying: the fall, the impact, lying while the rewind budget drains, the fade and the loss.
int bhv_Death();
// Thrown back by a blow: the flight, its landing and the way back on foot.
int bhv_KnockBackFlight();
int bhv_HurtReaction();
// After a jump: the impact, the crouch with the weapon draw and the buffered requests, then on.
int bhv_Landing();
// Thrown back by a push: the flight, the rebound from a wall, the landing; the hooks of its track change.
int bhv_PushBack();
int bhv_PushBack_OnEnter();
int bhv_PushBack_OnLeave();
// Free flight without gravity, left by buttons 12 and 14.
int bhv_FreeFly();
// Pushing and pulling the held movable object; working an object that advances step by step.
int bhv_PushPull();
int bhv_DriveObject();
// The ground beside the player on the stick's side, for the game's data (on a track of its own).
int bhv_ProbeSideLanding();
// After a wall attack: the attack asked for first, then the wall run's start by the stick or a button.
int bhv_WaitForWallRun();
// Every frame beside track 2: the bookkeeping every behaviour relies on, and the trap reaction.
int bhv_Upkeep();
// Every frame after track 2: the records of this frame, the fall timeout, the per-frame services and pushes.
int bhv_FrameUpdate();
// The hooks of events 10 and 11: what the walling, the hang, the beam walk, the fight, the object hang, the
// push and pull and the time power's start set up as they start and take back as they end.
int bhv_Walling_OnEnter();
int bhv_Walling_OnLeave();
int bhv_Hang_OnEnter();
int bhv_Hang_OnLeave();
int bhv_State15_OnLeave();
int bhv_SheatheSecondWeapon();
int bhv_Fight_OnEnter();
int bhv_ObjectHang_OnEnter();
int bhv_ObjectHang_OnLeave();
int bhv_PushPull_OnLeave();
int bhv_Grab_OnLeave();
// The grab's enter hook (messages off, the camera told) and the death's leave hook (listeners removed, the
// camera told); the clean-up of what the player carries when he is removed.
int bhv_Grab_OnEnter();
int bhv_Death_OnLeave();
// The death's enter hook (the dialog line ended, the camera told whether the fall killed), the push and
// pull's enter hook (the press of button 5 that started it used up) and the function that only traces.
int bhv_Death_OnEnter();
// The high vault's second action and its take-off.
int bhv_HighEnemyVault();
int bhv_PushPull_OnEnter();
int bhv_DoNothing();
// The squeeze of a hanging player's hands against a wall while his carrier moves, and the pushed block
// carried along.
int bhv_ContactUpkeep();
int bhv_DropCarriedItems();
// The grab attack from a wall: the hold blended onto the object and the finishing attack, and its enter hook.
int bhv_GrabAttack();
int bhv_GrabAttack_OnEnter();
int bhv_TimePowerStart_OnLeave();
// The Ashwave charge (track 2) with its enter and leave hooks, and the quarter grab attack's leave hook.
int bhv_AshwaveCharge();
int bhv_AshwaveCharge_OnEnter();
int bhv_AshwaveCharge_OnLeave();
int bhv_GrabAttack_OnLeave();
// The registration at start-up, the script and cinematic holds, the rewind's start, and the upkeeps of the
// body (feet, hands, the power particles) and of its zones.
int bhv_Register();
// The start-up of every load (track 0): it hands tracks 0, 2 and 3 to the running behaviours.
int bhv_Init();
int bhv_ScriptHold();
int bhv_CinematicHold();
int bhv_RewindStart();
int bhv_BodyUpkeep();
int bhv_ZoneUpkeep();

} // namespace scripts::Talvan

namespace scripts::player
{

Table Registry();

} // namespace scripts::player
