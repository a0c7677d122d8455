// The Horde actor: its registered functions and the procedures that other models and its own parts
// call, each with the actor first.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>
#include <vector>

struct AI_Function;

namespace scripts::Horde
{

int bhv_RewindWatch();
int bhv_Setup();
int bhv_Start();
int bhv_Remove();
int bhv_Update0();
int bhv_Update4();
int bhv_HeadLookAt();
int bhv_Empty();
int bhv_Fight();
// Knock-downs, ejections, falls and death: the dead actor destroyed when its time is over.
int bhv_Down();
// The actor without a target: its start, wall holds, leaps and landings.
int bhv_Free();
// Hurts once each object the body zone touches (except: not the target, the interactor nor a spot); 1
// when something touched it.
void fni_Body_HurtContacts(ObjRef actor, std::int32_t* out, std::int32_t except, std::int32_t kind, std::int32_t value);
// The leap along a jump zone of the actor's jump-zone object.
void fn_JumpZone_Update(ObjRef actor);

// Starts the action (-1: none), state 1002 unless 1200, the down behaviour on track 2; the actor killed
// through its pelvis.
void fn_Fall_Die(ObjRef actor, std::int32_t action, float duration);
// The grid snap is asked for while the actor has hit points.
void fn_GridSnap_Request(ObjRef actor);
// Whether the set-up flags have any of the bits.
void fni_ActorFlag_Test(ObjRef actor, std::int32_t* out, std::int32_t bits);
// Yes without a holding link; a link still playing is ended (yes); no while it is ended and not released.
void fni_CinematicLink_IsFree(ObjRef actor, std::int32_t* out);
// The entry action copied from the action source into the actor's kit, when there is a source.
void fn_Action_MergeEntry(ObjRef actor);
// The main actor (set-up flag 128) or the combat manager's best actor becomes the fight target, looked at,
// and the best idle starts.
void fn_Target_Choose(ObjRef actor);

// Puts the behaviour on track 2 unless it runs there already; the function it replaces is kept and the
// fight manager told which behaviour runs.
void fn_Behaviour_Switch(ObjRef actor, AI_Function* behaviour);
void fn_Behaviour_OnSwitch(ObjRef actor, AI_Function* behaviour);
// Join 1 enters the actor in the actor, combat and fight managers whose switches are on (not from mode
// 4); join 0 takes it out of them (not from modes 2 and 5).
void fn_Managers_Join(ObjRef actor, std::int32_t join);
// On: the pelvis object's particle entry 40 and the world's update; off: out of the update.
void fn_Update_Enable(ObjRef actor, std::int32_t on);
// The four attacks of the table by the actor's kind, each with a random weight 1 to 3 and no use.
void fn_Attack_TableInit(ObjRef actor);
// Clears the last hurt's fields once they were read.
void fn_HurtInfo_Reset(ObjRef actor);

// The only way the actor changes action: the left action's exit handler, the new action played, its
// enter handler (the state table). transition -1: none. keepState 0 restores the state (and the
// surface) after each handler; switchBehaviour 1 lets the handlers' behaviour choice stand on track 2.
void fn_Action_Set(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t keepState,
                   std::int32_t switchBehaviour);
void fn_Action_Play(ObjRef actor, std::int32_t action, std::int32_t transition);
void fn_Action_OnExit(ObjRef actor, std::int32_t action, std::int32_t keepState, std::int32_t switchBehaviour);
void fn_Action_OnEnter(ObjRef actor, std::int32_t action, std::int32_t keepState, std::int32_t switchBehaviour);

// The body on the ground (stick: held to it; the zones 1 and 0 on or off) or on a wall (hold: the side).
void fn_Surface_SetGround(ObjRef actor, std::int32_t stick, std::int32_t zone1On, std::int32_t zone0On);
void fn_Surface_SetWall(ObjRef actor, std::int32_t stick, std::int32_t zone1On, std::int32_t zone0On,
                        std::int32_t hold);
// The gravity at once, or ramped over 0.25 s; nothing for the current one or while bit 8 of the physics
// flags holds it.
void fn_Gravity_Set(ObjRef actor, std::int32_t immediate, const MATH_Vector& gravity);
// Timed float parameters: at most four keys of at most five segments (key 4 is the gravity's z).
void fn_Player_Float_Set(ObjRef actor, std::int32_t key, std::int32_t segment, float start, float end, float duration);
void fn_Player_Float_Move(ObjRef actor, std::int32_t from, std::int32_t to);
void fn_Player_Float_Remove(ObjRef actor, std::int32_t key);
// The frame's advance of every parameter: the top segment counts down, its overshoot alone passes to the
// segment below, and a parameter whose last segment runs out is removed.
void fn_Player_Float_Tick(ObjRef actor);
void fn_Player_Float_Update(ObjRef actor);
// The parameter's current value; 0 for a key that no parameter has.
void fnf_Player_Float_Get(ObjRef actor, float* out, std::int32_t key);
void fni_Player_Float_Has(ObjRef actor, std::int32_t* out, std::int32_t key);
// The four keys free; what their entries hold stays.
void fn_Player_Float_Clear(ObjRef actor);
void fn_Player_Float_Reset(ObjRef actor);
// The gravity := (0, 0, key 4's current value), when the key is present.
void fn_Gravity_FromFloat(ObjRef actor);
// Steps the action sequence that the state runs: the next step at the action's end, or a contact's action
// inside an open window.
void fn_Sequence_Step(ObjRef actor, std::int32_t state);
void fn_Place(ObjRef actor, const MATH_Vector& point, const MATH_Vector& sight);
void fn_Orient_Set(ObjRef actor, const MATH_Vector& sight, std::int32_t stop);

// The handler (registered) takes every message of the queue, newest first: the dispatch's ids, the effect
// requests (8), the wake (110) and the switch-off (111).
int bhv_Messages();
// The entry from a spawn point: the wait for a cinematic or a timer, the entry action, the hand-over to
// the spawner and the first target.
int bhv_Entry();
// Runs the actor's handler for message ids 7 (cinematic link), 1 (hurt) and 2 (animation events); other
// ids are ignored. While a test records, each call is logged first.
void fn_Msg_Dispatch(ObjRef actor, const AI_Message& message);

struct DispatchCall
{
    ObjRef actor;
    AI_Message message;
    bool handled; // the id is one the Horde's handler runs for
};
// The calls since recording was last turned on. Off by default, so that the running game keeps no log.
std::vector<DispatchCall>& DispatchLog();
// Turns recording on or off; either way the log starts empty.
void RecordDispatches(bool on);

} // namespace scripts::Horde
