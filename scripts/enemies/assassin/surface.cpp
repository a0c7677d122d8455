/*
 * Lists the Assassin procedures by name, each with a small caller of one common shape: it takes an
 * actor and an index k. The caller makes the remaining arguments from k through the shared
 * helpers, calls the procedure and drops whatever it answers. Procedures with a common argument
 * list use a ready template such as Plain, AtIndex or Ask, and the others have a lambda of their
 * own. SurfaceTable hands out the whole list.
 */
#include "scripts/enemies/assassin/surface.h"

#include "engine/ai/aimessages.h"
#include "scripts/enemies/assassin/assassin_actions.h"
#include "scripts/enemies/assassin/assassin_answers.h"
#include "scripts/enemies/assassin/assassin_bodypart.h"
#include "scripts/enemies/assassin/assassin_comm.h"
#include "scripts/enemies/assassin/assassin_death.h"
#include "scripts/enemies/assassin/assassin_links.h"
#include "scripts/enemies/assassin/assassin_membership.h"
#include "scripts/enemies/assassin/assassin_messages.h"
#include "scripts/enemies/assassin/assassin_setup.h"
#include "scripts/enemies/assassin/assassin_tracks.h"
#include "scripts/enemies/assassin/assassin_wall.h"
#include "scripts/enemies/coordination/surface_rows.h"

