/*
 * Lists the Pouncer's procedures by name, each with a caller that takes only an object reference
 * and an index. That gives procedures of very different signatures one common form, so code that
 * walks the table can call each row in the same way. Shared wrappers cover the frequent
 * signatures, and small lambdas cover the rest by drawing the further arguments from the index
 * through the Hostile helpers. SurfaceTable hands out the rows.
 */
#include "scripts/enemies/pouncer/surface.h"

#include "scripts/enemies/coordination/surface_rows.h"
#include "scripts/enemies/pouncer/pouncer_actions.h"
#include "scripts/enemies/pouncer/pouncer_answers.h"
#include "scripts/enemies/pouncer/pouncer_arrival.h"
#include "scripts/enemies/pouncer/pouncer_attacks.h"
#include "scripts/enemies/pouncer/pouncer_bodypart.h"
#include "scripts/enemies/pouncer/pouncer_comm.h"
#include "scripts/enemies/pouncer/pouncer_death.h"
#include "scripts/enemies/pouncer/pouncer_fight.h"
#include "scripts/enemies/pouncer/pouncer_frame.h"
#include "scripts/enemies/pouncer/pouncer_grid.h"
#include "scripts/enemies/pouncer/pouncer_hurt.h"
#include "scripts/enemies/pouncer/pouncer_links.h"
#include "scripts/enemies/pouncer/pouncer_membership.h"
#include "scripts/enemies/pouncer/pouncer_messages.h"
#include "scripts/enemies/pouncer/pouncer_removal.h"
#include "scripts/enemies/pouncer/pouncer_setup.h"
#include "scripts/enemies/pouncer/pouncer_status.h"
#include "scripts/enemies/pouncer/pouncer_tracks.h"

