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

void fn_Setup_Offline(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Setup_Offline", actor, {});
}
void fn_Action_Change(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a, std::int32_t b)
{
    Talvan::LogStandIn("Sivrena::fn_Action_Change", actor,
                       {static_cast<double>(action), static_cast<double>(transition), static_cast<double>(a),
                        static_cast<double>(b)});
}
void fn_Behaviour_Switch(ObjRef actor, AI_Function* function)
{
    Talvan::LogStandIn("Sivrena::fn_Behaviour_Switch", actor, {static_cast<double>(ADDR32_FromPtr(function))});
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
void fn_AnimFrequency_SetTarget(ObjRef actor, std::int32_t on, float factor)
{
    Talvan::LogStandIn("Sivrena::fn_AnimFrequency_SetTarget", actor, {static_cast<double>(on), factor});
}
void fn_Setup_Pelvis(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Setup_Pelvis", actor, {});
}
void fn_Player_Float_Clear(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Player_Float_Clear", actor, {});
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
void fn_Reaction_Slide_Set(ObjRef actor, std::int32_t on, std::int32_t type, const MATH_Vector& direction,
                           float strength, float speedA, float speedB, float limit)
{
    Talvan::LogStandIn("Sivrena::fn_Reaction_Slide_Set", actor,
                       {static_cast<double>(on), static_cast<double>(type), direction.x, direction.y, strength,
                        speedA, speedB, limit});
}
void fn_Reaction_Slide_Start(ObjRef actor, std::int32_t on, std::int32_t type, float strength, float speedA,
                             float speedB)
{
    Talvan::LogStandIn("Sivrena::fn_Reaction_Slide_Start", actor,
                       {static_cast<double>(on), static_cast<double>(type), strength, speedA, speedB});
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
void fn_Hurt_MarkHits(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Hurt_MarkHits", actor, {});
}
void fnb_ActorComm_Ask(ObjRef actor, std::int32_t* out, ObjRef receiver, std::int32_t category,
                       std::int32_t question, std::int32_t parameter)
{
    Talvan::LogStandIn("Sivrena::fnb_ActorComm_Ask", actor,
                       {Word(receiver), static_cast<double>(category), static_cast<double>(question),
                        static_cast<double>(parameter)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Sivrena::fnb_ActorComm_Ask"));
}
void fn_ActorComm_Build(ObjRef actor, AI_Message* request, std::int32_t id, std::int32_t parameter1,
                        std::int32_t parameter2)
{
    Talvan::LogStandIn("Sivrena::fn_ActorComm_Build", actor,
                       {static_cast<double>(id), static_cast<double>(parameter1), static_cast<double>(parameter2)});
    *request = AI_Message{};
    request->id = id;
    request->i1 = parameter1;
    request->i2 = parameter2;
}
void fn_Player_Float_Update(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Player_Float_Update", actor, {});
}
void fn_Gravity_Restore(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Gravity_Restore", actor, {});
}
void fn_ActionHistory_Push(ObjRef actor, std::int32_t action, std::int32_t force)
{
    Talvan::LogStandIn("Sivrena::fn_ActionHistory_Push", actor,
                       {static_cast<double>(action), static_cast<double>(force)});
}
void fn_FX_Flash_Update(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_FX_Flash_Update", actor, {});
}
void fn_Reaction_EndWhenActionDone(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Reaction_EndWhenActionDone", actor, {});
}
void fn_Push_Update(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Push_Update", actor, {});
}
void fn_Reaction_Slide_Stop(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Reaction_Slide_Stop", actor, {});
}
void fn_LookAt_Update(ObjRef actor, std::int32_t index, ObjRef channel, float yawMin, float yawMax, float pitchDown,
                      float pitchUp)
{
    Talvan::LogStandIn("Sivrena::fn_LookAt_Update", actor,
                       {static_cast<double>(index), Word(channel), yawMin, yawMax, pitchDown, pitchUp});
}
void fn_SlowMotion_Update(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_SlowMotion_Update", actor, {});
}
void fn_AnimFrequency_Update(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_AnimFrequency_Update", actor, {});
}
void fn_SlowMotion_HitReaction(ObjRef actor, float speed)
{
    Talvan::LogStandIn("Sivrena::fn_SlowMotion_HitReaction", actor, {speed});
}
void fn_Weapon_AttachToHand(ObjRef actor, ObjRef object)
{
    Talvan::LogStandIn("Sivrena::fn_Weapon_AttachToHand", actor, {Word(object)});
}
void fn_Player_Float_Set(ObjRef actor, std::int32_t index, std::int32_t key, float from, float to, float time)
{
    Talvan::LogStandIn("Sivrena::fn_Player_Float_Set", actor,
                       {static_cast<double>(index), static_cast<double>(key), from, to, time});
}
void fn_ActorComm_NotifyCamera(ObjRef actor, std::int32_t interaction, std::int32_t parameter)
{
    Talvan::LogStandIn("Sivrena::fn_ActorComm_NotifyCamera", actor,
                       {static_cast<double>(interaction), static_cast<double>(parameter)});
}
void fni_Contact_Check(ObjRef actor, std::int32_t* out)
{
    Talvan::LogStandIn("Sivrena::fni_Contact_Check", actor, {});
    *out = 0;
}
void fn_SlowMotion_PresetEnter(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_SlowMotion_PresetEnter", actor, {});
}
void fn_SlowMotion_HitBoost(ObjRef actor, float boost)
{
    Talvan::LogStandIn("Sivrena::fn_SlowMotion_HitBoost", actor, {boost});
}
void fn_Hurt_CountHitTaken(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Hurt_CountHitTaken", actor, {});
}
void fn_Weapon_Take(ObjRef actor, ObjRef sender, std::int32_t direction, std::int32_t flag)
{
    Talvan::LogStandIn("Sivrena::fn_Weapon_Take", actor,
                       {Word(sender), static_cast<double>(direction), static_cast<double>(flag)});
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
void fnm_Interact_Accept(ObjRef actor, AI_Message* reply, const AI_Message& request)
{
    Talvan::LogStandIn("Sivrena::fnm_Interact_Accept", actor, {static_cast<double>(request.i1)});
    *reply = AI_Message{};
}
void fni_InteractiveObject_GetApproachAction(ObjRef actor, std::int32_t* out)
{
    Talvan::LogStandIn("Sivrena::fni_InteractiveObject_GetApproachAction", actor, {});
    *out = -1;
}
void fn_AnimFrequency_Reset(ObjRef actor, std::int32_t applyNow)
{
    Talvan::LogStandIn("Sivrena::fn_AnimFrequency_Reset", actor, {static_cast<double>(applyNow)});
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
void fni_GetTargetFilter(ObjRef actor, std::int32_t* out)
{
    Talvan::LogStandIn("Sivrena::fni_GetTargetFilter", actor, {});
    *out = 0;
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

} // namespace scripts::Sivrena
