// stand-in: the rest of the Horde (its mode switch and life-cycle steps, target records, turning, hits,
// animation speed, slow motion, displacements, charge and approach, entry, free and down
// behaviours and message handler) is not built yet. Each procedure here logs its call
// in the player stand-ins' log (talvan_calllog.h) while a test records and does the least that the
// model's own tables state.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// Nothing for the current mode; else the mode's entry, then mi_Mode and mi_ModeRequest := mode. 1: tracks
// 0 and 4, the four channel objects, hit points scaled by the difficulty and full; 4: joined, updated;
// 2: left, the spawner told, no target, state 1200 and the death countdown, tracks 0, 1, 3, 4 stopped,
// the down behaviour; 5: mode 2's entry first (unless in it), no target, the spawner forgets the actor.
void fn_SetMode(ObjRef actor, std::int32_t mode);

// The target and its record (position, sight, the directions both ways, the smoothed offset) and the fight
// manager's bookkeeping; no velocity histories.
void fn_Target_Set(ObjRef actor, ObjRef target);
// Position, forward and the five cells round the actor.
void fn_Self_Refresh(ObjRef actor);
// Asks the combat manager's layout for a slot round the target every frame.
void fn_Layout_Update(ObjRef actor);
void fn_TargetVelocity_Record(ObjRef actor, const MATH_Vector& velocity);
// Fills the target's velocity history with one value.
void fn_TargetVelocity_Reset(ObjRef actor, const MATH_Vector& velocity);

void fn_LookAt_Set(ObjRef actor, const MATH_Vector& point);
// Faces the look direction at once.
void fn_Turn_Update(ObjRef actor);
// 108 or 109 still playing, or a move action (94-99, 110, 111, 114).
void fni_Action_IsDodge(ObjRef actor, std::int32_t* out, std::int32_t action);
void fn_LOS_Reset(ObjRef actor);
// The target stays visible.
void fn_LOS_Update(ObjRef actor);
void fn_ActionHistory_Push(ObjRef actor, std::int32_t action, std::int32_t force);

void fn_ZDE_Update(ObjRef actor);
void fn_Reaction_Update(ObjRef actor, ObjRef target);
void fn_Reaction_Expire(ObjRef actor);
void fn_Anim_SetFrequencyFactor(ObjRef actor, std::int32_t override, float factor);
void fn_Anim_UpdateFrequency(ObjRef actor);
void fn_Pelvis_Setup(ObjRef actor);
void fn_PartGen_Attach(ObjRef actor);
void fn_ExtraChannels_Randomise(ObjRef actor);
void fn_Head_LookAt(ObjRef actor, std::int32_t slot, ObjRef head, float yaw0, float yaw1, float pitch0,
                    float pitch1);
void fn_WeaponTrail_Fade(ObjRef actor);
void fn_Boost_Update(ObjRef actor);
void fn_HeadModifier_Set(ObjRef actor, ObjRef head, std::int32_t a, std::int32_t b);
void fn_SlowMotion_Update(ObjRef actor);
void fn_SlowMotion_CheckRelease(ObjRef actor);
void fn_SlowMotion_Start(ObjRef actor);
void fn_SlowMotion_Push(ObjRef actor, float duration, float factor);
void fn_SlowMotion_SetEntry(ObjRef actor, std::int32_t index, float duration, float factor);
void fn_SlowMotion_Sync(ObjRef actor, std::int32_t first, float speed);


void fn_Push_Update(ObjRef actor);
void fn_FreeZone_Update(ObjRef actor);
// Action 23.
void fni_Entry_GetAction(ObjRef actor, std::int32_t* out, std::int32_t set);

// No contact in front (a test may set the answer).
void Attack_DoCharge(ObjRef actor, std::int32_t* out);
// The line to the target is not blocked (a test may set the answer).
void fni_Target_IsLineBlocked(ObjRef actor, std::int32_t* out);
void fn_Approach_Start(ObjRef actor);
// No approach object, no approach destination, the object as the target; with startIdle the best idle.
void fn_Approach_End(ObjRef actor, ObjRef object, std::int32_t startIdle);
// Leave the watch (a test may set the answer).
void fni_Approach_ShouldLeave(ObjRef actor, std::int32_t* out);
// Nothing crashed (a test may set the answer).
void fni_Wall_CheckCrash(ObjRef actor, std::int32_t* out, ObjRef object, float damage, std::int32_t mask,
                         std::int32_t always);
void fn_Wall_Orient(ObjRef actor, std::int32_t mask, float angle, float factor);
void fn_FX_Impact(ObjRef actor, std::int32_t kind, std::int32_t mask, float strength, float spread);
void fn_LookDir_Set(ObjRef actor, const MATH_Vector& direction, std::int32_t immediate);

// Plays the action, state 1002 (unless 1200), the down behaviour on track 2.
void fn_Fall_Die(ObjRef actor, std::int32_t action, float duration);
// The grid snap is asked for while the actor has hit points.
void fn_GridSnap_Request(ObjRef actor);
// Whether the set-up flags have any of the bits.
void fni_ActorFlag_Test(ObjRef actor, std::int32_t* out, std::int32_t bits);

// The hit points and their ratio to the maximum.
void fn_HitPoints_Set(ObjRef actor, std::int32_t value);
// Timed float 4 removed, the gravity zero.
void fn_Float_Stop(ObjRef actor);
void fn_HitWindow_Close(ObjRef actor, std::int32_t slot);
// Unless a side-step from a bump is under way: the bump point, its timer (2.5 s) and the request.
void fn_Bump_SetPoint(ObjRef actor, const MATH_Vector& point);
void fn_WeaponTrail_Update(ObjRef actor, std::int32_t slot, std::int32_t state);
// slot -1: every slot; kind 1 shows the trail, 2 fades it.
void fn_WeaponTrail_Set(ObjRef actor, std::int32_t slot, std::int32_t kind);
void Reaction_Slide(ObjRef actor, std::int32_t a, std::int32_t b, const MATH_Vector& direction, float time,
                    float speed, float distance);

// Registered functions: the entry behaviour (the common start and the wait test), the message handler
// (every message to the dispatch), the free behaviour (the common start and the wait test; in state 52 the
// fight behaviour, in state 0 the idle of its surface) and the down behaviour (state 1002: action 145 once the action ended; state 1200: the
// death countdown, then the actor destroyed).
int bhv_Entry();
int bhv_Messages();
int bhv_Free();
int bhv_Down();

} // namespace scripts::Horde
