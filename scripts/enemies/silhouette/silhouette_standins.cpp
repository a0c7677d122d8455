// stand-in: see silhouette_standins.h.
#include "scripts/enemies/silhouette/silhouette_standins.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/player/talvan_calllog.h"

#include <array>

namespace scripts::Silhouette
{
namespace
{
void Log(const char* name, ObjRef actor, std::initializer_list<double> values = {})
{
    Talvan::LogStandIn(name, actor, values);
}
} // namespace

void fn_ActionHistory_Push(ObjRef actor, std::int32_t action, std::int32_t force)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    std::array<std::int32_t, kHistoryEntries> history{};
    for (std::uint32_t i = 0; i < kHistoryEntries; ++i)
    {
        history[i] = GetAt(self, mai_ActionHistory, i);
    }
    if (common::fn_Action_Remember(history, action, force))
    {
        for (std::uint32_t i = 0; i < kHistoryEntries; ++i)
        {
            SetAt(self, mai_ActionHistory, i, history[i]);
        }
    }
}

void fn_Action_Set(ObjRef actor, std::int32_t action, std::int32_t transition)
{
    Procedure frame(actor, kModel);
    common::TransitionRules rules;
    rules.recordsTransition = false;
    common::fn_Action_Transition(actor, frame.object(), action, transition, rules, fn_ActionHistory_Push);
}

void fn_Action_Change(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t keepState,
                      std::int32_t switchBehaviour)
{
    Procedure frame(actor, kModel);
    if (!frame.instance())
    {
        return;
    }
    fn_Action_OnLeave(actor, AI_Act_GetAction(frame.object()), keepState, switchBehaviour);
    fn_Action_Set(actor, action, transition);
    // The reset action is a request of its own, not a restart: its sign stays.
    fn_Action_OnEnter(actor, action == kResetAction ? action : action & 0x7FFFFFFF, keepState, switchBehaviour);
}

void fn_Behaviour_Switch(ObjRef actor, AI_Function* function)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || AI_Flow_IsTrackFunction(2, function) != 0)
    {
        return;
    }
    Set(self, mfn_Bhv_Previous, ADDR32_FromPtr(AI_Flow_GetTrackFunction(2)));
    AI_Flow_SwitchTrack(2, function);
    fn_Behaviour_OnSwitch(actor, function);
}

void fn_SetActorMode(ObjRef actor, std::int32_t mode)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t old = Get(self, mi_ActorMode);
    if (!self || mode == old)
    {
        return;
    }
    switch (mode)
    {
    case kModeOnline:
        fn_Setup_Online(actor);
        break;
    case kModeOffline:
        fn_Setup_Offline(actor);
        break;
    case kModeFighting:
        fn_Setup_Reactivate(actor);
        break;
    case kModeRemoved:
        if (old != kModeOffline)
        {
            fn_Setup_Offline(actor);
        }
        fn_Setup_Release(actor);
        break;
    default:
        break;
    }
    Set(self, mi_ActorMode, mode);
    Set(self, mi_ActorModeCopy, mode);
}

