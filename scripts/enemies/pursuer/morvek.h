// The pursuing boss's tracks and the procedures that its own files, its tentacles, its manager and the
// combat manager call. Every procedure takes the actor first.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Morvek
{

int bhv_Messages();
int bhv_Init();
int bhv_Start();
int bhv_Idle();
int bhv_Wait();
int bhv_Remove();
int bhv_LookAt();
int bhv_Attachments();
int bhv_Upkeep();
int bhv_Death();
// The taunt replayed once, the pursuit's visibility, the billboard, the body light and the flare while
// online, and what a rewind's end puts right.
int bhv_Visuals();

void fn_Setup_Actor_AlliedType(ObjRef actor, std::int32_t alliedType);
// The bone's position; (0, 0, 0) without the bone.
void fnv_GetPelvisPosition(ObjRef actor, MATH_Vector* out);
void fnv_GetHeadPosition(ObjRef actor, MATH_Vector* out);

// 1 offline, 2 removed, 4 online; the current mode again does nothing.
void fn_SetActorMode(ObjRef actor, std::int32_t mode);
void fn_Setup_Offline(ObjRef actor);
void fn_Setup_Online(ObjRef actor);
void fn_Remove_Finish(ObjRef actor);
void fn_Spawner_Release(ObjRef actor);
// A tentacle destroyed itself: its reference (ID 1 to 8) is cleared.
void fn_Setup_OnTentaculeDestroy(ObjRef actor, std::int32_t id);
// An object the actor may hold is going away: the spawner or the owned object's variable is cleared.
void Remove_reference(ObjRef actor, ObjRef object);
void fn_Setup_SoundEvents(ObjRef actor);

// Shown: back in the update lists with its bodies and tentacles; hidden: out of them and parked 20000
// units away on x and z.
void fn_Visuals_Show(ObjRef actor, std::int32_t show);
void fn_BodyLight_Toggle(ObjRef actor, std::int32_t on);
void fn_FX_BeamFlare_Stop(ObjRef actor);
void fn_FX_RadialBlur_Stop(ObjRef actor);
// The beam flare fades in over 0.25 s and out by 1.5 s; the radial blur's pulse swells for 0.1 s and
// falls back in 0.05 s.
void fn_FX_BeamFlare_Update(ObjRef actor);
void fn_FX_RadialBlur_Update(ObjRef actor);
// The pulse centred on the pelvis on the screen, when the pelvis lies within 45 degrees of the camera's
// sight; none otherwise.
void fn_FX_RadialBlur(ObjRef actor);
// A copy of the ground effect 10 units from the level-1 teleport point in a random direction.
void fn_FX_SpawnGround(ObjRef actor);

// The manager that runs the pursuit takes the actor's target (the main actor without one) and the
// pursuit starts.
void fn_MSG_SetMorvekManager(ObjRef actor, ObjRef manager);
// Killing states 37 to 41 and 95 to 99, or the kill actions 18 to 21, 108 and 109: the pursuit's entry
// points then do nothing.
void fnb_IsBusyKilling(ObjRef actor, std::int32_t* out);
// Placed on the manager's root node, shown, and the pursuit behaviour; kept for later while a cinematic
// link runs.
void fn_MSG_InitPersuit(ObjRef actor);
// The node reached and the next one; the node's record sets the timed run, the tentacles and the end.
void fn_Pursuit_NewNode(ObjRef actor, ObjRef node);
// The state the link that leaves the node asks for: timed run, walk, jump or the end.
void fn_MSG_NetworkNodeReached(ObjRef actor);
void fn_Pursuit_Prepare(ObjRef actor);
// Hidden again, idle, the end music and the camera told.
void fn_Pursuit_End(ObjRef actor);
int bhv_Pursuit();
// The player has been stuck out of reach: hanging, climbing or free for long enough, or slow.
void fnb_Pursuit_PlayerStuck(ObjRef actor, std::int32_t* out);
// One of eight lines, or the last one again with replay; the cooldown and the taunt clock restart.
void fn_Dialog_Taunt(ObjRef actor, std::int32_t replay);
// Group 0 the body tentacles, 1 the ground ones, -1 both.
void fn_Tentacles_SetActive(ObjRef actor, std::int32_t group, std::int32_t updateOff, std::int32_t deactivated);

// The three activations take the pairs of tentacles in turn (1 to 4): a warning or a close kill sends the
// body tentacle out; a level's activation retracts it and raises the ground tentacle at the place.
void fn_Warning_TentaculeActivation(ObjRef actor);
void fn_CloseKill_TentaculeActivation(ObjRef actor);
void fn_MSG_TentaculeActivation(ObjRef actor, ObjRef place, std::int32_t attackType);
// The final fight's spike of the pair (1 to 4) under the target, led by its speed.
void fn_ToggleSpikeAttack(ObjRef actor, std::int32_t pair);
void fn_Tentacles_Sweep(ObjRef actor);
void fni_WasLastTentAttackSuccessful(ObjRef actor, std::int32_t* out, std::int32_t pair);
void fnb_BodyTentacles_AnyHit(ObjRef actor, std::int32_t* out);
void fn_FX_BeamFlare_Start(ObjRef actor);

// Turns towards the wanted direction at the rate of the action's turn mode, or lets the turn die away.
void fn_Sight_Update(ObjRef actor);
void fn_Sight_SetTurnActive(ObjRef actor, std::int32_t value);
void fn_Sight_SetTurnRate(ObjRef actor, float value);
void fn_Sight_SetTurnHold(ObjRef actor, float value);
// Final boss mode 91 to 111, pursuit mode 13 to 23.
void fnb_Action_InAttackRange(ObjRef actor, std::int32_t* out, std::int32_t action);
// Final boss mode 81, 120, 121 or 145; pursuit mode 4, 38, 39 or 59.
void fnb_Action_InBaseSet(ObjRef actor, std::int32_t* out, std::int32_t action);
// The grid mark lifted while the position and sight are sampled again.
void fn_Navigation_Refresh(ObjRef actor);
void fnv_GetSmoothedSpeed(ObjRef actor, MATH_Vector* out);

// The final fight's hurt from the main actor, at most one per 0.2 s; out 1 when it was taken.
void fnm_Hurt(ObjRef actor, std::int32_t* out, const AI_Message& message);
void fn_Hurt_GetInfoFromMsg(ObjRef actor, const AI_Message& message);
// At most 1200 at a time, on the hit points and, once they are gone, on the head's.
void fn_Hurt_ApplyDamage(ObjRef actor, float damage);
void fn_Hurt_Execute(ObjRef actor);
void fnb_Hurt_CanReact(ObjRef actor, std::int32_t* out);
void fn_Hurt_ClearType(ObjRef actor);
void fn_Hits_Update(ObjRef actor);
void fn_HitObject_HitTest(ObjRef actor, std::int32_t* touched, ObjRef hitObject, const MATH_Vector& direction);
void fn_Hit_Send(ObjRef actor, ObjRef target);
void fni_GetDammageByAttackType(ObjRef actor, std::int32_t* out, std::int32_t kind);

// The enemy cinematic links: the start message's action, kind, end action and time; the stop plays the
// link's action or, once the link ended, its end action; the end gives the Morvek back.
void fn_CineLink_Start(ObjRef actor, const AI_Message& message);
void fn_CineLink_Stop(ObjRef actor);
void fn_CineLink_End(ObjRef actor, std::int32_t reached);
void fnb_CineLink_IsStarted(ObjRef actor, std::int32_t* out);
void fn_CineLink_RestoreAction(ObjRef actor);
int bhv_CinematicLink();
// Every interaction request is answered no; the common check still keeps an accepted requester.
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request);
// The fight manager's test whether the Morvek engages: never outside a cinematic's or link's hold, and
// only when not testing.
void fnb_Fight_Decide(ObjRef actor, std::int32_t* out, std::int32_t testOnly);
// The weapon the hurt named, or the main actor's, goes to the weapon holder.
void fn_Weapon_Take(ObjRef actor);

