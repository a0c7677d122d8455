// The combat manager: its registered functions, its membership, timers and counters, and its questions
// and orders to the fighters: one entry point per question, whatever the model of the actor asked about. Each
// dispatcher finds the actor's model in its table (scripts/kit/ dispatch.h) and calls that model's procedure; an actor
// of no row gets the dispatcher's default answer, with its text where it has one. Every procedure takes the manager
// first.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Combat_Manager
{

// The selectors of the fighters' information procedures.
inline constexpr std::int32_t kInfoType = 0x1;
inline constexpr std::int32_t kInfoHitPoints = 0x2;
inline constexpr std::int32_t kInfoMaxHitPoints = 0x4;
inline constexpr std::int32_t kInfoAlliedType = 0x10;

// Registered functions.
int bhv_Start();
int bhv_Messages();
int bhv_Main();
int bhv_StartUp();
// The teardown listens to the removal of the manager's object (event 6); it lowers the game state's
// present flag before it destroys the four probes, and answers a destroy's code other than 1000 at once.
int bhv_TeardownRegister();
int bhv_Teardown();
// After a rewind the slots' attack kinds and readiness start clean and the next main frame runs its
// periodic block; at the rewind's end the probes go back to the main actor's row.
int bhv_RewindRestore();

// The countdown counts runs of the main function, not seconds: 5 at start, down by one each run.
void fn_Countdown_Start(ObjRef manager);
void fni_Countdown_IsOver(ObjRef manager, std::int32_t* out);
void fn_Countdown_Step(ObjRef manager);
void fn_Counter_Increment(ObjRef manager);
// Raises the target's counter (lower 0) or lowers it, never below 0; an actor outside the target table
// changes nothing.
void fn_ActorCounter_Update(ObjRef manager, ObjRef actor, std::int32_t lower);
void fn_ActorCounter_Reset(ObjRef manager);
void fn_TargetBusyTime_Step(ObjRef manager);
// Ages the attack-turn entries and the ready declarations, and tells each target whether another turn
// may start.
void fn_AttackTimers_Update(ObjRef manager);
void fn_AttackTimerLimit_Update(ObjRef manager);
void fn_FrameCounters_Step(ObjRef manager);

// Membership: the target table and the two lists by allied type. An active fighter joins with its
// allied type (out 1 when it is in, 0 when its list is full) and adds itself to the target table; an
// inactive one leaves every slot and releases.
inline constexpr std::int32_t kAlliedEnemy = 1;
inline constexpr std::int32_t kAlliedPlayer = 2;
void fn_Join(ObjRef manager, std::int32_t* out, std::int32_t alliedType, ObjRef actor);
void fn_Release(ObjRef manager, std::int32_t alliedType, ObjRef actor);
void fni_IsFull(ObjRef manager, std::int32_t* out, std::int32_t alliedType);
// The actor's index in the target table; -1 when absent and for 0.
void fni_ActorArray_Find(ObjRef manager, std::int32_t* out, ObjRef actor);
// The actor's index, added when absent; -1 when the table is full.
void fni_ActorArray_FindOrAdd(ObjRef manager, std::int32_t* out, ObjRef actor);
// The target leaves the table; its attackers are told (message 2, 557) and keep their slots.
void fn_ActorArray_Remove(ObjRef manager, ObjRef actor);
void fn_Target_MessageAttackers(ObjRef manager, std::int32_t targetIndex, const AI_Message& message);
void fn_RemoveAttackerFromAll(ObjRef manager, ObjRef attacker);
void fn_Target_RemoveAttacker(ObjRef manager, ObjRef target, ObjRef attacker);
void fn_Strategy_Attackers_SetAttackReady(ObjRef manager, ObjRef attacker, ObjRef target, std::int32_t ready);
void fni_Target_CountAttackersExcept(ObjRef manager, std::int32_t* out, ObjRef target, ObjRef excluded);
// The count leaves out crows and Horde actors.
void fni_Target_CountOtherAttackers(ObjRef manager, std::int32_t* out, ObjRef target);
void fni_Target_IsTaken(ObjRef manager, std::int32_t* out, std::int32_t targetIndex, std::int32_t selector);
void fn_SlotProbes_ToMainActor(ObjRef manager);
void fn_CommunicationStorage_Get(ObjRef manager, AI_Message* out, std::int32_t slot);
void fn_CommunicationStorage_Set(ObjRef manager, std::int32_t slot, const AI_Message& message);

// Each target's speed, smoothed over its last five samples.
void fn_UpdateActorSpeeds(ObjRef manager);
void fn_SmoothActorSpeed(ObjRef manager, std::int32_t targetIndex, const MATH_Vector& speed);

// The ring of attack slots round a target: each slot usable, held by an attacker, or blocked by the
// manager (its own object as occupant), with a probe on the point where an attacker stands.
void fn_MatrixLayout_Build(ObjRef manager, std::int32_t targetIndex, std::int32_t slots, float radius, float spread,
                           float angle);
// Walks the grid from the centre towards the probe and leaves the probe on the last reachable point; out
// 1 when it ends on a cell other than 32. A missing probe walks nothing (out 0).
void fni_MatrixLayout_WalkProbe(ObjRef manager, std::int32_t* out, const MATH_Vector& centre, ObjRef probe);
void fn_Target_UpdateCell(ObjRef manager, std::int32_t targetIndex);
void fn_MatrixLayout_SpinStep(ObjRef manager);
void fn_MatrixLayout_DrawAttackKinds(ObjRef manager);

// The slot search: the searcher gets the slot of its own direction or the nearest free one, the holders in
// between moved aside; the flags choose which results are stored for the getters.
void fn_MatrixLayout_FindSlot(ObjRef manager, ObjRef target, ObjRef searcher, std::int32_t flags);
void fni_GetBestLayoutFromActor(ObjRef manager, std::int32_t* out, std::int32_t targetIndex, ObjRef searcher);
void fni_LayoutMatrix_IsFull(ObjRef manager, std::int32_t* out, std::int32_t targetIndex, std::int32_t ignored,
                             ObjRef actor);
void fn_MatrixLayout_QueryActor(ObjRef manager, std::int32_t* out, ObjRef attacker, ObjRef target, std::int32_t flags);
void fnv_MatrixLayout_GetFoundCornerA(ObjRef manager, MATH_Vector* out);
void fnv_MatrixLayout_GetFoundCornerB(ObjRef manager, MATH_Vector* out);
void fni_MatrixLayout_GetFoundSlot(ObjRef manager, std::int32_t* out);
// The results' float bits.
void fni_MatrixLayout_GetResultA(ObjRef manager, std::int32_t* out);
void fni_MatrixLayout_GetResultB(ObjRef manager, std::int32_t* out);
void fnf_MatrixLayout_GetResultValue(ObjRef manager, float* out);

// Target choice: the survivor of the filter bits among the targets, the nearest (0x20), the farthest
// (0x40) or the last met; 0 when none survives.
void fno_FindBestActor(ObjRef manager, ObjRef* out, std::int32_t alliedType, ObjRef searcher, const MATH_Vector& point,
                       const MATH_Vector& reference, float firstAngle, float secondAngle, float firstHeight,
                       float secondHeight, std::int32_t filters);
// 1 when B stands within the angle in front of A.
void fni_IsInFrontCone(ObjRef manager, std::int32_t* out, ObjRef a, ObjRef b, float angle);

// The slow motion has one owner at a time, kept as the reference given. The owner takes it again or
// releases it; the main actor takes it over from the second global object; others are refused (out 0).
void fni_SlowMotion_Toggle(ObjRef manager, std::int32_t* out, ObjRef requester, std::int32_t take);
void fni_SlowMotion_IsActive(ObjRef manager, std::int32_t* out);
void fno_SlowMotion_GetOwner(ObjRef manager, ObjRef* out);
void fni_SlowMotion_IsOwnedByPlayer(ObjRef manager, std::int32_t* out);
// Whether the main actor runs its special mode, as its model last said.
void fn_MainActorSpecialMode_Set(ObjRef manager, std::int32_t value);
void fni_MainActorSpecialMode_Get(ObjRef manager, std::int32_t* out);

// Cry-for-help zones: a crier adds one round itself; it grows from nothing to its radius in a second and
// then ends. Zones are numbered from 1 outside; 0 is none.
void fni_CryForHelp_AddZone(ObjRef manager, std::int32_t group, ObjRef target, const MATH_Vector& centre, float radius);
void fni_CryForHelp_FindZone(ObjRef manager, std::int32_t* out, const MATH_Vector& point);
void fni_CryForHelp_GetZoneTarget(ObjRef manager, ObjRef* out, std::int32_t zone);
void fni_CryForHelp_GetZoneGroup(ObjRef manager, std::int32_t* out, std::int32_t zone);
void fnv_CryForHelp_GetZonePosition(ObjRef manager, MATH_Vector* out, std::int32_t zone);
// The zones age by the frame, except while a cinematic runs.
void fn_CryForHelp_Update(ObjRef manager);

// The procedure types of the tables: the actor first, then the dispatcher's own arguments.
using InfoFn = void (*)(ObjRef actor, std::int32_t selector, std::int32_t* out);
using AskFn = void (*)(ObjRef actor, std::int32_t* out);
using OrderFn = void (*)(ObjRef actor, std::int32_t value);
using PointFn = void (*)(ObjRef actor, MATH_Vector* out);
using TakeWeaponFn = void (*)(ObjRef actor, ObjRef* out, std::int32_t weaponId);
using GiveWeaponFn = void (*)(ObjRef actor, ObjRef* out);
using HurtFn = void (*)(ObjRef actor, std::int32_t* out, const AI_Message& hurt);
using ReferenceFn = void (*)(ObjRef actor, ObjRef object);
using SetupObjectFn = void (*)(ObjRef actor, ObjRef value);
// The model takes its own mark off its grid cell (on 0) or puts it back (on 1).
using GridStatusFn = void (*)(ObjRef actor, std::int32_t on);
// The lists of the grid status, as the rows' selector bits: the enemies and the allies.
inline constexpr std::int32_t kGridListEnemies = 1;
inline constexpr std::int32_t kGridListAllies = 2;

// The tables, for the guards of the tests and the dispatch sweep.
DispatchTable<InfoFn>& InfoTable();
DispatchTable<AskFn>& CanAttackTable();
DispatchTable<AskFn>& CanPerformAttackTable();
DispatchTable<OrderFn>& ToggleAttackTable();
DispatchTable<OrderFn>& ToggleComboAttackTable();
DispatchTable<OrderFn>& ToggleComboAttackWithValueTable();
DispatchTable<AskFn>& CanPerformComboAttackTable();
DispatchTable<AskFn>& CanPerformComboAttackWithValueTable();
DispatchTable<PointFn>& InfoVectorTable();
DispatchTable<PointFn>& AimPointTable();
DispatchTable<TakeWeaponFn>& TakeWeaponTable();
DispatchTable<GiveWeaponFn>& GiveWeaponTable();
DispatchTable<HurtFn>& HurtTable();
DispatchTable<ReferenceFn>& ReferenceRemovalTable();
DispatchTable<SetupObjectFn>& SetupSpawnerTable();
DispatchTable<SetupObjectFn>& SetupWeaponTable();
DispatchTable<SetupObjectFn>& SetupLocationTable();
DispatchTable<OrderFn>& SetupFlagsTable();
DispatchTable<OrderFn>& SetupAlliedTypeTable();
DispatchTable<SetupObjectFn>& ReferenceAddTable();
DispatchTable<GridStatusFn>& GridStatusTable();

void fni_GetActorType(ObjRef manager, std::int32_t* out, ObjRef actor);
void fni_GetActorHP(ObjRef manager, std::int32_t* out, ObjRef actor);
void fni_GetActorMaxHP(ObjRef manager, std::int32_t* out, ObjRef actor);
// 1 when the actor's allied type differs from the value; 0 when equal, for an actor without identity
// flag 32 and for an actor of no row.
void fni_ActorInfo_IsOtherAlliedType(ObjRef manager, std::int32_t* out, std::int32_t value, ObjRef actor);

void fni_ActorInfo_CanAttack(ObjRef manager, std::int32_t* out, ObjRef actor);
void fni_ActorInfo_CanPerformAttack(ObjRef manager, std::int32_t* out, ObjRef actor);
void fn_ActorInfo_ToggleAttack(ObjRef manager, ObjRef actor, std::int32_t value);
void fn_ActorInfo_ToggleComboAttack(ObjRef manager, ObjRef actor, std::int32_t value);
void fn_ActorInfo_ToggleComboAttack_WithValue(ObjRef manager, ObjRef actor, std::int32_t value);
void fni_ActorInfo_CanPerformComboAttack(ObjRef manager, std::int32_t* out, ObjRef actor);
void fni_ActorInfo_CanPerformComboAttack_WithValue(ObjRef manager, std::int32_t* out, ObjRef actor);

// The actor's head position for the questions that need one; its position for a model of no row.
void fnv_GetActorInfoVector(ObjRef manager, MATH_Vector* out, ObjRef actor);
// Where others aim at the actor; its position one metre up for a model of no row.
void fnv_GetActorAimPoint(ObjRef manager, MATH_Vector* out, ObjRef actor);
void fno_ActorInteraction_TakeWeapon(ObjRef manager, ObjRef* out, ObjRef actor, std::int32_t weaponId);
void fno_ActorInteraction_GiveWeapon(ObjRef manager, ObjRef* out, ObjRef actor);
// The actor's model takes the hurt; an active actor of no row is sent the message (out 1), an inactive
// one is left alone (out 0).
void fni_ActorInteraction_Hurt(ObjRef manager, std::int32_t* out, ObjRef actor, const AI_Message& hurt);
// The actor's model drops its reference to the object.
void fn_Reference_RemoveFromActor(ObjRef manager, ObjRef actor, ObjRef object);
// Every member of the list (kGridListEnemies or kGridListAllies) takes its grid mark off (on 0) or puts
// it back (on 1), so that the ring build sees the ground without the fighters.
void fn_Strategy_SetActorsGridStatus(ObjRef manager, std::int32_t list, std::int32_t on);

// The set-up of a new fighter, passed to its model: nothing for an actor of 0 (or an object of 0 for the
// reference), the dispatcher's text for a model of no row.
void fn_Setup_Actor_Spawner(ObjRef manager, ObjRef actor, ObjRef spawner);
void fn_Setup_Actor_Weapon(ObjRef manager, ObjRef actor, ObjRef weapon);
void fn_Setup_Actor_Location(ObjRef manager, ObjRef actor, ObjRef location);
void fn_Setup_Actor_Flags(ObjRef manager, ObjRef actor, std::int32_t flags);
void fn_Setup_Actor_AlliedType(ObjRef manager, ObjRef actor, std::int32_t alliedType);
void fn_Reference_AddToActor(ObjRef manager, ObjRef actor, ObjRef object);

// The grid line scan: the cells on the line between the two points' cells, stopped by the flags' mode
// (0x2 at the first obstacle, 0x4 at the cell after one obstacle, 0x8 at the first free cell behind one);
// out: the centre of the last cell examined.
void fnv_ScanGrid_Line(ObjRef manager, MATH_Vector* out, std::int32_t flags, const MATH_Vector& from,
                       const MATH_Vector& to);
// The scan's test of one cell: out 1 to go on, 0 to stop; it keeps the scan's results.
void fni_ScanGrid_TestCell(ObjRef manager, std::int32_t* out, const MATH_Vector& cell, std::int32_t flags);
void fnv_ScanGrid_GetLastFree(ObjRef manager, MATH_Vector* out);
// Query bit 0x200: a free cell was found behind an obstacle; 0x400: an obstacle was met.
void fni_ScanGrid_GetFlag(ObjRef manager, std::int32_t* out, std::int32_t query);
// The grid line scan's two result flags (the free cell behind, the wall hit) cleared.
void fn_ScanGrid_ResetFlags(ObjRef manager);

} // namespace scripts::Combat_Manager
