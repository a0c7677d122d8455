// A crow flock: the manager that keeps its crows in lists, ends the flock and destroys its crows, and
// answers the crows' and the combat managers' questions. Every procedure takes the manager first.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/crowmanager_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowManager
{

// State bits of mi_Flags.
inline constexpr std::int32_t kIdle = 0x1;
inline constexpr std::int32_t kEngaged = 0x2;
inline constexpr std::int32_t kEnding = 0x4;
inline constexpr std::int32_t kSpawned = 0x10;
inline constexpr std::int32_t kFinished = 0x20;
inline constexpr std::int32_t kPathDone = 0x100;
inline constexpr std::int32_t kPathAnnounced = 0x200;
inline constexpr std::int32_t kAttackStarted = 0x1000;

int bhv_Teardown();
int bhv_Init();
int bhv_End();
int bhv_FreeRunEnd();
int bhv_Frame();
int bhv_SaveState();
int bhv_Spawn();
int bhv_Messages();
int bhv_LoadState();
int bhv_Escape();
int bhv_Attack();
int bhv_AttackWait();
int bhv_PathFollow();
int bhv_PathRun();

// The grid path from the crow to the goal, kept in the flock's 30 path points (point 0 the goal's end,
// the index the point being flown to, -1 for none); a search that found nothing makes the next call
// only clear its mark.
void fn_Path_Find(ObjRef manager, ObjRef crow, const MATH_Vector& goal);
// Drops the points of the first n that keep the direction; out is the new count (0 for one point, -1
// for none).
void fn_Path_Simplify(ObjRef manager, std::int32_t* out, std::int32_t n);
void fn_Path_Step(ObjRef manager, ObjRef crow, const MATH_Vector& point);
void fn_Path_ResetTimer(ObjRef manager);
// out 0 for an odd cell value or one whose low five bits are 2.
void fni_Path_CellAccepted(ObjRef manager, std::int32_t* out, std::int32_t value);
void fn_Path_Draw(ObjRef manager);
// Leads the crow to its next path point; at the goal the path is done.
void fn_FollowPath(ObjRef manager, ObjRef crow);

// The flock (entry 0 leads), the free crows and the rewind buffer stay compact: a removed entry is
// replaced by the last one.
void fn_Child_Add(ObjRef manager, ObjRef crow);
void fn_Child_Remove(ObjRef manager, ObjRef crow);
void fn_Msg_ChildActorKilled(ObjRef manager, ObjRef crow);
void fn_Child_AddReference(ObjRef manager, ObjRef crow);
void fn_Child_RemoveReference(ObjRef manager, ObjRef crow);
void fn_Child_Activate(ObjRef manager, ObjRef crow);
void fn_Child_Am_I_Leader(ObjRef manager, std::int32_t* out, ObjRef crow);
// Destroys every crow of the flock once; out is the first destroy answer other than 1000, else 1000.
void fn_Children_DestroyAll(ObjRef manager, std::int32_t* out);
void fn_FreeCrow_Remove(ObjRef manager, ObjRef crow);
void fn_FreeCrows_DestroyAll(ObjRef manager, std::int32_t* out);
void fn_FreeCrow_Arrived(ObjRef manager, ObjRef crow);

void fni_GetChildrenLaunched(ObjRef manager, std::int32_t* out);
void fni_GetAttackActive(ObjRef manager, std::int32_t* out);
void fni_GetActorInfo(ObjRef manager, std::int32_t* out);

// out = 1 when the actor answers the query (the code or'ed with the flags) with 1.
void fnb_AskActor(ObjRef manager, std::int32_t* out, ObjRef actor, std::int32_t code, std::int32_t flags,
                  std::int32_t option);
// The combat managers' questions: may the flock attack its target now, has it one; and the attack's
// start (non-zero) or end (0).
void fni_CanAttack(ObjRef manager, std::int32_t* out);
void fni_HasTarget(ObjRef manager, std::int32_t* out);
void fn_SetAttackActive(ObjRef manager, std::int32_t value);

// Engages the flock and starts a spawn (from the master: 1), or a free run on the master's five-position
// order.
void fn_Launch(ObjRef manager, std::int32_t fromMaster);
void fn_StartPathMode(ObjRef manager);
// Every crow not falling takes off: the leader to attack, the others to follow.
void fn_Children_StartPath(ObjRef manager);
// The crows fly through the camera's position and 10 units on.
void fn_SendEscapeEvent(ObjRef manager);
// The mean position of the flock (list 0) or of the free crows (list 1); zero for an empty list.
void fnv_GetFlockCentre(ObjRef manager, MATH_Vector* out, std::int32_t list);
// The push of one crow away from the crows of the list closer than 4 (weight 1 / distance squared).
void fnv_GetFlockSeparation(ObjRef manager, MATH_Vector* out, ObjRef crow, std::int32_t list);
// The list's centre less the crow's position.
void fnv_GetFlockCohesion(ObjRef manager, MATH_Vector* out, ObjRef crow, std::int32_t list);
// The sight of the list's first crow; zero when there is none.
void fnv_GetFlockAlignment(ObjRef manager, MATH_Vector* out, ObjRef crow, std::int32_t list);
// Separation, cohesion and alignment added and normalised; zero for an empty list.
void fnv_GetFlockSteering(ObjRef manager, MATH_Vector* out, ObjRef crow, std::int32_t list);
void fn_SpawnCrow(ObjRef manager, ObjRef* out, ObjRef crowTemplate, const MATH_Vector& position, ObjRef master,
                  std::int32_t command, std::int32_t spawnMode, const MATH_Vector& destination);
void fn_SpawnFreeCrow(ObjRef manager, ObjRef* out, ObjRef crowTemplate, const MATH_Vector& position, ObjRef master,
                      std::int32_t command, std::int32_t spawnMode, const MATH_Vector& destination);
void fn_Slot_SendCinematicSettings(ObjRef manager, ObjRef actor, std::int32_t useSelf, ObjRef crow, std::int32_t index,
                                   float delay, std::int32_t action, std::int32_t parameter, float frequency,
                                   ObjRef source, ObjRef link);
void fn_Slot_Hold(ObjRef manager, ObjRef crow, ObjRef link);
void fn_Slot_Release(ObjRef manager, ObjRef crow);
void fni_AllSlotsReleased(ObjRef manager, std::int32_t* out);
void fn_Slots_ReleaseAll(ObjRef manager);
// Takes the saved words back: an engaged flock of its own spawns its crows again, any other ends.
void fn_LoadState(ObjRef manager);

void fn_End(ObjRef manager, float wait);
void fn_EndIfEngaged(ObjRef manager, float wait);
void fn_Master_NotifyRunEnd(ObjRef manager);
void fn_FightRegistration_Update(ObjRef manager);
void fn_Attack_Done(ObjRef manager, std::int32_t result);
void fn_Now_UpdateChild(ObjRef manager);
void fn_Teardown_References(ObjRef manager);
void fn_SaveState(ObjRef manager);
// Called by the crows' master when it goes away.
void fn_Reset(ObjRef manager);

} // namespace scripts::CrowManager
