// One crow of a flock: what its manager and the combat managers call on it, and its life states. Every
// procedure takes the crow first; a crow of another model reads zero and writes nowhere.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/crow_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Crow
{

// Modes (mi_Mode).
inline constexpr std::int32_t kFalling = 4;
inline constexpr std::int32_t kDead = 6;
// Life states (mi_LifeState).
inline constexpr std::int32_t kInactive = 1;
inline constexpr std::int32_t kLifeDead = 2;
inline constexpr std::int32_t kActive = 4;
inline constexpr std::int32_t kRemoved = 5;

int bhv_Frame();
int bhv_Remove();
int bhv_Dead();
int bhv_Init();
int bhv_Messages();
int bhv_Perch();
int bhv_Fall();
int bhv_HitRecover();

// The manager's command (id 2, parameter 550): the code at byte 32 (1 take off to attack, 2 free flight,
// 3 take off, 4 perch, 5 fly to the point), the launch pattern at byte 36, the spawn mode second.
void fn_Msg_Command(ObjRef crow, const AI_Message& command);
void fn_TakeOff(ObjRef crow);
void fn_FlockFlight(ObjRef crow);
void fn_Attack(ObjRef crow);
void fn_Die(ObjRef crow);
// A hit from the target while active and no cinematic runs: out 1 when taken. A first level-4 hit is
// survived once; any other kills.
void fn_Msg_Hit(ObjRef crow, std::int32_t* out, const AI_Message& hit);
void fn_StoreHitInfo(ObjRef crow, const AI_Message& hit);
// The keyed effects of the crow's body (a null body does nothing).
void fn_BodyFx_Entry2(ObjRef body);
void fn_BodyFx_Entry4(ObjRef body);
void fn_BodyFx_Entry5(ObjRef body);
void fn_BodyFx_Death(ObjRef body);

void fn_SetManager(ObjRef crow, ObjRef manager);
void fn_SetMaster(ObjRef crow, ObjRef master);
void fn_SetLeader(ObjRef crow, std::int32_t leader);
void fn_SetSpawnPosition(ObjRef crow, const MATH_Vector& position);
void fn_SetDestination(ObjRef crow, const MATH_Vector& position);
void fn_SetLocation(ObjRef crow, ObjRef location);
void fn_Attack_Done(ObjRef crow, std::int32_t result);
// The object is going away: a flock manager or the target is forgotten.
void fn_Reference_Remove(ObjRef crow, ObjRef object);
void fnv_GetChannelPosition(ObjRef crow, MATH_Vector* out);
void fni_GetInfo(ObjRef crow, std::int32_t* out, std::int32_t query);
void fn_Grid_MarkCell(ObjRef crow);
void fn_Grid_ClearCell(ObjRef crow);

void fn_SetLifeState(ObjRef crow, std::int32_t state);
void fn_Combat_JoinLeave(ObjRef crow, std::int32_t join);
void fn_Manager_Release(ObjRef crow);
// Tells the manager the crow is gone: taken away while it lives, killed otherwise.
void fn_Manager_ChildGone(ObjRef crow);
void fn_StorePose(ObjRef crow);
void fn_SetTarget(ObjRef crow, ObjRef target);

} // namespace scripts::Crow