// The final fight; its phase 3 kills a caught player with the camera's inserts.
int bhv_FinalFight();
// The camera's insert of the id at the position following the object; accepted unless the camera's
// handler left its answer unhandled.
void fni_Camera_RequestInsert(ObjRef actor, std::int32_t* out, std::int32_t id, const MATH_Vector& position,
                              ObjRef object, float f1, float f2);
// The far kill holds the main actor at the origin for the first 9 % of its action, then beside the Morvek.
void fn_Kill_CarryPlayer(ObjRef actor);
// The leap's curve from mv_Jump_Start through mv_Jump_Control to mv_Jump_Target: its offsets, its time's
// progress (0 for a leap of no time), the time flown at 1.25 and then 0.75 of the frame time (plus the data's
// slopes), and the offset from the start it reaches now.
void fn_Jump_Init(ObjRef actor);
void fnf_Jump_GetProgress(ObjRef actor, float* out);
void fn_Jump_AdvanceTime(ObjRef actor);
void fn_vJump_Update(ObjRef actor, MATH_Vector* out);
// A level-2 teleport point from a random one on, the first that is not the last one chosen and lies 2 or
// more from both the Morvek and its target; 0 for none or a hit-point level above 2.
void fno_GetRandomTeleportPoint(ObjRef actor, ObjRef* out);
// The first of four points round the Morvek (away from the target, to either side, towards it) inside the
// grid, reachable, and with no actor's cell round it; (0, 0, 0) for none.
void fnv_GetJumpTarget_Flank(ObjRef actor, MATH_Vector* out);
// Where the moving target will be in a second, when free and reachable; else a point near the target on
// the Morvek's side, or the flank point when that one is held or too near.
void fnv_GetJumpTarget_Lead(ObjRef actor, MATH_Vector* out);
// Walks to the target before the fight, when the fight manager lets it; then the behaviour after it.
int bhv_Approach();

void fn_SetTarget(ObjRef actor, ObjRef target);
// function is the AI function word a behaviour variable holds.
void fn_Behaviour_Switch(ObjRef actor, std::uint32_t function);

} // namespace scripts::Morvek
