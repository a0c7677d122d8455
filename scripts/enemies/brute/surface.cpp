/*
 * Lists procedures of the Brute scripts by name, each behind a callable of one signature (actor,
 * k), so that a caller can run any of them without knowing its parameters. A row builds the
 * arguments from k: numbers through HostileInt and HostileFloat, references through R, listed
 * actors through Listed, whole messages through HostileHit. Answers go into locals that are then
 * dropped, so a row makes the call and judges nothing. The rows share no variable here; what
 * carries over from one call to the next lies in the actor and behind the procedures.
 */
#include "scripts/enemies/brute/surface.h"

#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/enemies/brute/clothing_skirt.h"
#include "scripts/enemies/brute/crowmaster_robe.h"
#include "scripts/enemies/brute/enemies_attackbeam.h"
#include "scripts/enemies/brute/enemies_attackwave.h"
#include "scripts/enemies/brute/enemies_damagecolumn.h"
#include "scripts/enemies/brute/enemies_fxburst.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/brute/enemies_fxtrail.h"
#include "scripts/enemies/brute/enemies_holder.h"
#include "scripts/enemies/brute/enemies_projectile.h"
#include "scripts/enemies/common/common.h"

namespace scripts::brute
{
namespace
{
// A named function with the same signature as the lambdas below, so the table takes it directly.
// One value fills all three components of all four vectors, so every vector argument is equal and
// lies on the diagonal.
void Emit(ObjRef actor, int k)
{
    const float f = HostileFloat(k);
    const MATH_Vector v{f, f, f};
    Enemies_FXBurst::fn_Emit(actor, v, v, v, v);
}

// The listed actor is the manager itself or the main actor; the type comes from data.
ObjRef Listed(ObjRef actor, int k)
{
    // An odd k gives the actor and an even one kMainActor; a negative odd k leaves -1, which still
    // counts as true. Rows that ask with k and k + 1 therefore pass one of each, in an order that
    // swaps with k.
    return k % 2 ? actor : kMainActor;
}

// Takes three neighbouring values, so the components can differ from one another. Vectors made
// from k and k + 1 overlap in two of them: k = 3 uses the values 3, 4, 5 and k = 4 uses 4, 5, 6.
MATH_Vector HostileVector(int k)
{
    return {HostileFloat(k), HostileFloat(k + 1), HostileFloat(k + 2)};
}

// References only ever hold 0, a slot, the resolver's miss or an object: the actor stands for the last.
ObjRef R(ObjRef actor, int k)
{
    // The order matters, since k picks by place: 0 gives kNoObject, 3 gives kNotLoaded, 4 the
    // actor, and 5 starts again at kNoObject. The array is built on each call because the actor is
    // known only then.
    const ObjRef references[] = {kNoObject, kMainActor, kSecondSlot, kNotLoaded, actor};
    // The remainder is taken of an unsigned value, so the index stays within 0 to 4 for a negative
    // k too: -1 becomes 4294967295, which leaves 0.
    return references[static_cast<unsigned>(k) % std::size(references)];
}

// A hit as any sender may send one.
AI_Message HostileHit(ObjRef actor, int k)
{
    // The braces give the fields that are not set below a defined start, so a receiver that reads
    // them does not meet leftover memory.
    AI_Message m{};
    m.id = HostileInt(k);
    m.i1 = HostileInt(k + 1);
    m.i2 = HostileInt(k + 2);
    m.f1 = HostileFloat(k + 3);
    // The vector uses up k + 4 to k + 6, which is why the sender goes on at k + 7. A field added
    // between them has to keep the later offsets clear of its own.
    m.vec1 = HostileVector(k + 4);
    // Sender and object take neighbouring places in R's list, so they never come from the same
    // place. With k = 0 they are kSecondSlot (7 leaves 2) and kNotLoaded (8 leaves 3); with k = 2
    // they are the actor and kNoObject.
    m.sender = R(actor, k + 7);
    m.object = R(actor, k + 8);
    return m;
}

// The name is plain text that nothing here compares with the call beside it, so a renamed
// procedure needs both changed. The lambdas capture nothing: whatever a call needs must come from
// the actor and k. Where the int has no name, the call does not depend on k, and repeating it
// differs only by the state the actor is in.
constexpr SurfaceRow kRows[] = {
    {"Enemies_FXBurst::fn_Emit", Emit},
    {"Enemies_FXBurst::fn_EmitAt", [](ObjRef actor, int k) { Enemies_FXBurst::fn_EmitAt(actor, R(actor, k)); }},
    {"Enemies_AttackBeam::fn_HitList_Clear", [](ObjRef actor, int) { Enemies_AttackBeam::fn_HitList_Clear(actor); }},
    {"Enemies_AttackBeam::fn_TimeFactor_Propagate",
     [](ObjRef actor, int) { Enemies_AttackBeam::fn_TimeFactor_Propagate(actor); }},
    {"Enemies_AttackBeam::fn_Attack_CollectHits",
     [](ObjRef actor, int) { Enemies_AttackBeam::fn_Attack_CollectHits(actor); }},
    {"Enemies_AttackBeam::fn_Attack_SendHit",
     [](ObjRef actor, int k)
     {
         // One integer fills all seven integer parameters, so they change together and never in
         // combination. The two vectors still differ, being built from k and k + 1.
         const std::int32_t i = HostileInt(k);
         Enemies_AttackBeam::fn_Attack_SendHit(actor, R(actor, k), i, i, i, i, i, i, i, HostileFloat(k),
                                               HostileVector(k), HostileVector(k + 1), HostileFloat(k + 1));
     }},
    {"Enemies_AttackWave::fn_Attack_CollectHits",
     [](ObjRef actor, int k) { Enemies_AttackWave::fn_Attack_CollectHits(actor, HostileFloat(k)); }},
    {"Enemies_AttackWave::fn_RayCheck",
     [](ObjRef actor, int k)
     {
         // The procedure answers through a pointer, so the row has to own a variable for it; it
         // starts at 0 and is not read afterwards. The other rows with an out variable work the
         // same way.
         std::int32_t out = 0;
         Enemies_AttackWave::fn_RayCheck(actor, &out, R(actor, k));
     }},
    {"Enemies_AttackWave::fn_Attack_SendHit",
     [](ObjRef actor, int k)
     {
         const std::int32_t i = HostileInt(k);
         Enemies_AttackWave::fn_Attack_SendHit(actor, R(actor, k), i, i, i, i, i, i, HostileFloat(k),
                                               HostileVector(k), HostileVector(k + 1), HostileFloat(k + 1));
     }},
    {"Enemies_Projectile::fn_SetReferrer",
     [](ObjRef actor, int k) { Enemies_Projectile::fn_SetReferrer(actor, R(actor, k)); }},
    {"Enemies_Projectile::fn_Referrer_Forget",
     [](ObjRef actor, int k) { Enemies_Projectile::fn_Referrer_Forget(actor, R(actor, k)); }},
    {"Enemies_Projectile::fn_Reference_Remove",
     [](ObjRef actor, int k) { Enemies_Projectile::fn_Reference_Remove(actor, R(actor, k)); }},
    {"Enemies_Projectile::fn_Trail_Remove", [](ObjRef actor, int) { Enemies_Projectile::fn_Trail_Remove(actor); }},
    {"Enemies_Projectile::fn_Attack_SendHit",
     [](ObjRef actor, int k)
     {
         // Eight integers here and no vectors, unlike the beam's and the wave's hits, so this call
         // cannot be copied from theirs.
         const std::int32_t i = HostileInt(k);
         Enemies_Projectile::fn_Attack_SendHit(actor, R(actor, k), i, i, i, i, i, i, i, i, HostileFloat(k));
     }},
    {"Enemies_DamageColumn::fn_Attack_SendHit",
     [](ObjRef actor, int k) { Enemies_DamageColumn::fn_Attack_SendHit(actor, R(actor, k)); }},
    {"Enemies_FXTrail::fn_Attach",
     [](ObjRef actor, int k)
     {
         // The two references are neighbours in R's list: k = 3 passes kNotLoaded and the actor, k
         // = 4 the actor and kNoObject.
         Enemies_FXTrail::fn_Attach(actor, R(actor, k), R(actor, k + 1), HostileVector(k), HostileFloat(k));
     }},
    {"Enemies_FXTrail::fn_Detach", [](ObjRef actor, int) { Enemies_FXTrail::fn_Detach(actor); }},
    {"Enemies_FXTrail::fn_Referrer_Release",
     [](ObjRef actor, int) { Enemies_FXTrail::fn_Referrer_Release(actor); }},
    {"Enemies_FXTrail::fn_ReleaseFrom",
     [](ObjRef actor, int k) { Enemies_FXTrail::fn_ReleaseFrom(actor, R(actor, k)); }},
    {"Enemies_FXCarrier::fn_Attach",
     [](ObjRef actor, int k)
     {
         // The last two integers come from k and k + 1, so they can differ, unlike the repeated
         // integer of the hit rows.
         Enemies_FXCarrier::fn_Attach(actor, R(actor, k), R(actor, k + 1), HostileVector(k), HostileFloat(k),
                                      HostileInt(k), HostileInt(k + 1));
     }},
    {"Enemies_FXCarrier::fn_Detach", [](ObjRef actor, int) { Enemies_FXCarrier::fn_Detach(actor); }},
    {"Enemies_FXCarrier::fn_Reference_Remove",
     [](ObjRef actor, int k) { Enemies_FXCarrier::fn_Reference_Remove(actor, R(actor, k)); }},
    {"Enemies_FXCarrier::fn_Release", [](ObjRef actor, int) { Enemies_FXCarrier::fn_Release(actor); }},
    {"CrowMaster_Robe::fn_State_Set",
     [](ObjRef actor, int k) { CrowMaster_Robe::fn_State_Set(actor, HostileInt(k)); }},
    {"CrowMaster_Robe::fn_Setup_Online", [](ObjRef actor, int) { CrowMaster_Robe::fn_Setup_Online(actor); }},
    {"CrowMaster_Robe::fn_Setup_Offline", [](ObjRef actor, int) { CrowMaster_Robe::fn_Setup_Offline(actor); }},
    {"CrowMaster_Robe::fn_Create", [](ObjRef actor, int) { CrowMaster_Robe::fn_Create(actor); }},
    {"CrowMaster_Robe::fn_Destroy", [](ObjRef actor, int) { CrowMaster_Robe::fn_Destroy(actor); }},
    {"CrowMaster_Robe::fn_SoftBody_Enable", [](ObjRef actor, int) { CrowMaster_Robe::fn_SoftBody_Enable(actor); }},
    {"CrowMaster_Robe::fn_SoftBody_Disable",
     [](ObjRef actor, int) { CrowMaster_Robe::fn_SoftBody_Disable(actor); }},
    {"CrowMaster_Robe::fn_Clothing_Release",
     [](ObjRef actor, int k) { CrowMaster_Robe::fn_Clothing_Release(actor, R(actor, k)); }},
    {"Clothing_Skirt::fn_Setup", [](ObjRef actor, int k) { Clothing_Skirt::fn_Setup(actor, R(actor, k)); }},
    {"Actor_Manager::fn_AddActor",
     [](ObjRef actor, int k) { Actor_Manager::fn_AddActor(actor, HostileInt(k), Listed(actor, k)); }},
    {"Actor_Manager::fn_RemoveActor",
     [](ObjRef actor, int k) { Actor_Manager::fn_RemoveActor(actor, HostileInt(k), Listed(actor, k)); }},
    {"Actor_Manager::fn_GetActiveCount",
     [](ObjRef actor, int k)
     {
         std::int32_t count = 0;
         Actor_Manager::fn_GetActiveCount(actor, &count, HostileInt(k));
     }},
    {"Actor_Manager::fno_GetActiveActor",
     [](ObjRef actor, int k) { Actor_Manager::fno_GetActiveActor(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"Actor_Manager::fn_Repulse_At",
     [](ObjRef actor, int k)
     {
         // A single value feeds the position and the loose floats, with the fourth of those five
         // negated, so that one argument has the opposite sign to its neighbours.
         const float f = HostileFloat(k);
         Actor_Manager::fn_Repulse_At(actor, Listed(actor, k), MATH_Vector{f, f, f}, f, f, f, -f, f);
     }},
    {"Actor_Manager::fn_QueryAroundPosition",
     [](ObjRef actor, int k)
     {
         const float f = HostileFloat(k);
         AI_Message query{};
         // The query's id is the same integer that is passed as the type below, so the two always
         // agree in this row.
         query.id = HostileInt(k);
         ObjRef out = kNoObject;
         // The last two flags come from different divisors so that they do not move together: k =
         // 0 to 3 gives 0 and 1, 1 and 0, 0 and 0, 1 and 1, which is every pairing. The two listed
         // actors are always picked by opposite parities.
         Actor_Manager::fn_QueryAroundPosition(actor, &out, HostileInt(k), Listed(actor, k), MATH_Vector{f, f, f},
                                               Listed(actor, k + 1), MATH_Vector{f, 0.0f, f}, f, f, query, k % 2,
                                               k % 3 == 0);
     }},
    {"Actor_Manager::fn_QueryAroundActor",
     [](ObjRef actor, int k)
     {
         const float f = HostileFloat(k);
         AI_Message query{};
         query.id = HostileInt(k);
         ObjRef out = kNoObject;
         // The second actor stays kNoObject and the last flag 0 whatever k is, so this row covers
         // only the calls without them; the row above varies both of its counterparts.
         Actor_Manager::fn_QueryAroundActor(actor, &out, HostileInt(k), Listed(actor, k), kNoObject,
                                            MATH_Vector{f, f, 0.0f}, f, f, query, k % 2, 0);
     }},
    {"Actor_Manager::fn_FindTouchingActor",
     [](ObjRef actor, int k)
     {
         ObjRef out = kNoObject;
         // The flag follows the same parity as the actors: k = 1 passes the actor, then
         // kMainActor, with 1, and k = 2 passes kMainActor, then the actor, with 0.
         Actor_Manager::fn_FindTouchingActor(actor, &out, HostileInt(k), Listed(actor, k), Listed(actor, k + 1),
                                             k % 2);
     }},
    {"Actor_Manager::fn_SendHitToActorsInVolume",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Actor_Manager::fn_SendHitToActorsInVolume(actor, &out, Listed(actor, k), HostileInt(k));
     }},
    {"Actor_Manager::fn_PushActorsInVolume",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // Only the parity of k reaches this call, so there are just two forms of it: kMainActor
         // as the volume for an even k, the actor for an odd one. The kill and trap rows below
         // behave alike.
         Actor_Manager::fn_PushActorsInVolume(actor, &out, Listed(actor, k));
     }},
    {"Actor_Manager::fn_KillActorsInVolume",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Actor_Manager::fn_KillActorsInVolume(actor, &out, Listed(actor, k));
     }},
    {"Actor_Manager::fn_SendTrapHitToActorsInVolume",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Actor_Manager::fn_SendTrapHitToActorsInVolume(actor, &out, Listed(actor, k));
     }},
    {"Actor_Manager::fn_SavedValue_Restore", [](ObjRef actor, int) { Actor_Manager::fn_SavedValue_Restore(actor); }},
    {"Actor_Manager::fn_SavedValue_Store", [](ObjRef actor, int) { Actor_Manager::fn_SavedValue_Store(actor); }},
    {"Brute::fni_MSG_HitActor",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // The whole message comes from HostileHit, so its id is any value the kit gives and need
         // not be that of a hit.
         Brute::fni_MSG_HitActor(actor, &out, HostileHit(actor, k));
     }},
    {"Brute_Foot::fni_MSG_HitActor",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Brute_Foot::fni_MSG_HitActor(actor, &out, HostileHit(actor, k));
     }},
    {"Brute::fn_Grid_RestoreCell", [](ObjRef actor, int) { Brute::fn_Grid_RestoreCell(actor); }},
    {"Brute::fn_Grid_MarkCell", [](ObjRef actor, int) { Brute::fn_Grid_MarkCell(actor); }},
    {"Brute::fni_Navigation_FindFreeDirection",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Brute::fni_Navigation_FindFreeDirection(actor, &out, HostileVector(k));
     }},
    {"Brute::fn_Navigation_ResumeTarget", [](ObjRef actor, int) { Brute::fn_Navigation_ResumeTarget(actor); }},
    {"Brute::fnv_Navigation_WallPush",
     [](ObjRef actor, int k)
     {
         MATH_Vector out{};
         // The vector takes the values k to k + 2 and the float goes on at k + 3, so no value is
         // used twice.
         Brute::fnv_Navigation_WallPush(actor, &out, HostileVector(k), HostileFloat(k + 3));
     }},
    {"Brute::fn_Target_Set", [](ObjRef actor, int k) { Brute::fn_Target_Set(actor, R(actor, k)); }},
    {"Brute::fnv_LeftFoot_GetPosition",
     [](ObjRef actor, int)
     {
         MATH_Vector out{};
         Brute::fnv_LeftFoot_GetPosition(actor, &out);
     }},
    {"Brute::fnv_RightFoot_GetPosition",
     [](ObjRef actor, int)
     {
         MATH_Vector out{};
         Brute::fnv_RightFoot_GetPosition(actor, &out);
     }},
    {"Brute::fn_Setup_OnFootDestroy",
     [](ObjRef actor, int k) { Brute::fn_Setup_OnFootDestroy(actor, HostileInt(k)); }},
    {"Brute_Foot::fn_ActorManager_Remove", [](ObjRef actor, int) { Brute_Foot::fn_ActorManager_Remove(actor); }},
    {"Brute::fnm_ActorComm",
     [](ObjRef actor, int k)
     {
         // The request needs a name of its own because the procedure takes its address, as it does
         // for the answer; a temporary could not be passed that way.
         AI_Message request = HostileHit(actor, k);
         AI_Message answer{};
         Brute::fnm_ActorComm(actor, &answer, &request);
     }},
    {"Brute::fnm_ActorComm_Interact",
     [](ObjRef actor, int k)
     {
         AI_Message request = HostileHit(actor, k);
         AI_Message answer{};
         Brute::fnm_ActorComm_Interact(actor, &answer, &request);
     }},
    {"Brute::fnm_ActorComm_State",
     [](ObjRef actor, int k)
     {
         AI_Message answer{};
         // This procedure takes the message itself and not a pointer, so the temporary can be
         // passed directly; it lives until the call has returned.
         Brute::fnm_ActorComm_State(actor, &answer, HostileHit(actor, k));
     }},
    {"Brute::fnm_ActorComm_Queries",
     [](ObjRef actor, int k)
     {
         AI_Message answer{};
         Brute::fnm_ActorComm_Queries(actor, &answer, HostileHit(actor, k));
     }},
    {"Brute::fnb_FinalBlow_InWindow",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         Brute::fnb_FinalBlow_InWindow(actor, &out);
     }},
    {"Brute::fni_GetFootSide",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         Brute::fni_GetFootSide(actor, &out);
     }},
    {"Brute::fni_GetActorInfo",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Brute::fni_GetActorInfo(actor, &out, HostileInt(k));
     }},
    {"Brute::fn_Reference_Remove", [](ObjRef actor, int k) { Brute::fn_Reference_Remove(actor, R(actor, k)); }},
    {"Brute::fn_Managers_Register",
     [](ObjRef actor, int k) { Brute::fn_Managers_Register(actor, HostileInt(k)); }},
    {"Brute::fn_HeldObjects_Destroy", [](ObjRef actor, int) { Brute::fn_HeldObjects_Destroy(actor); }},
    {"Brute::fno_Attack_FindActorInFront",
     [](ObjRef actor, int)
     {
         // An object answer starts at kNoObject, so it holds a defined reference even if the
         // procedure leaves it unwritten.
         ObjRef out = kNoObject;
         Brute::fno_Attack_FindActorInFront(actor, &out);
     }},
    {"Brute::fnb_Attack_ChooseSpecial",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Brute::fnb_Attack_ChooseSpecial(actor, &out, HostileInt(k));
     }},
    {"Brute::fni_Action_GetBest_ThrowDirection",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Brute::fni_Action_GetBest_ThrowDirection(actor, &out, HostileInt(k));
     }},
    {"Brute_Foot::fnm_ActorComm",
     [](ObjRef actor, int k)
     {
         AI_Message request = HostileHit(actor, k);
         AI_Message answer{};
         Brute_Foot::fnm_ActorComm(actor, &answer, &request);
     }},
    {"Brute_Foot::fni_ActorContext_Validate",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Brute_Foot::fni_ActorContext_Validate(actor, &out, HostileInt(k));
     }},
    {"Brute::fn_Setup_MainTarget", [](ObjRef actor, int k) { Brute::fn_Setup_MainTarget(actor, R(actor, k)); }},
    {"Brute::fn_Setup_AlliedType", [](ObjRef actor, int k) { Brute::fn_Setup_AlliedType(actor, HostileInt(k)); }},
    {"Brute::fn_Setup_Location", [](ObjRef actor, int k) { Brute::fn_Setup_Location(actor, R(actor, k)); }},
    {"Brute::fn_Setup_Spawner", [](ObjRef actor, int k) { Brute::fn_Setup_Spawner(actor, R(actor, k)); }},
    {"Brute::fn_Setup_Weapon", [](ObjRef actor, int k) { Brute::fn_Setup_Weapon(actor, R(actor, k)); }},
    {"Brute::fnv_GetActorInfoVector",
     [](ObjRef actor, int)
     {
         MATH_Vector out{};
         Brute::fnv_GetActorInfoVector(actor, &out);
     }},
    {"Brute::fnv_Head_GetDirection",
     [](ObjRef actor, int)
     {
         MATH_Vector out{};
         Brute::fnv_Head_GetDirection(actor, &out);
     }},
    {"Brute::fnv_Throw_GetDirection",
     [](ObjRef actor, int)
     {
         MATH_Vector out{};
         Brute::fnv_Throw_GetDirection(actor, &out);
     }},
    {"Brute::fno_HotSpot_Get",
     [](ObjRef actor, int k)
     {
         ObjRef out = kNoObject;
         Brute::fno_HotSpot_Get(actor, &out, HostileInt(k));
     }},
    {"Brute_Foot::fni_GetFoot",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         Brute_Foot::fni_GetFoot(actor, &out);
     }},
    {"Brute_Foot::fno_GetOwner",
     [](ObjRef actor, int)
     {
         ObjRef out = kNoObject;
         Brute_Foot::fno_GetOwner(actor, &out);
     }},
    {"common::fnb_Grid_IsPointClear",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // The point is made from k and has no tie to where the actor stands, so the cells tested
         // need not be near it.
         common::fnb_Grid_IsPointClear(actor, &out, HostileVector(k));
     }},
    {"Enemies::fn_Holder_AttachAt", [](ObjRef actor, int k) { Enemies::fn_Holder_AttachAt(actor, R(actor, k)); }},
};
} // namespace

// Hands out the rows above, which have static storage, so a Surface that only refers to them
// outlives the call. It runs none of the procedures.
Surface SurfaceTable()
{
    return kRows;
}

} // namespace scripts::brute
