#include "scripts/enemies/assassin/surface.h"

#include "engine/ai/aimessages.h"
#include "scripts/enemies/assassin/assassin.h"
#include "scripts/enemies/assassin/assassin_actions.h"
#include "scripts/enemies/assassin/assassin_answers.h"
#include "scripts/enemies/assassin/assassin_bodypart.h"
#include "scripts/enemies/assassin/assassin_comm.h"
#include "scripts/enemies/assassin/assassin_links.h"
#include "scripts/enemies/assassin/assassin_membership.h"
#include "scripts/enemies/assassin/assassin_messages.h"
#include "scripts/enemies/coordination/surface_rows.h"

namespace scripts::assassin
{
namespace
{
using namespace scripts::coordination::surface_rows;

constexpr SurfaceRow kRows[] = {
    {"Assassin::fnm_ActorComm",
     [](ObjRef a, int k)
     {
         AI_Message request = HostileRequest(a, k);
         AI_Message answer{};
         Assassin::fnm_ActorComm(a, &answer, &request);
     }},
    {"Assassin::fnm_ActorComm_Interact",
     [](ObjRef a, int k)
     {
         AI_Message request = HostileRequest(a, k);
         AI_Message answer{};
         Assassin::fnm_ActorComm_Interact(a, &answer, &request);
     }},
    {"Assassin::fnm_ActorComm_State",
     [](ObjRef a, int k)
     {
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
         std::int32_t out = 0;
         Assassin::fni_SelectByGroundNormal(a, &out, HostileInt(k), HostileInt(k + 1));
     }},
    {"Assassin::fn_Behaviour_Resume", Plain<Assassin::fn_Behaviour_Resume>},
    {"Assassin::fn_Fight_Engage", Plain<Assassin::fn_Fight_Engage>},
    {"Assassin::fn_Spawner_NotifyLife", Plain<Assassin::fn_Spawner_NotifyLife>},
    {"Assassin::fn_Spawner_NotifyDestroy", Plain<Assassin::fn_Spawner_NotifyDestroy>},
    {"Assassin::fn_Dialog_EndSpeech", Plain<Assassin::fn_Dialog_EndSpeech>},
    {"Assassin::fnf_RandomDueTime",
     [](ObjRef a, int k)
     {
         float out = 0.0f;
         Assassin::fnf_RandomDueTime(a, &out, HostileFloat(k));
     }},
};
} // namespace

Surface SurfaceTable()
{
    return kRows;
}

} // namespace scripts::assassin
