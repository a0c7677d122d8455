// The Disciple's small fight questions: which class an action belongs to, whether a move may be cut short,
// whether the target lies behind, whether a request runs, and what another actor answers.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/enemies/pursuer/morvek_message.h"
#include "scripts/kit/procedure.h"

namespace scripts::Disciple
{
namespace
{
// Without an object this is false and no ended test is made, so the running tests below answer 0
// for an actor that has none.
bool Running(const Procedure& frame)
{
    return frame.object() && AI_Act_IsActionEnded(frame.object()) == 0;
}

void Answer(std::int32_t* out, bool yes)
{
    *out = yes ? 1 : 0;
}
} // namespace

// The strafes come in two sets three apart: 54 and 55 for stance 26, 57 and 58 for stance 27. A
// strafe from the wrong set is moved to its partner, so stance 27 turns 54 into 57 and stance 26
// turns 58 into 55. Other actions and stances come back unchanged.
void fni_Strafe_MatchStance(ObjRef me, std::int32_t* out, std::int32_t action)
{
    Procedure frame(me, kModel);
    const std::int32_t stance = Get(frame.instance(), mi_Guard_Stance);
    *out = action;
    if (stance == 27 && (action == 54 || action == 55))
    {
        *out = action + 3;
    }
    else if (stance == 26 && (action == 57 || action == 58))
    {
        *out = action - 3;
    }
}

void fnb_StrafeA_IsRunning(ObjRef me, std::int32_t* out, std::int32_t action)
{
    Procedure frame(me, kModel);
    Answer(out, (action == 54 || action == 57) && Running(frame));
}

void fnb_StrafeB_IsRunning(ObjRef me, std::int32_t* out, std::int32_t action)
{
    Procedure frame(me, kModel);
    Answer(out, (action == 55 || action == 58) && Running(frame));
}

void fnb_Dodge_IsRunning(ObjRef me, std::int32_t* out, std::int32_t action)
{
    Procedure frame(me, kModel);
    Answer(out, (action == 59 || action == 60) && Running(frame));
}

void fnb_Move_IsRunning(ObjRef me, std::int32_t* out, std::int32_t action)
{
    Procedure frame(me, kModel);
    Answer(out, InRange(action, 52, 61) && Running(frame));
}

void fnb_Action_IsAttack(ObjRef, std::int32_t* out, std::int32_t action)
{
    Answer(out, InRange(action, 36, 47) || action == 50);
}

void fnb_Action_IsGuard(ObjRef, std::int32_t* out, std::int32_t action)
{
    Answer(out, InRange(action, 26, 30) || action == 159 || action == 160 || action == 167 || action == 170 ||
                    action == 172 || action == 173);
}

// Running strafes may be cut from half of their progress and action 53 from 0.65; everything else
// answers 1. A strafe that has ended no longer counts as running, so it falls through to 1 as
// well. Strafe 54 at progress 0.4 gives 0, and at 0.5 gives 1.
void fnb_Move_CanBreak(ObjRef me, std::int32_t* out, std::int32_t action)
{
    Procedure frame(me, kModel);
    std::int32_t strafeA = 0;
    std::int32_t strafeB = 0;
    fnb_StrafeA_IsRunning(me, &strafeA, action);
    fnb_StrafeB_IsRunning(me, &strafeB, action);
    if (strafeA != 0 || strafeB != 0)
    {
        Answer(out, Progress(frame.object()) >= 0.5f);
    }
    else if (action == 53)
    {
        Answer(out, Progress(frame.object()) >= 0.65f);
    }
    else
    {
        *out = 1;
    }
}

void fnb_Target_IsBehind(ObjRef me, std::int32_t* out, std::int32_t action)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // While action 130 runs the answer stays 0 whatever the sight says, so callers that ask every
    // frame do not start another action over it.
    if (action == 130 && Running(frame))
    {
        *out = 0;
        return;
    }
    // A negative dot product means the sight and the wanted sight are more than 90 degrees apart.
    // Exactly 90 degrees is not behind.
    Answer(out, Get(self, o_Target) != kNoObject && COL_Dot(Get(self, v_Sight), Get(self, v_Sight_Wanted)) < 0.0f);
}

void fnb_MoveRequest_IsRunning(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    Answer(out, Get(frame.instance(), mi_MoveRequest) == 2);
}

void fnb_PushRequest_IsRunning(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    Answer(out, Get(frame.instance(), mi_PushRequest) == 2);
}

// The closing attack depends on the kind: 46 for kind 1, 40 for kind 2, 38 for kind 4. Other kinds
// answer 0 for every action. The fight track uses this to decide when a finished attack ends its
// combo.
void fnb_Combo_IsLastAttack(ObjRef me, std::int32_t* out, std::int32_t action)
{
    Procedure frame(me, kModel);
    const std::int32_t kind = Get(frame.instance(), mi_Disciple_Kind);
    Answer(out, (kind == 1 && action == 46) || (kind == 2 && action == 40) || (kind == 4 && action == 38));
}

void fnb_Combat_IsRunning(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    // The lookup may come back null, so it is tested before the flow call; the combat function
    // counts when it is the one on track 2.
    AI_Function* combat = FunctionIn(frame.instance(), af_Bhv_Combat);
    Answer(out, frame.instance() && combat && AI_Flow_IsTrackFunction(2, combat) != 0);
}

void fnb_GuardFlags_HasAll(ObjRef me, std::int32_t* out, std::int32_t mask)
{
    Procedure frame(me, kModel);
    // Every bit of the mask must be set: flags 0x2 against mask 0x6 give 0. An empty mask gives 1.
    Answer(out, (Get(frame.instance(), mi_GuardFlags) & mask) == mask);
}

void fn_PathStatus_Set(ObjRef me, std::int32_t value)
{
    Procedure frame(me, kModel);
    Set(frame.instance(), mi_Path_Status, value);
}

void fnb_ActorComm_Ask(ObjRef me, std::int32_t* out, ObjRef other, std::int32_t kind, std::int32_t flags,
                       std::int32_t parameter)
{
    Procedure frame(me, kModel);
    AI_Message request{};
    Morvek::fn_ActorComm_MakeMessage(me, &request, kind | flags, parameter, 0);
    AI_Message reply{};
    Combat_Manager::fnm_ActorComm(&reply, other, &request);
    // A yes is a reply id of exactly 1; other ids read as no.
    Answer(out, reply.id == 1);
}

} // namespace scripts::Disciple
