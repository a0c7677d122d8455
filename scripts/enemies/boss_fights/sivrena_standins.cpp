// stand-in: see sivrena_standins.h.
#include "scripts/enemies/boss_fights/sivrena_standins.h"

#include "engine/ai/aimessages.h"
#include "platform/addr32.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Sivrena
{
namespace
{
double Word(ObjRef r)
{
    return static_cast<double>(r);
}
} // namespace

void fnb_Navigation_BlockedAhead(ObjRef actor, std::int32_t* out, std::int32_t which)
{
    Talvan::LogStandIn("Sivrena::fnb_Navigation_BlockedAhead", actor, {static_cast<double>(which)});
    *out = 0;
}

void fn_Attachment_Create(ObjRef actor, std::int32_t slot, std::int32_t channel, ObjRef templ)
{
    Talvan::LogStandIn("Sivrena::fn_Attachment_Create", actor,
                       {static_cast<double>(slot), static_cast<double>(channel), Word(templ)});
}
void fn_Attachment_Release(ObjRef actor, std::int32_t slot, std::int32_t destroy)
{
    Talvan::LogStandIn("Sivrena::fn_Attachment_Release", actor,
                       {static_cast<double>(slot), static_cast<double>(destroy)});
}
void fn_Hold_Attach(ObjRef actor, ObjRef held)
{
    Talvan::LogStandIn("Sivrena::fn_Hold_Attach", actor, {Word(held)});
}
void fn_Weapon_Drop(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Weapon_Drop", actor, {});
}
void fn_Attack_ClearHits(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Attack_ClearHits", actor, {});
}
void fn_Gravity_Disable(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Gravity_Disable", actor, {});
}
void fnm_Cinematic_Start(ObjRef actor, const AI_Message& message)
{
    Talvan::LogStandIn("Sivrena::fnm_Cinematic_Start", actor, {static_cast<double>(message.id)});
}
void fn_Cinematic_End(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Cinematic_End", actor, {});
}
void fn_FX_Element_SetState(ObjRef actor, std::int32_t slot, std::int32_t state)
{
    Talvan::LogStandIn("Sivrena::fn_FX_Element_SetState", actor,
                       {static_cast<double>(slot), static_cast<double>(state)});
}
void fn_FX_Flash_Start(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_FX_Flash_Start", actor, {});
}
void fn_Alert_SetA(ObjRef actor, const MATH_Vector& point)
{
    Talvan::LogStandIn("Sivrena::fn_Alert_SetA", actor, {point.x, point.y, point.z});
}
void fn_Alert_SetB(ObjRef actor, const MATH_Vector& point)
{
    Talvan::LogStandIn("Sivrena::fn_Alert_SetB", actor, {point.x, point.y, point.z});
}
void fnb_Cinematic_IsLinkEnded(ObjRef actor, std::int32_t* out)
{
    Talvan::LogStandIn("Sivrena::fnb_Cinematic_IsLinkEnded", actor, {});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Sivrena::fnb_Cinematic_IsLinkEnded", 1));
}
void fn_Actions_Merge(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Actions_Merge", actor, {});
}
void fn_SlowMotion_Rescale(ObjRef actor, std::int32_t first, float speed)
{
    Talvan::LogStandIn("Sivrena::fn_SlowMotion_Rescale", actor, {static_cast<double>(first), speed});
}
void fn_Gravity_Restore(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Gravity_Restore", actor, {});
}
void fn_FX_Flash_Update(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_FX_Flash_Update", actor, {});
}
void fn_Reaction_Slide_Stop(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Reaction_Slide_Stop", actor, {});
}
void fn_SlowMotion_Update(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_SlowMotion_Update", actor, {});
}
void fn_SlowMotion_HitReaction(ObjRef actor, float speed)
{
    Talvan::LogStandIn("Sivrena::fn_SlowMotion_HitReaction", actor, {speed});
}
void fn_Weapon_AttachToHand(ObjRef actor, ObjRef object)
{
    Talvan::LogStandIn("Sivrena::fn_Weapon_AttachToHand", actor, {Word(object)});
}
void fn_SlowMotion_PresetEnter(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_SlowMotion_PresetEnter", actor, {});
}
void fn_SlowMotion_HitBoost(ObjRef actor, float boost)
{
    Talvan::LogStandIn("Sivrena::fn_SlowMotion_HitBoost", actor, {boost});
}
void fn_FX_WoundLevel_Update(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_FX_WoundLevel_Update", actor, {});
}
void fno_FindTarget(ObjRef actor, ObjRef* out)
{
    Talvan::LogStandIn("Sivrena::fno_FindTarget", actor, {});
    *out = kNoObject;
}
void fnb_ActorComm_InteractCheck(ObjRef actor, std::int32_t* out, const AI_Message& request)
{
    Talvan::LogStandIn("Sivrena::fnb_ActorComm_InteractCheck", actor, {static_cast<double>(request.id)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Sivrena::fnb_ActorComm_InteractCheck", 1));
}
void fn_Clear1100(ObjRef actor, std::int32_t index)
{
    Talvan::LogStandIn("Sivrena::fn_Clear1100", actor, {static_cast<double>(index)});
}
void fnv_GetAimVector(ObjRef actor, MATH_Vector* out)
{
    Talvan::LogStandIn("Sivrena::fnv_GetAimVector", actor, {});
    *out = MATH_Vector{};
}
void fn_Navigation_GRID_WALL_Process(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Navigation_GRID_WALL_Process", actor, {});
}
void fn_Move_TowardsTarget(ObjRef actor, std::int32_t* moved, float step, std::int32_t byFrame, std::int32_t a,
                           std::int32_t b)
{
    Talvan::LogStandIn("Sivrena::fn_Move_TowardsTarget", actor,
                       {step, static_cast<double>(byFrame), static_cast<double>(a), static_cast<double>(b)});
    *moved = static_cast<std::int32_t>(Talvan::StandInAnswer("Sivrena::fn_Move_TowardsTarget"));
}
void fnb_Slot_MoveWanted(ObjRef actor, std::int32_t* out)
{
    Talvan::LogStandIn("Sivrena::fnb_Slot_MoveWanted", actor, {});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Sivrena::fnb_Slot_MoveWanted"));
}
void fni_Slot_MoveAction(ObjRef actor, std::int32_t* out)
{
    Talvan::LogStandIn("Sivrena::fni_Slot_MoveAction", actor, {});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Sivrena::fni_Slot_MoveAction", -1));
}
void fn_Navigation_UpdateRequest(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Navigation_UpdateRequest", actor, {});
}
void fn_Orientation_Update(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Orientation_Update", actor, {});
}

void fn_Spawned_Attach(ObjRef actor, ObjRef object)
{
    Talvan::LogStandIn("Sivrena::fn_Spawned_Attach", actor, {static_cast<double>(object)});
}

void fnb_Action_InRangeA(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Talvan::LogStandIn("Sivrena::fnb_Action_InRangeA", actor, {static_cast<double>(action)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Sivrena::fnb_Action_InRangeA"));
}

} // namespace scripts::Sivrena
