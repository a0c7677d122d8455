// One crow of a flock: what its manager and the combat managers call on it, and its life states. Every
// procedure takes the crow first; a crow of another model reads zero and writes nowhere.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/crow_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>
#include <span>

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
// The steps of the life states: set-up (1), activation (4), death (2), removal (5), and the hit points.
void fn_Life_Setup(ObjRef crow);
void fn_Life_Activate(ObjRef crow);
void fn_Life_Die(ObjRef crow);
void fn_Life_Remove(ObjRef crow);
void fn_Life_Init(ObjRef crow);
void fn_Combat_JoinLeave(ObjRef crow, std::int32_t join);
void fn_Manager_Release(ObjRef crow);
// Tells the manager the crow is gone: taken away while it lives, killed otherwise.
void fn_Manager_ChildGone(ObjRef crow);
void fn_StorePose(ObjRef crow);
void fn_SetTarget(ObjRef crow, ObjRef target);
int bhv_Rewind();
int bhv_Cinematic();

// The cinematic link: its messages (id 7: 3 end, 8 start, 9 settings, 10 start once set), the settings
// kept, whether they are set and whether the crow may start now, the actions copied and restored.
void fn_Msg_Cinematic(ObjRef crow, const AI_Message& message);
void fn_Cinematic_Setup(ObjRef crow, const AI_Message& settings);
void fni_Cinematic_IsSet(ObjRef crow, std::int32_t* out);
void fni_Cinematic_CanStart(ObjRef crow, std::int32_t* out);
void fn_Cinematic_CopyActions(ObjRef crow);
void fn_Cinematic_RestoreActions(ObjRef crow);
void fn_Cinematic_Start(ObjRef crow);
void fn_Cinematic_End(ObjRef crow, std::int32_t flag);

// The flight behaviours (track 2).
int bhv_Fly();
int bhv_FlockFlight();
int bhv_FlyToSlot();
int bhv_Approach();
int bhv_StrikeFlight();
void fn_GoToSlot(ObjRef crow);

// The steer target: the point itself for the leader, 0.25 off it on each axis for the others.
void fn_SetSteerTarget(ObjRef crow, const MATH_Vector& point);
// The velocity turned towards the goal and bounded by the crow's speeds; the null vector (velocity
// unchanged) at the goal.
void fnv_Steer(ObjRef crow, MATH_Vector* out, const MATH_Vector& goal, MATH_Vector* velocity);
void fn_UpdateFlapFrequency(ObjRef crow);
// The centre of the crow's slot in the combat manager's layout around its target; zero without a slot.
void fn_UpdateSlotCentre(ObjRef crow);
void fnv_GetSlotCentre(ObjRef crow, MATH_Vector* out);

// The strike: a hurt message to the target whose parameter packs the five codes a to e, whose second
// integer carries f, sent after the delay (at once for 0).
void fn_SendHurt(ObjRef crow, ObjRef target, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                 std::int32_t e, std::int32_t f, std::int32_t value, const MATH_Vector& second,
                 const MATH_Vector& first, float delay);

// The actor communication: interactions, queries and state questions put to the crow.
void fnm_ActorComm(ObjRef crow, AI_Message* out, AI_Message* request);
void fnm_ActorComm_Answer(ObjRef crow, AI_Message* out, const AI_Message& query);
void fnm_ActorComm_Queries(ObjRef crow, AI_Message* out, const AI_Message& request);
void fnm_ActorComm_State(ObjRef crow, AI_Message* out, const AI_Message& request);

// A question to the main actor: the request word and the first integer.
struct MainActorQuestion
{
    std::int32_t word;
    std::int32_t value;
};
inline constexpr MainActorQuestion kIsLife1{0x40000001, 0};
inline constexpr MainActorQuestion kIsPosition2{0x10000002, 0};
inline constexpr MainActorQuestion kIsPosition4{0x10000004, 0};
inline constexpr MainActorQuestion kIsPosition4_1{0x10000004, 1};
inline constexpr MainActorQuestion kIsPosition4_2{0x10000004, 2};
inline constexpr MainActorQuestion kIsPosition4_3{0x10000004, 3};
inline constexpr MainActorQuestion kIsPosition4_4{0x10000004, 4};
inline constexpr MainActorQuestion kIsPosition4_6{0x10000004, 6};
inline constexpr MainActorQuestion kIsPosition4_7{0x10000004, 7};
inline constexpr MainActorQuestion kIsPosition4_8{0x10000004, 8};
inline constexpr MainActorQuestion kIsAction4{0x20000004, 0};
inline constexpr MainActorQuestion kIsAreYou12{0x2000000C, 0};
// While the main actor answers yes to any of these, no strike starts.
inline constexpr MainActorQuestion kStrikeBlocking[] = {kIsPosition4_2, kIsPosition4_6, kIsPosition4_8,
                                                        kIsAction4,     kIsAreYou12,    kIsPosition2};
void fni_MainActor_AskValue(ObjRef crow, std::int32_t* out, std::int32_t word, std::int32_t value);
void fni_MainActor_Ask(ObjRef crow, std::int32_t* out, std::int32_t word);
// out 1 at the first question of the list that the main actor answers yes.
void fni_MainActor_Is(ObjRef crow, std::int32_t* out, std::span<const MainActorQuestion> questions);
// The point the crow strikes from; the crow's striking zones follow the main actor's state.
void fnv_GetStrikePosition(ObjRef crow, MATH_Vector* out);

} // namespace scripts::Crow
