/*
 * Gives a large set of script functions with differing parameters one common call form: an actor
 * and a number k. Each row of the table pairs a function's name with a callable of that form,
 * which makes up the remaining arguments from k. Numbers come from HostileInt and HostileFloat,
 * and objects are chosen by whether k is odd or even. Results go to locals that are dropped, so a
 * row serves to make the call and not to report its answer. SurfaceTable hands the rows out.
 */
#include "scripts/enemies/coordination/surface.h"

#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/displaymode.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_axis.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/enemies_spawnermanager.h"
#include "scripts/enemies/coordination/enemies_tetheredactor.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/enemies/coordination/gameinterfacemanager.h"
#include "scripts/enemies/coordination/linkidle.h"
#include "scripts/enemies/coordination/surface_rows.h"

namespace scripts::coordination
{
namespace
{
// The manager argument is the actor too: the dispatchers read nothing of the manager.
template <void (*F)(ObjRef, std::int32_t*, ObjRef)> void AskRow(ObjRef actor, int)
{
    // Set to 0 first, so the variable has a defined value even if F writes nothing to it.
    std::int32_t out = 0;
    F(actor, &out, actor);
}
// The actor stands in for the manager here too, so the number is the only argument that changes
// with k.
template <void (*F)(ObjRef, ObjRef, std::int32_t)> void OrderRow(ObjRef actor, int k)
{
    F(actor, actor, HostileInt(k));
}
// For functions that attach one object to an actor. The attached object alternates: k = 3 passes
// the actor itself, k = 4 passes kMainActor.
template <void (*F)(ObjRef, ObjRef, ObjRef)> void SetupRow(ObjRef actor, int k)
{
    // Makes the same choice as Other, which is declared only further down and so cannot be called
    // here.
    F(actor, actor, k % 2 ? actor : kMainActor);
}
// A manager procedure's actor arguments: the manager itself or the main actor.
ObjRef Other(ObjRef actor, int k)
{
    // The remainder is tested for being non-zero, so a negative odd k such as -3, whose remainder
    // is -1, also selects the actor.
    return k % 2 ? actor : kMainActor;
}
// The first argument takes the manager's place. With an odd k the function gets one object in both
// roles, with an even k the main actor as the second.
template <void (*F)(ObjRef, ObjRef)> void FightActorRow(ObjRef actor, int k)
{
    F(actor, Other(actor, k));
}
// Object and number both follow from the same k, so a given k fixes the pair: the number asked for
// with an even k is passed only with the main actor.
template <void (*F)(ObjRef, ObjRef, std::int32_t)> void FightValueRow(ObjRef actor, int k)
{
    F(actor, Other(actor, k), HostileInt(k));
}
// k and k + 1 differ in parity, so the two objects are always chosen differently: k = 0 gives the
// main actor and then the actor, k = 1 the reverse.
template <void (*F)(ObjRef, ObjRef, ObjRef)> void FightPairRow(ObjRef actor, int k)
{
    F(actor, Other(actor, k), Other(actor, k + 1));
}
// Differs from AskRow in that the object asked about changes with k instead of always being the
// actor.
template <void (*F)(ObjRef, std::int32_t*, ObjRef)> void FightAskRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    F(actor, &out, Other(actor, k));
}
// Fits any function that takes a manager and one number. Despite the name it also serves rows that
// have nothing to do with timers, such as fn_MainActorSpecialMode_Set.
template <void (*F)(ObjRef, std::int32_t)> void FightTimerRow(ObjRef actor, int k)
{
    F(actor, HostileInt(k));
}
// The number is ignored, so each k makes the same call. Repeated calls can differ only through
// state the function itself reads.
template <void (*F)(ObjRef)> void ManagerRow(ObjRef actor, int)
{
    F(actor);
}
// Like ManagerRow, for functions that also write an integer answer; k has no effect here either.
template <void (*F)(ObjRef, std::int32_t*)> void ManagerAskRow(ObjRef actor, int)
{
    std::int32_t out = 0;
    F(actor, &out);
}
// For functions that answer with a vector about an actor. The actor fills both the manager's place
// and the subject's.
template <void (*F)(ObjRef, MATH_Vector*, ObjRef)> void PointRow(ObjRef actor, int)
{
    // The empty braces zero the vector, so it holds defined values before the call.
    MATH_Vector out{};
    F(actor, &out, actor);
}

// A template row compiles only if the function's parameters match the adapter's exactly, in type
// and order; other functions get a lambda. The lambdas capture nothing, which lets them stand in a
// constant table beside the template instances. The name is plain text that the compiler does not
// compare with the function, so renaming or replacing a function means changing both halves of its
// row.
constexpr SurfaceRow kSurfaceRows[] = {
    {"Enemies::fn_SetOwner", FightActorRow<Enemies::fn_SetOwner>},
    {"coordination::fn_SetDisplayMode",
     [](ObjRef actor, int k) { coordination::fn_SetDisplayMode(actor, HostileInt(k)); }},
    {"coordination::fn_IsLinkIdle",
     [](ObjRef actor, int)
     {
         // The row could equally use ManagerAskRow, as the call has the same shape: one object and
         // an integer to write to.
         std::int32_t out = 0;
         coordination::fn_IsLinkIdle(actor, &out);
     }},
    {"Enemies::fn_ReleaseOwner", FightActorRow<Enemies::fn_ReleaseOwner>},
    {"Enemies::fn_Reference_Remove", FightActorRow<Enemies::fn_Reference_Remove>},
    {"Enemies_TetheredActor::fn_Reference_Remove", FightActorRow<Enemies_TetheredActor::fn_Reference_Remove>},
    {"Enemies::fn_SetHolder",
     [](ObjRef actor, int k) { Enemies::fn_SetHolder(actor, static_cast<std::uint32_t>(HostileInt(k))); }},
    {"Enemies_SpawnerManager::fn_Start", [](ObjRef actor, int) { Enemies_SpawnerManager::fn_Start(actor); }},
    {"Enemies_SpawnerManager::fn_Stop", [](ObjRef actor, int) { Enemies_SpawnerManager::fn_Stop(actor); }},
    {"Enemies_SpawnerManager::fn_AliveLimit_Add",
     [](ObjRef actor, int k) { Enemies_SpawnerManager::fn_AliveLimit_Add(actor, HostileInt(k), HostileFloat(k)); }},
    {"Enemies::fni_GetUsed",
     [](ObjRef actor, int)
     {
         std::int32_t used = 0;
         Enemies::fni_GetUsed(actor, &used);
     }},
    {"Enemies::fnv_GetClosestAxisPoint",
     [](ObjRef actor, int k)
     {
         // The coordinates use three neighbouring indexes, so k = 4 builds the point from
         // HostileFloat of 4, 5 and 6.
         MATH_Vector point{};
         Enemies::fnv_GetClosestAxisPoint(actor, &point, {HostileFloat(k), HostileFloat(k + 1), HostileFloat(k + 2)});
     }},
    {"Enemies::fn_Var5_Clear", [](ObjRef actor, int) { Enemies::fn_Var5_Clear(actor); }},
    {"Enemies::fn_Vis_SetElementsEnabled",
     [](ObjRef actor, int k) { Enemies::fn_Vis_SetElementsEnabled(actor, Other(actor, k), HostileInt(k)); }},
    {"Combat_Manager::fn_Countdown_Start", ManagerRow<Combat_Manager::fn_Countdown_Start>},
    {"Combat_Manager::fni_Countdown_IsOver", ManagerAskRow<Combat_Manager::fni_Countdown_IsOver>},
    {"Combat_Manager::fn_Countdown_Step", ManagerRow<Combat_Manager::fn_Countdown_Step>},
    {"Combat_Manager::fn_Counter_Increment", ManagerRow<Combat_Manager::fn_Counter_Increment>},
    {"Combat_Manager::fn_ActorCounter_Update", FightValueRow<Combat_Manager::fn_ActorCounter_Update>},
    {"Combat_Manager::fn_ActorCounter_Reset", ManagerRow<Combat_Manager::fn_ActorCounter_Reset>},
    {"Combat_Manager::fn_TargetBusyTime_Step", ManagerRow<Combat_Manager::fn_TargetBusyTime_Step>},
    {"Combat_Manager::fn_AttackTimers_Update", ManagerRow<Combat_Manager::fn_AttackTimers_Update>},
    {"Combat_Manager::fn_AttackTimerLimit_Update", ManagerRow<Combat_Manager::fn_AttackTimerLimit_Update>},
    {"Combat_Manager::fn_FrameCounters_Step", ManagerRow<Combat_Manager::fn_FrameCounters_Step>},
    {"Combat_Manager::fni_ActorArray_Find", FightAskRow<Combat_Manager::fni_ActorArray_Find>},
    {"Combat_Manager::fn_Join",
     [](ObjRef actor, int k)
     {
         // A lambda is needed because the number stands between the result pointer and the object,
         // an order that none of the adapters above has.
         std::int32_t out = 0;
         Combat_Manager::fn_Join(actor, &out, HostileInt(k), Other(actor, k));
     }},
    {"Combat_Manager::fn_Release",
     [](ObjRef actor, int k) { Combat_Manager::fn_Release(actor, HostileInt(k), Other(actor, k)); }},
    {"Combat_Manager::fni_IsFull",
     [](ObjRef actor, int k)
     {
         // This manager is asked about one numbered entry, while fni_IsFull of
         // Enemies_FightManager takes no number and fits ManagerAskRow.
         std::int32_t out = 0;
         Combat_Manager::fni_IsFull(actor, &out, HostileInt(k));
     }},
    {"Combat_Manager::fni_ActorArray_FindOrAdd", FightAskRow<Combat_Manager::fni_ActorArray_FindOrAdd>},
    {"Combat_Manager::fn_ActorArray_Remove", FightActorRow<Combat_Manager::fn_ActorArray_Remove>},
    {"Combat_Manager::fn_Target_MessageAttackers",
     [](ObjRef actor, int k)
     {
         // Starts out value-initialised, so each field other than id goes in with its default.
         AI_Message message{};
         message.id = HostileInt(k);
         // The index argument is requested with the same k as the message id, so the two do not
         // vary independently.
         Combat_Manager::fn_Target_MessageAttackers(actor, HostileInt(k), message);
     }},
    {"Combat_Manager::fn_RemoveAttackerFromAll", FightActorRow<Combat_Manager::fn_RemoveAttackerFromAll>},
    {"Combat_Manager::fn_Target_RemoveAttacker", FightPairRow<Combat_Manager::fn_Target_RemoveAttacker>},
    {"Combat_Manager::fn_Strategy_Attackers_SetAttackReady",
     [](ObjRef actor, int k)
     {
         // The two objects come from k and k + 1 and so are chosen differently, as in
         // FightPairRow; the extra number rules that adapter out.
         Combat_Manager::fn_Strategy_Attackers_SetAttackReady(actor, Other(actor, k), Other(actor, k + 1),
                                                              HostileInt(k));
     }},
    {"Combat_Manager::fni_Target_CountAttackersExcept",
     [](ObjRef actor, int k)
     {
         // Asks about two objects, where fni_Target_CountOtherAttackers asks about one and can use
         // FightAskRow.
         std::int32_t out = 0;
         Combat_Manager::fni_Target_CountAttackersExcept(actor, &out, Other(actor, k), Other(actor, k + 1));
     }},
    {"Combat_Manager::fni_Target_CountOtherAttackers",
     FightAskRow<Combat_Manager::fni_Target_CountOtherAttackers>},
    {"Combat_Manager::fni_Target_IsTaken",
     [](ObjRef actor, int k)
     {
         // Two numbers are needed, and taking them from k and k + 1 keeps the second from being a
         // plain repeat of the first request.
         std::int32_t out = 0;
         Combat_Manager::fni_Target_IsTaken(actor, &out, HostileInt(k), HostileInt(k + 1));
     }},
    {"Combat_Manager::fn_SlotProbes_ToMainActor", ManagerRow<Combat_Manager::fn_SlotProbes_ToMainActor>},
    {"Combat_Manager::fn_CommunicationStorage_Get",
     [](ObjRef actor, int k)
     {
         // The whole message is the result here, so an empty one is supplied for the function to
         // write to.
         AI_Message out{};
         Combat_Manager::fn_CommunicationStorage_Get(actor, &out, HostileInt(k));
     }},
    {"Combat_Manager::fn_CommunicationStorage_Set",
     [](ObjRef actor, int k)
     {
         // Only the object field is filled in, so what is stored differs from an empty message in
         // that field alone. The index it is stored under also depends on k.
         AI_Message message{};
         message.object = Other(actor, k);
         Combat_Manager::fn_CommunicationStorage_Set(actor, HostileInt(k), message);
     }},
    {"Combat_Manager::fni_SlowMotion_Toggle",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Combat_Manager::fni_SlowMotion_Toggle(actor, &out, Other(actor, k), HostileInt(k));
     }},
    {"Combat_Manager::fni_SlowMotion_IsActive", ManagerAskRow<Combat_Manager::fni_SlowMotion_IsActive>},
    {"Combat_Manager::fno_SlowMotion_GetOwner",
     [](ObjRef actor, int)
     {
         // An object result starts as kNoObject, the value the scripts use for no object, and not
         // as a bare 0.
         ObjRef out = kNoObject;
         Combat_Manager::fno_SlowMotion_GetOwner(actor, &out);
     }},
    {"Combat_Manager::fni_SlowMotion_IsOwnedByPlayer", ManagerAskRow<Combat_Manager::fni_SlowMotion_IsOwnedByPlayer>},
    {"Combat_Manager::fn_MainActorSpecialMode_Set", FightTimerRow<Combat_Manager::fn_MainActorSpecialMode_Set>},
    {"Combat_Manager::fni_MainActorSpecialMode_Get", ManagerAskRow<Combat_Manager::fni_MainActorSpecialMode_Get>},
    {"Combat_Manager::fni_CryForHelp_AddZone",
     [](ObjRef actor, int k)
     {
         // Takes no result pointer, unlike the neighbouring fni_ rows. The position is always the
         // origin, so k varies the other three arguments only.
         Combat_Manager::fni_CryForHelp_AddZone(actor, HostileInt(k), Other(actor, k), MATH_Vector{},
                                                HostileFloat(k));
     }},
    {"Combat_Manager::fni_CryForHelp_FindZone",
     [](ObjRef actor, int k)
     {
         // Only the x coordinate varies. Since the row above passes the origin as the zone
         // position, the distance between such a zone and this point is the size of the x value.
         std::int32_t out = 0;
         Combat_Manager::fni_CryForHelp_FindZone(actor, &out, MATH_Vector{HostileFloat(k), 0.0f, 0.0f});
     }},
    {"Combat_Manager::fni_CryForHelp_GetZoneTarget",
     [](ObjRef actor, int k)
     {
         // The answer is an object, so it needs an ObjRef and not the integer used by the group
         // query that follows.
         ObjRef out = kNoObject;
         Combat_Manager::fni_CryForHelp_GetZoneTarget(actor, &out, HostileInt(k));
     }},
    {"Combat_Manager::fni_CryForHelp_GetZoneGroup",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Combat_Manager::fni_CryForHelp_GetZoneGroup(actor, &out, HostileInt(k));
     }},
    {"Combat_Manager::fnv_CryForHelp_GetZonePosition",
     [](ObjRef actor, int k)
     {
         // Asks by index, which is why PointRow, made for a query by object, does not fit.
         MATH_Vector out{};
         Combat_Manager::fnv_CryForHelp_GetZonePosition(actor, &out, HostileInt(k));
     }},
    {"Combat_Manager::fn_CryForHelp_Update", ManagerRow<Combat_Manager::fn_CryForHelp_Update>},
    {"Combat_Manager::fn_UpdateActorSpeeds", ManagerRow<Combat_Manager::fn_UpdateActorSpeeds>},
    {"Combat_Manager::fn_SmoothActorSpeed",
     [](ObjRef actor, int k)
     { Combat_Manager::fn_SmoothActorSpeed(actor, HostileInt(k), MATH_Vector{HostileFloat(k), 0.0f, 1.0f}); }},
    {"Combat_Manager::fn_MatrixLayout_Build",
     [](ObjRef actor, int k)
     {
         // The whole numbers use k and k + 1, and the fractional ones begin again at k and run to
         // k + 2, so one k drives five arguments.
         Combat_Manager::fn_MatrixLayout_Build(actor, HostileInt(k), HostileInt(k + 1), HostileFloat(k),
                                               HostileFloat(k + 1), HostileFloat(k + 2));
     }},
    {"Combat_Manager::fni_MatrixLayout_WalkProbe",
     [](ObjRef actor, int k)
     {
         // The probe point keeps y at 1 and z at 0 and varies only in x, while the parity of k
         // chooses the object.
         std::int32_t out = 0;
         Combat_Manager::fni_MatrixLayout_WalkProbe(actor, &out, MATH_Vector{HostileFloat(k), 1.0f, 0.0f},
                                                    Other(actor, k));
     }},
    {"Combat_Manager::fn_Target_UpdateCell", FightTimerRow<Combat_Manager::fn_Target_UpdateCell>},
    {"Combat_Manager::fn_MatrixLayout_SpinStep", ManagerRow<Combat_Manager::fn_MatrixLayout_SpinStep>},
    {"Combat_Manager::fn_MatrixLayout_DrawAttackKinds", ManagerRow<Combat_Manager::fn_MatrixLayout_DrawAttackKinds>},
    {"Combat_Manager::fn_MatrixLayout_FindSlot",
     [](ObjRef actor, int k) { Combat_Manager::fn_MatrixLayout_FindSlot(actor, Other(actor, k), Other(actor, k + 1), HostileInt(k)); }},
    {"Combat_Manager::fni_GetBestLayoutFromActor",
     [](ObjRef actor, int k)
     {
         // The number precedes the object in this signature, as it does in fni_LayoutMatrix_IsFull
         // below, which takes two numbers.
         std::int32_t out = 0;
         Combat_Manager::fni_GetBestLayoutFromActor(actor, &out, HostileInt(k), Other(actor, k));
     }},
    {"Combat_Manager::fni_LayoutMatrix_IsFull",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Combat_Manager::fni_LayoutMatrix_IsFull(actor, &out, HostileInt(k), HostileInt(k + 1), Other(actor, k));
     }},
    {"Combat_Manager::fn_MatrixLayout_QueryActor",
     [](ObjRef actor, int k)
     {
         // Combines an integer result, two differently chosen objects and a number, a mix that
         // none of the adapters covers.
         std::int32_t out = 0;
         Combat_Manager::fn_MatrixLayout_QueryActor(actor, &out, Other(actor, k), Other(actor, k + 1),
                                                    HostileInt(k));
     }},
    {"Combat_Manager::fnv_MatrixLayout_GetFoundCornerA",
     [](ObjRef actor, int)
     {
         // No object is asked about, so PointRow does not fit. The corner is read from the
         // manager, and k plays no part.
         MATH_Vector out{};
         Combat_Manager::fnv_MatrixLayout_GetFoundCornerA(actor, &out);
     }},
    {"Combat_Manager::fnv_MatrixLayout_GetFoundCornerB",
     [](ObjRef actor, int)
     {
         MATH_Vector out{};
         Combat_Manager::fnv_MatrixLayout_GetFoundCornerB(actor, &out);
     }},
    {"Combat_Manager::fni_MatrixLayout_GetFoundSlot", ManagerAskRow<Combat_Manager::fni_MatrixLayout_GetFoundSlot>},
    {"Combat_Manager::fni_MatrixLayout_GetResultA", ManagerAskRow<Combat_Manager::fni_MatrixLayout_GetResultA>},
    {"Combat_Manager::fni_MatrixLayout_GetResultB", ManagerAskRow<Combat_Manager::fni_MatrixLayout_GetResultB>},
    {"Combat_Manager::fnf_MatrixLayout_GetResultValue",
     [](ObjRef actor, int)
     {
         // The answer is a float, while ManagerAskRow offers only a pointer to an integer.
         float out = 0.0f;
         Combat_Manager::fnf_MatrixLayout_GetResultValue(actor, &out);
     }},
    {"Combat_Manager::fno_FindBestActor",
     [](ObjRef actor, int k)
     {
         ObjRef out = kNoObject;
         // One point serves for both vector arguments of the call, so the function sees them as
         // equal for each k.
         const MATH_Vector point{HostileFloat(k), 0.0f, 0.0f};
         // The bit 0x20 is forced on while the other bits vary: 0 becomes 0x20, and 0x21 stays
         // 0x21. The four floats use k + 1 to k + 4, because k itself already supplies the point.
         Combat_Manager::fno_FindBestActor(actor, &out, HostileInt(k), Other(actor, k), point, point,
                                           HostileFloat(k + 1), HostileFloat(k + 2), HostileFloat(k + 3),
                                           HostileFloat(k + 4), HostileInt(k + 1) | 0x20);
     }},
    {"Combat_Manager::fni_IsInFrontCone",
     [](ObjRef actor, int k)
     {
         // The two objects are chosen differently, so the cone is tested from the actor to the
         // main actor or the other way round, depending on the order in which the function reads
         // them.
         std::int32_t out = 0;
         Combat_Manager::fni_IsInFrontCone(actor, &out, Other(actor, k), Other(actor, k + 1), HostileFloat(k));
     }},
    {"Combat_Manager::fni_GetActorType", AskRow<Combat_Manager::fni_GetActorType>},
    {"Combat_Manager::fni_GetActorHP", AskRow<Combat_Manager::fni_GetActorHP>},
    {"Combat_Manager::fni_GetActorMaxHP", AskRow<Combat_Manager::fni_GetActorMaxHP>},
    {"Combat_Manager::fni_ActorInfo_IsOtherAlliedType",
     [](ObjRef actor, int k)
     {
         // The number stands before the actor, so AskRow cannot be used, although the actor is
         // again both manager and subject.
         std::int32_t out = 0;
         Combat_Manager::fni_ActorInfo_IsOtherAlliedType(actor, &out, HostileInt(k), actor);
     }},
    {"Combat_Manager::fni_ActorInfo_CanAttack", AskRow<Combat_Manager::fni_ActorInfo_CanAttack>},
    {"Combat_Manager::fni_ActorInfo_CanPerformAttack", AskRow<Combat_Manager::fni_ActorInfo_CanPerformAttack>},
    {"Combat_Manager::fn_ActorInfo_ToggleAttack", OrderRow<Combat_Manager::fn_ActorInfo_ToggleAttack>},
    {"Combat_Manager::fn_ActorInfo_ToggleComboAttack", OrderRow<Combat_Manager::fn_ActorInfo_ToggleComboAttack>},
    {"Combat_Manager::fn_ActorInfo_ToggleComboAttack_WithValue",
     OrderRow<Combat_Manager::fn_ActorInfo_ToggleComboAttack_WithValue>},
    {"Combat_Manager::fni_ActorInfo_CanPerformComboAttack",
     AskRow<Combat_Manager::fni_ActorInfo_CanPerformComboAttack>},
    {"Combat_Manager::fni_ActorInfo_CanPerformComboAttack_WithValue",
     AskRow<Combat_Manager::fni_ActorInfo_CanPerformComboAttack_WithValue>},
    {"Combat_Manager::fnv_GetActorInfoVector", PointRow<Combat_Manager::fnv_GetActorInfoVector>},
    {"Combat_Manager::fnv_GetActorAimPoint", PointRow<Combat_Manager::fnv_GetActorAimPoint>},
    {"Combat_Manager::fno_ActorInteraction_TakeWeapon",
     [](ObjRef actor, int k)
     {
         // The actor fills the manager's place and also that of the one asked, so only the number
         // depends on k.
         ObjRef out = kNoObject;
         Combat_Manager::fno_ActorInteraction_TakeWeapon(actor, &out, actor, HostileInt(k));
     }},
    {"Combat_Manager::fno_ActorInteraction_GiveWeapon",
     [](ObjRef actor, int)
     {
         // Has the shape of AskRow but answers with an object, and AskRow can only pass a pointer
         // to an integer.
         ObjRef out = kNoObject;
         Combat_Manager::fno_ActorInteraction_GiveWeapon(actor, &out, actor);
     }},
    {"Combat_Manager::fni_ActorInteraction_Hurt",
     [](ObjRef actor, int k)
     {
         // The id is fixed at 1 and only i1 changes with k, so each call sends the same kind of
         // message with a different number in it.
         AI_Message hurt{};
         hurt.id = 1;
         hurt.i1 = HostileInt(k);
         std::int32_t out = 0;
         Combat_Manager::fni_ActorInteraction_Hurt(actor, &out, actor, hurt);
     }},
    {"Combat_Manager::fn_Reference_RemoveFromActor",
     [](ObjRef actor, int k)
     { Combat_Manager::fn_Reference_RemoveFromActor(actor, actor, k % 2 ? actor : kMainActor); }},
    {"Combat_Manager::fn_Strategy_SetActorsGridStatus",
     [](ObjRef actor, int k) { Combat_Manager::fn_Strategy_SetActorsGridStatus(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"Combat_Manager::fn_Setup_Actor_Spawner", SetupRow<Combat_Manager::fn_Setup_Actor_Spawner>},
    {"Combat_Manager::fn_Setup_Actor_Weapon", SetupRow<Combat_Manager::fn_Setup_Actor_Weapon>},
    {"Combat_Manager::fn_Setup_Actor_Location", SetupRow<Combat_Manager::fn_Setup_Actor_Location>},
    {"Combat_Manager::fn_Setup_Actor_Flags", OrderRow<Combat_Manager::fn_Setup_Actor_Flags>},
    {"Combat_Manager::fn_Setup_Actor_AlliedType", OrderRow<Combat_Manager::fn_Setup_Actor_AlliedType>},
    {"Combat_Manager::fn_Reference_AddToActor", SetupRow<Combat_Manager::fn_Reference_AddToActor>},
    {"Combat_Manager::fnm_ActorComm",
     [](ObjRef actor, int k)
     {
         // Both messages start empty. The request then gets a sender and an id, so the parity of k
         // also decides who seems to be asking.
         AI_Message request{};
         request.sender = Other(actor, k);
         request.id = HostileInt(k);
         AI_Message answer{};
         // The answer pointer comes before the actor here, while fnm_ActorComm_CombatManager takes
         // the actor first. Both orders follow the functions' signatures and must not be evened
         // out.
         Combat_Manager::fnm_ActorComm(&answer, actor, &request);
     }},
    {"Combat_Manager::fnm_ActorComm_CombatManager",
     [](ObjRef actor, int k)
     {
         // No sender is set, so the function sees the default one and only the id varies.
         AI_Message request{};
         request.id = HostileInt(k);
         AI_Message answer{};
         Combat_Manager::fnm_ActorComm_CombatManager(actor, &answer, &request);
     }},
    {"Combat_Manager::fni_ActorCommInteract",
     [](ObjRef actor, int k)
     {
         // The result pointer comes first in this call and the object chosen by k stands before
         // the actor, the reverse of what most rows here do.
         std::int32_t out = 0;
         Combat_Manager::fni_ActorCommInteract(&out, Other(actor, k), actor, HostileInt(k));
     }},
    {"Enemies_FightManager::fn_RegisterActor", FightActorRow<Enemies_FightManager::fn_RegisterActor>},
    {"Enemies_FightManager::fn_UnregisterActor", FightActorRow<Enemies_FightManager::fn_UnregisterActor>},
    {"Enemies_FightManager::fni_IsFull", ManagerAskRow<Enemies_FightManager::fni_IsFull>},
    {"Enemies_FightManager::fn_Actor_SetParamA", FightValueRow<Enemies_FightManager::fn_Actor_SetParamA>},
    {"Enemies_FightManager::fn_Actor_SetParamB", FightPairRow<Enemies_FightManager::fn_Actor_SetParamB>},
    {"Enemies_FightManager::fn_Actor_SetModeBits", FightValueRow<Enemies_FightManager::fn_Actor_SetModeBits>},
    {"Enemies_FightManager::fn_Actor_SetFlags", FightValueRow<Enemies_FightManager::fn_Actor_SetFlags>},
    {"Enemies_FightManager::fn_Actor_ClearFlags", FightValueRow<Enemies_FightManager::fn_Actor_ClearFlags>},
    {"Enemies_FightManager::fni_Actor_TestFlags",
     [](ObjRef actor, int k)
     {
         // A flag test needs an object and a number besides the result, one argument more than
         // FightAskRow passes.
         std::int32_t out = 0;
         Enemies_FightManager::fni_Actor_TestFlags(actor, &out, Other(actor, k), HostileInt(k));
     }},
    {"Enemies_FightManager::fn_Actor_SetTarget", FightPairRow<Enemies_FightManager::fn_Actor_SetTarget>},
    {"Enemies_FightManager::fn_Actor_ReleaseTarget", FightPairRow<Enemies_FightManager::fn_Actor_ReleaseTarget>},
    {"Enemies_FightManager::fni_Target_HasAttackers",
     [](ObjRef actor, int k)
     {
         // The two objects are always chosen differently, so the question is never put with the
         // same choice for both.
         std::int32_t out = 0;
         Enemies_FightManager::fni_Target_HasAttackers(actor, &out, Other(actor, k), Other(actor, k + 1),
                                                       HostileInt(k));
     }},
    {"Enemies_FightManager::fni_Target_HasCrowManagerAttacker",
     [](ObjRef actor, int k)
     {
         // Number and object are in the opposite order to fni_Actor_TestFlags, so the two bodies
         // cannot be swapped.
         std::int32_t out = 0;
         Enemies_FightManager::fni_Target_HasCrowManagerAttacker(actor, &out, HostileInt(k), Other(actor, k));
     }},
    {"Enemies_FightManager::fn_Actor_Request", FightPairRow<Enemies_FightManager::fn_Actor_Request>},
    {"Enemies_FightManager::fn_Actor_AttackDone", FightValueRow<Enemies_FightManager::fn_Actor_AttackDone>},
    {"Enemies_FightManager::fni_Actor_GetRequestCount",
     FightAskRow<Enemies_FightManager::fni_Actor_GetRequestCount>},
    {"Enemies_FightManager::fn_Actor_ClearRequestCount",
     FightValueRow<Enemies_FightManager::fn_Actor_ClearRequestCount>},
    {"Enemies_FightManager::fni_Actor_IsAttackTimerZero",
     FightAskRow<Enemies_FightManager::fni_Actor_IsAttackTimerZero>},
    {"Enemies_FightManager::fn_Timer_Set",
     [](ObjRef actor, int k) { Enemies_FightManager::fn_Timer_Set(actor, HostileInt(k), HostileFloat(k)); }},
    {"Enemies_FightManager::fn_Timer_SetRandom",
     [](ObjRef actor, int k)
     { Enemies_FightManager::fn_Timer_SetRandom(actor, HostileInt(k), HostileFloat(k), HostileFloat(k + 1)); }},
    {"Enemies_FightManager::fn_Timer_Disable", FightTimerRow<Enemies_FightManager::fn_Timer_Disable>},
    {"Enemies_FightManager::fni_Timer_IsRunning",
     [](ObjRef actor, int k)
     {
         // The timer is named by a number alone, without an object, so neither ManagerAskRow nor
         // FightAskRow fits.
         std::int32_t out = 0;
         Enemies_FightManager::fni_Timer_IsRunning(actor, &out, HostileInt(k));
     }},
    {"Enemies_FightManager::fni_IsIdle", ManagerAskRow<Enemies_FightManager::fni_IsIdle>},
    {"Enemies_FightManager::fn_ResetSharedDelay", ManagerRow<Enemies_FightManager::fn_ResetSharedDelay>},
    {"Enemies_FightManager::fn_FreeZone_Insert",
     [](ObjRef actor, int k)
     {
         // The widest call of the table: two objects, two numbers, two vectors and four floats,
         // all derived from k. Each kind counts up from k on its own, so the floats reach k + 3
         // while the others stop at k + 1.
         Enemies_FightManager::fn_FreeZone_Insert(actor, Other(actor, k), Other(actor, k + 1), HostileInt(k),
                                                  HostileInt(k + 1), surface_rows::HostileVector(k), HostileFloat(k),
                                                  surface_rows::HostileVector(k + 1), HostileFloat(k + 1), HostileFloat(k + 2),
                                                  HostileFloat(k + 3));
     }},
    {"Enemies_FightManager::fni_FreeZone_Find", surface_rows::AskIndex<std::int32_t, Enemies_FightManager::fni_FreeZone_Find>},
    {"Enemies_FightManager::fni_FreeZone_IsIn",
     [](ObjRef actor, int k)
     {
         // The two numbers use k and k + 1, so the zone index and the last argument are requested
         // separately.
         std::int32_t out = 0;
         Enemies_FightManager::fni_FreeZone_IsIn(actor, &out, HostileInt(k), Other(actor, k), HostileFloat(k),
                                                 HostileInt(k + 1));
     }},
    {"Enemies_FightManager::fn_FreeZone_Clear", surface_rows::AtIndex<Enemies_FightManager::fn_FreeZone_Clear>},
    {"Enemies_FightManager::fn_FreeZone_Reset", surface_rows::AtIndex<Enemies_FightManager::fn_FreeZone_Reset>},
    {"Enemies_FightManager::fn_FreeZone_Copy",
     [](ObjRef actor, int k) { Enemies_FightManager::fn_FreeZone_Copy(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"Enemies_FightManager::fni_FreeZone_GetId", surface_rows::AskIndex<std::int32_t, Enemies_FightManager::fni_FreeZone_GetId>},
    {"Enemies_FightManager::fno_FreeZone_GetSource", surface_rows::AskIndex<ObjRef, Enemies_FightManager::fno_FreeZone_GetSource>},
    {"Enemies_FightManager::fnf_FreeZone_GetLeaveTime",
     surface_rows::AskIndex<float, Enemies_FightManager::fnf_FreeZone_GetLeaveTime>},
    {"Enemies_FightManager::fnv_FreeZone_GetStart",
     surface_rows::AskIndex<MATH_Vector, Enemies_FightManager::fnv_FreeZone_GetStart>},
    {"Enemies_FightManager::fn_FreeZone_SetStart",
     [](ObjRef actor, int k) { Enemies_FightManager::fn_FreeZone_SetStart(actor, HostileInt(k), surface_rows::HostileVector(k)); }},
    {"Enemies_FightManager::fn_FreeZone_SetLifetime",
     [](ObjRef actor, int k)
     { Enemies_FightManager::fn_FreeZone_SetLifetime(actor, HostileInt(k), HostileFloat(k)); }},
    {"Enemies_FightManager::fnv_FreeZone_GetClosestPoint",
     [](ObjRef actor, int k)
     {
         // The zone index and the point asked about are both built from k; the closest point is
         // written to the local and dropped.
         MATH_Vector out{};
         Enemies_FightManager::fnv_FreeZone_GetClosestPoint(actor, &out, HostileInt(k), surface_rows::HostileVector(k));
     }},
    {"Enemies_FightManager::fnv_FreeZone_GetBorderPoint",
     [](ObjRef actor, int k)
     {
         MATH_Vector out{};
         // The fourth argument stays 0 for each k, so this row calls the function with that one
         // value only. The two vectors come from k and k + 1.
         Enemies_FightManager::fnv_FreeZone_GetBorderPoint(actor, &out, HostileInt(k), 0, surface_rows::HostileVector(k),
                                                           surface_rows::HostileVector(k + 1));
     }},
    {"Enemies_FightManager::fn_FreeZones_Update", ManagerRow<Enemies_FightManager::fn_FreeZones_Update>},
    {"GameInterfaceManager::fn_Deactivated", ManagerRow<GameInterfaceManager::fn_Deactivated>},
    {"GameInterfaceManager::fn_Activated", ManagerRow<GameInterfaceManager::fn_Activated>},
};
} // namespace

// The rows are private to this source, so callers get at them through this function alone. It runs
// none of them; the calls happen when a caller invokes a row with an actor and a k.
Surface SurfaceTable()
{
    // The array is constant and has static storage, so the returned surface may refer to it for as
    // long as the program runs.
    return kSurfaceRows;
}

} // namespace scripts::coordination
