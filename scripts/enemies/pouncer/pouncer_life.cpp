/*
 * Handles the Pouncer's life messages and the small state changes other procedures call on. A link
 * message stores an action and its source object, and a later play message copies that action over
 * and starts it, so the link has to come first. Setting the mode, refilling the hit points and
 * varying the animation speed stand apart from that path.
 */
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "scripts/enemies/pouncer/pouncer_actions.h"
#include "scripts/enemies/pouncer/pouncer_flags.h"
#include "scripts/enemies/pouncer/pouncer_tracks.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Pouncer
{
namespace
{
constexpr std::int32_t kLifeLink = 9;
constexpr std::int32_t kLifePlayLinked = 10;
constexpr std::int32_t kLifeResume = 3;
constexpr int kBehaviourTrack = 2;
constexpr std::uint32_t kActionUnforced = 0x80000000u;
} // namespace

void fnm_Life(ObjRef pouncer, AI_Message* answer, const AI_Message& message)
{
    AI_Msg_Reset(answer);
    switch (message.i1)
    {
    case kLifeLink:
        fnm_Life_Link(pouncer, message);
        break;
    case kLifePlayLinked:
        fn_Life_PlayLinkedAction(pouncer);
        break;
    case kLifeResume:
        fn_Behaviour_Resume(pouncer);
        break;
    default:
        break;
    }
}

void fnm_Life_Link(ObjRef pouncer, const AI_Message& message)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Only remembered here; fn_Life_PlayLinkedAction reads both values when its own message
    // arrives.
    Set(self, mi_LinkAction, message.i2);
    Set(self, mo_LinkSource, message.object);
    AI_Flow_StopTrack(kBehaviourTrack);
}

void fn_Life_PlayLinkedAction(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* actor = frame.object();
    if (!self)
    {
        return;
    }
    Set(self, mi_Flags, Get(self, mi_Flags) & ~kFlagHidden);
    const std::int32_t action = Get(self, mi_LinkAction);
    // Copied before the action is set, so that the source's version is the one started. If the
    // source does not resolve, the actor plays the action under its own number.
    if (OBJ_GameObject* source = ObjectOf(Get(self, mo_LinkSource)))
    {
        AI_Act_CopyActionsFrom(actor, source, action, action);
    }
    AI_Act_SetAction(actor, action);
}

void fn_SetMode(ObjRef pouncer, std::int32_t mode)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_Mode, mode);
    // The stored mode stays plain, so comparisons such as 46 to 53 work, while the action number
    // carries the top bit: mode 31 is sent as 0x8000001F.
    AI_Act_SetAction(frame.object(), static_cast<std::int32_t>(static_cast<std::uint32_t>(mode) | kActionUnforced));
}

void fn_RestoreHP(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mi_HP, Get(self, mi_MaxHP));
}

void fn_RandomizeAnimSpeed(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    OBJ_GameObject* actor = frame.object();
    if (!frame.instance())
    {
        return;
    }
    // Scales the current speed, so repeated calls add up: from 1.0, two calls can reach 1.69.
    AI_Ani_SetSpeed(actor, 0, AI_Ani_GetSpeed(actor, 0) * AI_Rand_Float(1.0f, 1.3f));
}

} // namespace scripts::Pouncer
