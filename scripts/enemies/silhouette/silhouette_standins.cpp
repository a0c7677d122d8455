// stand-in: see silhouette_standins.h.
#include "scripts/enemies/silhouette/silhouette_standins.h"

#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Silhouette
{
namespace
{
// Values travel as doubles in a braced list. An int32 variable in braces would be a narrowing
// conversion the compiler rejects, so callers cast integers and handles first. A float widens
// without loss and needs no cast.
void Log(const char* name, ObjRef actor, std::initializer_list<double> values = {})
{
    Talvan::LogStandIn(name, actor, values);
}
} // namespace

void fn_Gravity_Disable(ObjRef actor)
{
    Log("Silhouette::fn_Gravity_Disable", actor);
}
// bhv_Update calls this on each run, so a recording test gets one entry per frame from it.
void fn_Gravity_Restore(ObjRef actor)
{
    Log("Silhouette::fn_Gravity_Restore", actor);
}
void fn_Weapon_AttachToHand(ObjRef actor, ObjRef weapon)
{
    Log("Silhouette::fn_Weapon_AttachToHand", actor, {static_cast<double>(weapon)});
}
void fn_Attack_ClearHits(ObjRef actor)
{
    Log("Silhouette::fn_Attack_ClearHits", actor);
}
// Writes through out unconditionally, so the caller must pass a real address.
// fn_Gravity_SetIfChanged asks with key 4, and an answer of 0 there skips the removal of the held
// float.
void fnb_Player_Float_Exists(ObjRef actor, std::int32_t* out, std::int32_t key)
{
    Log("Silhouette::fnb_Player_Float_Exists", actor, {double(key)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Silhouette::fnb_Player_Float_Exists"));
}
void fn_SlowMotion_Update(ObjRef actor)
{
    Log("Silhouette::fn_SlowMotion_Update", actor);
}
void fn_FX_Flash_Update(ObjRef actor)
{
    Log("Silhouette::fn_FX_Flash_Update", actor);
}
// bhv_Update reaches this only while the actor is not killed and its state lies outside 160 to
// 180.
void fn_Reactions_Expire(ObjRef actor)
{
    Log("Silhouette::fn_Reactions_Expire", actor);
}
// fn_Navigation_UpdateRequest calls this before it tests its delay, so entries appear even on
// frames where no path search is possible.
void fn_Navigation_CheckBlocked(ObjRef actor)
{
    Log("Silhouette::fn_Navigation_CheckBlocked", actor);
}
// Logged by fn_Reaction_Slide_Update on the frame the slide's strength runs out, provided the
// slide had a direction in x or y.
void fn_Reaction_Slide_Stop(ObjRef actor)
{
    Log("Silhouette::fn_Reaction_Slide_Stop", actor);
}

void fn_FX_Element_SetState(ObjRef actor, std::int32_t slot, std::int32_t state)
{
    Log("Silhouette::fn_FX_Element_SetState", actor, {double(slot), double(state)});
}
void fn_Template_SpawnAtActor(ObjRef actor)
{
    Log("Silhouette::fn_Template_SpawnAtActor", actor);
}
void fn_FX_Blood_Toggle(ObjRef actor, std::int32_t x, std::int32_t y)
{
    Log("Silhouette::fn_FX_Blood_Toggle", actor, {double(x), double(y)});
}
// Takes the sender as the held object and answers 1 unless a test sets another answer.
void fnb_ActorComm_InteractCheck(ObjRef actor, std::int32_t* out, const AI_Message& request)
{
    Log("Silhouette::fnb_ActorComm_InteractCheck", actor, {static_cast<double>(request.sender)});
    Procedure frame(actor, kModel);
    // The sender is stored before the answer is fetched, so mo_Held changes even when a test makes
    // the answer 0.
    Set(frame.instance(), mo_Held, request.sender);
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Silhouette::fnb_ActorComm_InteractCheck", 1.0));
}
// Does real work and logs nothing, unlike the other procedures here; a test sees its effect by
// reading mo_Spawner.
void fn_Setup_Actor_Spawner(ObjRef actor, ObjRef spawner)
{
    Procedure frame(actor, kModel);
    // Testing for kNoObject lets a later call without a spawner pass through without wiping the
    // one already stored.
    if (spawner != kNoObject)
    {
        Set(frame.instance(), mo_Spawner, spawner);
    }
}
void fn_Actions_Merge(ObjRef actor)
{
    Log("Silhouette::fn_Actions_Merge", actor);
}
// Answers 1 (the link has ended) unless a test sets another answer.
void fnb_Cinematic_IsLinkEnded(ObjRef actor, std::int32_t* out)
{
    Log("Silhouette::fnb_Cinematic_IsLinkEnded", actor);
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Silhouette::fnb_Cinematic_IsLinkEnded", 1.0));
}
void fn_SlowMotion_PresetEnter(ObjRef actor)
{
    Log("Silhouette::fn_SlowMotion_PresetEnter", actor);
}
void fn_SlowMotion_HitBoost(ObjRef actor, float amount)
{
    Log("Silhouette::fn_SlowMotion_HitBoost", actor, {amount});
}
void fn_SlowMotion_HitReaction(ObjRef actor, float amount)
{
    Log("Silhouette::fn_SlowMotion_HitReaction", actor, {amount});
}
void fn_FX_WoundLevel_Update(ObjRef actor)
{
    Log("Silhouette::fn_FX_WoundLevel_Update", actor);
}
void fn_Guard_Update(ObjRef actor, std::int32_t value)
{
    Log("Silhouette::fn_Guard_Update", actor, {double(value)});
}
// Writes an empty vector without consulting StandInAnswer, so a test cannot choose another
// direction through the answers.
void fnv_GetAimVector(ObjRef actor, MATH_Vector* out)
{
    Log("Silhouette::fnv_GetAimVector", actor);
    *out = {};
}
void fn_FX_HitImpact(ObjRef actor, ObjRef weapon)
{
    Log("Silhouette::fn_FX_HitImpact", actor, {static_cast<double>(weapon)});
}

} // namespace scripts::Silhouette