namespace scripts::assassin
{
namespace
{
using namespace scripts::coordination::surface_rows;

// The name is a plain string that the compiler does not check against the function beside it, so a
// renamed procedure needs both changed. The lambdas capture nothing: what varies from call to call
// must come from the actor and k.
constexpr SurfaceRow kSurfaceRows[] = {
    {"Assassin::fnm_ActorComm",
     [](ObjRef a, int k)
     {
         // The request is a named local because this procedure takes it by address; the State and
         // Queries rows below pass theirs directly.
         AI_Message request = HostileRequest(a, k);
         AI_Message answer{};
         Assassin::fnm_ActorComm(a, &answer, &request);
     }},
    {"Assassin::fnm_ActorComm_Interact",
     [](ObjRef a, int k)
     {
         AI_Message request = HostileRequest(a, k);
         // Starts zeroed, so the procedure never meets leftover values in the answer.
         AI_Message answer{};
         Assassin::fnm_ActorComm_Interact(a, &answer, &request);
     }},
    {"Assassin::fnm_ActorComm_State",
     [](ObjRef a, int k)
     {
         // The answer lives only for this call, so the procedure must not keep its address.
         AI_Message answer{};
         Assassin::fnm_ActorComm_State(a, &answer, HostileRequest(a, k));
     }},
    {"Assassin::fnm_ActorComm_Queries",
     [](ObjRef a, int k)
     {
         AI_Message answer{};
         Assassin::fnm_ActorComm_Queries(a, &answer, HostileRequest(a, k));
     }},
    {"Assassin::fnv_GetHeadPos",
     [](ObjRef a, int)
     {
         // This procedure needs nothing but the actor, so the index is left unnamed and unused.
         MATH_Vector out{};
         Assassin::fnv_GetHeadPos(a, &out);
     }},
    {"Assassin::fn_Camera_Notify",
     [](ObjRef a, int k) { Assassin::fn_Camera_Notify(a, HostileInt(k), HostileInt(k + 1)); }},
    {"Assassin::fn_Dialog_RandomPlay", AtIndex<Assassin::fn_Dialog_RandomPlay>},
    {"Assassin::fn_CombatManager_JoinWithTarget", Plain<Assassin::fn_CombatManager_JoinWithTarget>},
    {"Assassin::fnv_GetBodyPartPosition", AskOf<MATH_Vector, Assassin::fnv_GetBodyPartPosition>},
    {"Assassin::fni_SelectByGroundNormal",
     [](ObjRef a, int k)
     {
         // The two numbers come from neighbouring indices, so k = 4 draws on 4 and 5 and they need
         // not be equal.
         std::int32_t out = 0;
         Assassin::fni_SelectByGroundNormal(a, &out, HostileInt(k), HostileInt(k + 1));
     }},
    {"Assassin::fn_Behaviour_Resume", Plain<Assassin::fn_Behaviour_Resume>},
    {"Assassin::fn_Fight_Engage", Plain<Assassin::fn_Fight_Engage>},
    {"Assassin::fn_ActorInfo_ToggleAttack", AtIndex<Assassin::fn_ActorInfo_ToggleAttack>},
    {"Assassin::fni_WallSearch", Ask<Assassin::fni_WallSearch>},
    {"Assassin::fn_WallZone_Orient",
     [](ObjRef a, int k) { Assassin::fn_WallZone_Orient(a, Other(a, k), Other(a, k + 1)); }},
    {"Assassin::fni_Target_IsBelow", Ask<Assassin::fni_Target_IsBelow>},
    {"Assassin::fni_Target_CanBeJumped", Ask<Assassin::fni_Target_CanBeJumped>},
    {"Assassin::fn_Flags_Apply", Plain<Assassin::fn_Flags_Apply>},
    {"Assassin::fn_Life_Toggle", Plain<Assassin::fn_Life_Toggle>},
    {"Assassin::fn_Managers_Leave", Plain<Assassin::fn_Managers_Leave>},
    {"Assassin::fn_Weapon_Destroy", AtIndex<Assassin::fn_Weapon_Destroy>},
    {"Assassin::fnm_Hurt",
     [](ObjRef a, int k)
     {
         // Gives the procedure somewhere to write its result, which is then dropped.
         std::int32_t out = 0;
         Assassin::fnm_Hurt(a, &out, HostileRequest(a, k));
     }},
    {"Assassin::fn_Die", Plain<Assassin::fn_Die>},
    {"Assassin::fnm_Life", Answer<Assassin::fnm_Life>},
    {"Assassin::fnm_AnimEvent", Answer<Assassin::fnm_AnimEvent>},
    {"Assassin::fn_Target_Update", Plain<Assassin::fn_Target_Update>},
    {"Assassin::fn_Strike", AtIndex<Assassin::fn_Strike>},
    {"Assassin::fn_Setup_Spawner", WithObject<Assassin::fn_Setup_Spawner>},
    {"Assassin::fn_Setup_Weapon", WithObject<Assassin::fn_Setup_Weapon>},
    {"Assassin::fn_Setup_Location", WithObject<Assassin::fn_Setup_Location>},
    {"Assassin::fn_Setup_Flags", AtIndex<Assassin::fn_Setup_Flags>},
    {"Assassin::fn_Setup_AlliedType", AtIndex<Assassin::fn_Setup_AlliedType>},
    {"Assassin::fn_Reference_Add", WithObject<Assassin::fn_Reference_Add>},
    {"Assassin::fn_Reference_Remove", WithObject<Assassin::fn_Reference_Remove>},
    {"Assassin::fni_GetActorInfo", AskIndex<std::int32_t, Assassin::fni_GetActorInfo>},
    {"Assassin::fn_Spawner_NotifyLife", Plain<Assassin::fn_Spawner_NotifyLife>},
    {"Assassin::fn_Spawner_NotifyDestroy", Plain<Assassin::fn_Spawner_NotifyDestroy>},
    {"Assassin::fn_Dialog_EndSpeech", Plain<Assassin::fn_Dialog_EndSpeech>},
    {"Assassin::fnf_RandomDueTime",
     [](ObjRef a, int k)
     {
         // The delay is drawn from k, so the procedure has to cope with whatever float the helper
         // gives for that index.
         float out = 0.0f;
         Assassin::fnf_RandomDueTime(a, &out, HostileFloat(k));
     }},
};
} // namespace

// The list has static storage, so it outlives each call that asks for it.
Surface SurfaceTable()
{
    return kSurfaceRows;
}

} // namespace scripts::assassin