void fn_Hurt_CheckHP(ObjRef actor)
{
    Log("Silhouette::fn_Hurt_CheckHP", actor);
}
void fn_Setup_Pelvis(ObjRef actor)
{
    Log("Silhouette::fn_Setup_Pelvis", actor);
}
void fn_ExtraVisualChannels_RandomHide(ObjRef actor)
{
    Log("Silhouette::fn_ExtraVisualChannels_RandomHide", actor);
}
void fn_Shape_Mdf46_Toggle(ObjRef actor, ObjRef object, std::int32_t a, std::int32_t b)
{
    Log("Silhouette::fn_Shape_Mdf46_Toggle", actor, {static_cast<double>(object), double(a), double(b)});
}
void fn_Gravity_Disable(ObjRef actor)
{
    Log("Silhouette::fn_Gravity_Disable", actor);
}
void fn_Gravity_Restore(ObjRef actor)
{
    Log("Silhouette::fn_Gravity_Restore", actor);
}
void fn_Spawner_ReleaseReference(ObjRef actor)
{
    Log("Silhouette::fn_Spawner_ReleaseReference", actor);
}
void fn_Dialog_RandomPlay(ObjRef actor, std::int32_t set)
{
    Log("Silhouette::fn_Dialog_RandomPlay", actor, {double(set)});
}
void fn_Weapon_AttachToHand(ObjRef actor, ObjRef weapon)
{
    Log("Silhouette::fn_Weapon_AttachToHand", actor, {static_cast<double>(weapon)});
}
void fn_LookAt_Update(ObjRef actor)
{
    Log("Silhouette::fn_LookAt_Update", actor);
}
void fn_Attack_ClearHits(ObjRef actor)
{
    Log("Silhouette::fn_Attack_ClearHits", actor);
}
void fn_Player_Float_Update(ObjRef actor)
{
    Log("Silhouette::fn_Player_Float_Update", actor);
}
void fn_Player_Float_Set(ObjRef actor, std::int32_t key, std::int32_t step, float from, float to, float time)
{
    Log("Silhouette::fn_Player_Float_Set", actor, {double(key), double(step), from, to, time});
}
void fnb_Player_Float_Exists(ObjRef actor, std::int32_t* out, std::int32_t key)
{
    Log("Silhouette::fnb_Player_Float_Exists", actor, {double(key)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Silhouette::fnb_Player_Float_Exists"));
}
void fn_Player_Float_Remove(ObjRef actor, std::int32_t key)
{
    Log("Silhouette::fn_Player_Float_Remove", actor, {double(key)});
}
void fn_SlowMotion_Update(ObjRef actor)
{
    Log("Silhouette::fn_SlowMotion_Update", actor);
}
void fn_FX_Flash_Update(ObjRef actor)
{
    Log("Silhouette::fn_FX_Flash_Update", actor);
}
void fn_AnimSync_Step(ObjRef actor, ObjRef location)
{
    Log("Silhouette::fn_AnimSync_Step", actor, {static_cast<double>(location)});
}
void fn_AnimFrequency_Update(ObjRef actor)
{
    Log("Silhouette::fn_AnimFrequency_Update", actor);
}
void fn_Reaction_EndWhenActionDone(ObjRef actor)
{
    Log("Silhouette::fn_Reaction_EndWhenActionDone", actor);
}
void fn_Reactions_Expire(ObjRef actor)
{
    Log("Silhouette::fn_Reactions_Expire", actor);
}
void fn_Navigation_CheckBlocked(ObjRef actor)
{
    Log("Silhouette::fn_Navigation_CheckBlocked", actor);
}
void fn_Reaction_Slide_Stop(ObjRef actor)
{
    Log("Silhouette::fn_Reaction_Slide_Stop", actor);
}

void fni_GetTargetFilter(ObjRef actor, std::int32_t* out)
{
    Log("Silhouette::fni_GetTargetFilter", actor);
    *out = 0;
}
void fnb_ActorComm_Ask(ObjRef actor, std::int32_t* out, ObjRef receiver, std::int32_t category, std::int32_t question,
                       std::int32_t parameter)
{
    Log("Silhouette::fnb_ActorComm_Ask", actor,
        {static_cast<double>(receiver), double(category), double(question), double(parameter)});
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Silhouette::fnb_ActorComm_Ask"));
}
void fn_AnimSync_Setup(ObjRef actor, ObjRef location, std::int32_t on)
{
    Log("Silhouette::fn_AnimSync_Setup", actor, {static_cast<double>(location), double(on)});
}
void fn_FX_Element_SetState(ObjRef actor, std::int32_t slot, std::int32_t state)
{
    Log("Silhouette::fn_FX_Element_SetState", actor, {double(slot), double(state)});
}
void fn_Reaction_Slide_Start(ObjRef actor, std::int32_t kind, std::int32_t type, float strength, float rise,
                             float fall)
{
    Log("Silhouette::fn_Reaction_Slide_Start", actor, {double(kind), double(type), strength, rise, fall});
}
void fn_Fall_Start(ObjRef actor, std::int32_t flag)
{
    Log("Silhouette::fn_Fall_Start", actor, {double(flag)});
}
void fn_Template_SpawnAtActor(ObjRef actor)
{
    Log("Silhouette::fn_Template_SpawnAtActor", actor);
}
void fn_AnimFrequency_Reset(ObjRef actor, std::int32_t flag)
{
    Log("Silhouette::fn_AnimFrequency_Reset", actor, {double(flag)});
}
void fn_ShapeChannels_Hide(ObjRef actor, ObjRef object, ObjRef owner)
{
    Log("Silhouette::fn_ShapeChannels_Hide", actor, {static_cast<double>(object), static_cast<double>(owner)});
}
void fn_Visual_ShareChannels(ObjRef actor, ObjRef object, ObjRef body)
{
    Log("Silhouette::fn_Visual_ShareChannels", actor, {static_cast<double>(object), static_cast<double>(body)});
}
void fn_ShapeSelection_Apply(ObjRef actor, std::int32_t selection, ObjRef object)
{
    Log("Silhouette::fn_ShapeSelection_Apply", actor, {double(selection), static_cast<double>(object)});
}
void fn_ActorComm_NotifyCamera(ObjRef actor, std::int32_t interaction, std::int32_t parameter)
{
    Log("Silhouette::fn_ActorComm_NotifyCamera", actor, {double(interaction), double(parameter)});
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
    Set(frame.instance(), mo_Held, request.sender);
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("Silhouette::fnb_ActorComm_InteractCheck", 1.0));
}
void fnm_Interact_Accept(ObjRef actor, AI_Message* reply, const AI_Message& request)
{
    Log("Silhouette::fnm_Interact_Accept", actor, {static_cast<double>(request.sender)});
    reply->id = static_cast<std::int32_t>(Talvan::StandInAnswer("Silhouette::fnm_Interact_Accept"));
}
void fn_Setup_Actor_Spawner(ObjRef actor, ObjRef spawner)
{
    Procedure frame(actor, kModel);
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
void fn_Weapon_Take(ObjRef actor, ObjRef attacker, std::int32_t direction, std::int32_t flag)
{
    Log("Silhouette::fn_Weapon_Take", actor, {static_cast<double>(attacker), double(direction), double(flag)});
}
void fn_FX_WoundLevel_Update(ObjRef actor)
{
    Log("Silhouette::fn_FX_WoundLevel_Update", actor);
}
void fn_Guard_Update(ObjRef actor, std::int32_t value)
{
    Log("Silhouette::fn_Guard_Update", actor, {double(value)});
}
void fn_Hurt_CountHitTaken(ObjRef actor)
{
    Log("Silhouette::fn_Hurt_CountHitTaken", actor);
}
void fn_Death_Start(ObjRef actor)
{
    Log("Silhouette::fn_Death_Start", actor);
}
void fnf_Hurt_BackHitDamage(ObjRef actor, float* out, ObjRef attacker, float damage)
{
    Log("Silhouette::fnf_Hurt_BackHitDamage", actor, {static_cast<double>(attacker), damage});
    *out = damage;
}
void fn_Reaction_Slide_Set(ObjRef actor, std::int32_t kind, std::int32_t type, const MATH_Vector& direction,
                           float strength, float rise, float fall)
{
    Log("Silhouette::fn_Reaction_Slide_Set", actor,
        {double(kind), double(type), direction.x, direction.y, direction.z, strength, rise, fall});
}
void fnv_GetAimVector(ObjRef actor, MATH_Vector* out)
{
    Log("Silhouette::fnv_GetAimVector", actor);
    *out = {};
}

} // namespace scripts::Silhouette