namespace scripts::pouncer
{
namespace
{
using namespace scripts::coordination::surface_rows;

// The wrapper has to fit the signature: Plain for a procedure that takes the actor alone, AtIndex
// for one with a further integer, WithObject for one with a second reference, and AskOf for one
// that writes a result of the given type through a pointer. The name is a separate string that the
// compiler does not compare with the function, so a rename has to change both. Where a lambda
// needs several values it takes neighbouring indexes, as fn_Camera_Notify does with k and k + 1,
// so that one index fixes the whole set of arguments.
constexpr SurfaceRow kSurfaceRows[] = {
    {"Pouncer::fn_Camera_Notify",
     [](ObjRef a, int k) { Pouncer::fn_Camera_Notify(a, HostileInt(k), HostileInt(k + 1)); }},
    {"Pouncer::fn_Dialog_RandomPlay", AtIndex<Pouncer::fn_Dialog_RandomPlay>},
    {"Pouncer::fn_CombatManager_JoinWithTarget", Plain<Pouncer::fn_CombatManager_JoinWithTarget>},
    {"Pouncer::fnv_GetBodyPartPosition", AskOf<MATH_Vector, Pouncer::fnv_GetBodyPartPosition>},
    {"Pouncer::fnv_GetAimPoint", AskOf<MATH_Vector, Pouncer::fnv_GetAimPoint>},
    {"Pouncer::fn_Behaviour_Resume", Plain<Pouncer::fn_Behaviour_Resume>},
    {"Pouncer::fnm_ActorComm_State", Answer<Pouncer::fnm_ActorComm_State>},
    {"Pouncer::fni_ActorComm_Query", Question<Pouncer::fni_ActorComm_Query>},
    {"Pouncer::fn_Fight_AttackDone", AtIndex<Pouncer::fn_Fight_AttackDone>},
    {"Pouncer::fn_Spawner_NotifyLife", Plain<Pouncer::fn_Spawner_NotifyLife>},
    {"Pouncer::fn_Spawner_NotifyDestroy", Plain<Pouncer::fn_Spawner_NotifyDestroy>},
    {"Pouncer::fn_Dialog_EndSpeech", Plain<Pouncer::fn_Dialog_EndSpeech>},
    {"Pouncer::fnf_RandomDueTime",
     [](ObjRef a, int k)
     {
         // The procedure writes its result through a pointer, so it needs a place to write to. The
         // local starts at 0 and is dropped afterwards, as the row passes no result on.
         float out = 0.0f;
         Pouncer::fnf_RandomDueTime(a, &out, HostileFloat(k));
     }},
    {"Pouncer::fn_ActorInfo_ToggleAttack", AtIndex<Pouncer::fn_ActorInfo_ToggleAttack>},
    {"Pouncer::fno_GetWeapon", AskOf<ObjRef, Pouncer::fno_GetWeapon>},
    {"Pouncer::fn_Setup_Spawner", WithObject<Pouncer::fn_Setup_Spawner>},
    {"Pouncer::fn_Setup_Weapon", WithObject<Pouncer::fn_Setup_Weapon>},
    {"Pouncer::fn_Sense", Plain<Pouncer::fn_Sense>},
    {"Pouncer::fn_Grid_Occupy", Plain<Pouncer::fn_Grid_Occupy>},
    {"Pouncer::fn_SetMode", AtIndex<Pouncer::fn_SetMode>},
    {"Pouncer::fn_RestoreHP", Plain<Pouncer::fn_RestoreHP>},
    {"Pouncer::fnm_Life", Answer<Pouncer::fnm_Life>},
    {"Pouncer::fn_Life_PlayLinkedAction", Plain<Pouncer::fn_Life_PlayLinkedAction>},
    {"Pouncer::fn_HoldOff_Check", Plain<Pouncer::fn_HoldOff_Check>},
    {"Pouncer::fn_Managers_Leave", Plain<Pouncer::fn_Managers_Leave>},
    {"Pouncer::fn_Setup_Location", WithObject<Pouncer::fn_Setup_Location>},
    {"Pouncer::fn_Setup_Flags", AtIndex<Pouncer::fn_Setup_Flags>},
    {"Pouncer::fn_Setup_AlliedType", AtIndex<Pouncer::fn_Setup_AlliedType>},
    {"Pouncer::fn_Reference_Add", WithObject<Pouncer::fn_Reference_Add>},
    {"Pouncer::fn_Reference_Remove", WithObject<Pouncer::fn_Reference_Remove>},
    {"Pouncer::fni_GetActorInfo", AskIndex<std::int32_t, Pouncer::fni_GetActorInfo>},
    {"Pouncer::fni_ActorInfo_CanPerformAttack", Ask<Pouncer::fni_ActorInfo_CanPerformAttack>},
    {"Pouncer::fni_ActorInfo_CanAttack", Ask<Pouncer::fni_ActorInfo_CanAttack>},
    {"Pouncer::fno_ActorInteraction_GiveWeapon", AskOf<ObjRef, Pouncer::fno_ActorInteraction_GiveWeapon>},
    {"Pouncer::fnm_ActorComm_Queries", Answer<Pouncer::fnm_ActorComm_Queries>},
    {"Pouncer::fnm_ActorComm_Interact", Converse<Pouncer::fnm_ActorComm_Interact>},
    {"Pouncer::fn_RandomizeAnimSpeed", Plain<Pouncer::fn_RandomizeAnimSpeed>},
    {"Pouncer::fni_Grid_FindFreeLine",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // This point goes in by address and so needs a named local, while the second vector can
         // be passed as a temporary.
         MATH_Vector point = HostileVector(k);
         // One index feeds four inputs: with k at 5 the point comes from 5, the other vector from
         // 6 and the two integers from 7 and 8.
         Pouncer::fni_Grid_FindFreeLine(a, &out, &point, HostileVector(k + 1), HostileInt(k + 2), HostileInt(k + 3));
     }},
    {"Pouncer::fni_FindArrivalCell", Ask<Pouncer::fni_FindArrivalCell>},
    {"Pouncer::fn_Destination_Reserve", Plain<Pouncer::fn_Destination_Reserve>},
    {"Pouncer::fni_IsOffScreen",
     [](ObjRef a, int k)
     {
         // Starts at 0, so it has a defined value even if the procedure writes nothing.
         std::int32_t out = 0;
         // The vector is the only input besides the actor, so k is used once and without an
         // offset.
         Pouncer::fni_IsOffScreen(a, &out, HostileVector(k));
     }},
    {"Pouncer::fn_Arrival_Announce", Plain<Pouncer::fn_Arrival_Announce>},
    {"Pouncer::fn_FightManager_Update", Plain<Pouncer::fn_FightManager_Update>},
    {"Pouncer::fn_ChooseMove", Plain<Pouncer::fn_ChooseMove>},
    {"Pouncer::fni_CheckDodge", AskIndex<std::int32_t, Pouncer::fni_CheckDodge>},
    {"Pouncer::fni_TryDodge", Ask<Pouncer::fni_TryDodge>},
    {"Pouncer::fn_Attack_HitZone", WithObject<Pouncer::fn_Attack_HitZone>},
    {"Pouncer::fn_Attack_Ram", Plain<Pouncer::fn_Attack_Ram>},
    {"Pouncer::fn_Attack_HitTarget", AtIndex<Pouncer::fn_Attack_HitTarget>},
    {"Pouncer::fn_TryCling", Plain<Pouncer::fn_TryCling>},
    {"Pouncer::fnm_AnimEvent", Answer<Pouncer::fnm_AnimEvent>},
    {"Pouncer::fnm_Hurt",
     [](ObjRef a, int k)
     {
         // The answer is taken in a plain integer, so this row has its own lambda where
         // fnm_AnimEvent and fnm_Life use the Answer wrapper.
         std::int32_t out = 0;
         // The request is built from the actor as well as the index, unlike the values in the
         // other lambdas, which depend on the index alone.
         Pouncer::fnm_Hurt(a, &out, HostileRequest(a, k));
     }},
    {"Pouncer::fn_TakeDamage", [](ObjRef a, int k) { Pouncer::fn_TakeDamage(a, HostileFloat(k), HostileInt(k + 1)); }},
    {"Pouncer::fn_Die", AtIndex<Pouncer::fn_Die>},
    {"Pouncer::fn_Kill", Plain<Pouncer::fn_Kill>},
    {"Pouncer::fn_FightManager_SetHurtMode", Plain<Pouncer::fn_FightManager_SetHurtMode>},
    {"Pouncer::fn_Remains_Play", AtIndex<Pouncer::fn_Remains_Play>},
    {"Pouncer::fn_Pieces_Show", AtIndex<Pouncer::fn_Pieces_Show>},
    {"Pouncer::fn_Doubles_Destroy", Plain<Pouncer::fn_Doubles_Destroy>},
    {"Pouncer::fn_Flags_Apply", Plain<Pouncer::fn_Flags_Apply>},
    {"Pouncer::fn_Life_Toggle", Plain<Pouncer::fn_Life_Toggle>},
};
} // namespace

Surface SurfaceTable()
{
    // The array is constant and has static storage, so the rows stay valid for as long as a caller
    // walks them.
    return kSurfaceRows;
}

} // namespace scripts::pouncer
