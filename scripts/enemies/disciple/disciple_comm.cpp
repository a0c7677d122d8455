// The Disciple's answers to the actor-communication protocol: the entry, the state questions and the two
// queries, and whether it may be engaged at all.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

#include <algorithm>

namespace scripts::Disciple
{
namespace
{
using namespace scripts::common;

// The table lists the handlers for interactions, queries and states, followed by the text for an
// unsupported message. The shared dispatcher receives it from fnm_ActorComm.
constexpr ActorCommModel kComm = {fnm_ActorComm_Interact, fnm_ActorComm_Queries, fnm_ActorComm_State,
                                  "DISCIPLE:: Communication {fnm_ActorComm}  - NOT Supported"};

void NotDone(const AI_Instance* self, const char* check, std::uint32_t sub, const char* text)
{
    Diag_Hook(check, {static_cast<float>(Get(self, o_Me)), static_cast<float>(sub)});
    Diag_Hook(text);
}

std::int32_t Info(ObjRef me, std::int32_t code)
{
    // The zero start means that a code for which nothing is written reads as not set.
    std::int32_t out = 0;
    fni_GetActorInfo(me, &out, code);
    return out;
}

std::int32_t CommReaction(ObjRef me, std::int32_t checkDodge, std::int32_t strict)
{
    std::int32_t out = 0;
    fni_Hurt_ReactionState(me, &out, checkDodge, strict);
    return out;
}

bool NetworkOn(ObjRef me)
{
    std::int32_t on = 0;
    fnb_Network_IsOn(me, &on);
    return on != 0;
}

bool Engageable(ObjRef me)
{
    std::int32_t yes = 0;
    fnb_Comm_IsEngageable(me, &yes);
    return yes != 0;
}

// The interrupt window test: the current action may be cut now.
bool Interruptible(ObjRef me, OBJ_GameObject* object)
{
    std::int32_t inside = 0;
    fnb_Action_InWindow(me, &inside, AI_Act_GetAction(object), Progress(object), 1, 0);
    return inside != 0;
}

// The CanIDO conditions in their order; false at the first that fails. recognised records a condition with
// a meaning; at once is set when condition 0x1000 passed.
bool CanIDo(ObjRef me, const AI_Instance* self, OBJ_GameObject* object, std::int32_t c, bool* recognised, bool* atOnce)
{
    const std::int32_t state = Get(self, mi_State);
    // Conditions add up: each group of bits present in the request must pass, and the first
    // failure refuses the whole request.
    if (c & 0x1)
    {
        *recognised = true;
        if (Info(me, 0x8000) == 0)
        {
            return false;
        }
    }
    if (c & 0xE)
    {
        *recognised = true;
        // Within this group the bits are alternatives, and one that holds is enough. 0x2 asks for
        // an actor outside state 114 that cannot be interrupted, 0x4 for one that can, and 0x8 for
        // one in state 114. The fight track asks with 14, which is all three bits; together they
        // cover every case, so being engageable is then sufficient.
        const bool passes = ((c & 0x2) && Engageable(me) && state != 114 && !Interruptible(me, object)) ||
                            ((c & 0x4) && Engageable(me) && Interruptible(me, object)) ||
                            ((c & 0x8) && Engageable(me) && state == 114);
        if (!passes)
        {
            return false;
        }
    }
    // This condition can refuse but does not count as recognised. A request with 0x800 alone
    // therefore passes here and ends in the caller's report instead of a yes.
    if ((c & 0x800) && !Engageable(me))
    {
        return false;
    }
    struct Row
    {
        std::int32_t bit;
        bool (*passes)(ObjRef me, OBJ_GameObject* object);
    };
    // The rows are tried from top to bottom. The lambdas capture nothing, so they convert to the
    // plain function pointers that the row type needs. 0x10 and 0x100 ask the same question and
    // differ in the strict argument, and 0x400 cannot fail, so it merely marks the request as
    // recognised.
    constexpr Row kRows[] = {
        {0x10, [](ObjRef m, OBJ_GameObject*) { return CommReaction(m, 1, 1) != 0; }},
        {0x20, [](ObjRef m, OBJ_GameObject*) { return Info(m, 0x400) != 0; }},
        {0x40, [](ObjRef m, OBJ_GameObject*) { return Info(m, 0x1000) != 0; }},
        {0x80, [](ObjRef m, OBJ_GameObject*) { return Info(m, 0x800000) != 0; }},
        {0x100, [](ObjRef m, OBJ_GameObject*) { return CommReaction(m, 1, 0) != 0; }},
        {0x200,
         [](ObjRef m, OBJ_GameObject* o)
         {
             std::int32_t dodge = 0;
             fnb_Dodge_IsRunning(m, &dodge, AI_Act_GetAction(o));
             // The condition passes when no dodge is running.
             return dodge == 0;
         }},
        {0x400, [](ObjRef, OBJ_GameObject*) { return true; }},
    };
    for (const Row& row : kRows)
    {
        if (c & row.bit)
        {
            *recognised = true;
            if (!row.passes(me, object))
            {
                return false;
            }
        }
    }
    // This one needs the strict reaction test and an actor that is not airborne. It reports
    // through atOnce rather than recognised, and the caller turns either into a yes.
    if (c & 0x1000)
    {
        std::int32_t airborne = 0;
        fnb_Airborne_Is(me, &airborne);
        if (CommReaction(me, 1, 1) == 0 || airborne != 0)
        {
            return false;
        }
        *atOnce = true;
    }
    return true;
}
} // namespace

void fnm_ActorComm(ObjRef me, AI_Message* out, AI_Message* request)
{
    Procedure frame(me, kModel);
    // The caller must supply both messages; if either is null, nothing is dispatched and no answer
    // is written.
    if (!out || !request)
    {
        return;
    }
    fn_ActorComm_Dispatch(kComm, me, Get(frame.instance(), o_Me), out, request);
}

void fnm_ActorComm_State(ObjRef me, AI_Message* out, const AI_Message& request)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    // The reset comes first, so each early return and each unanswered question below leaves the
    // reset message as the reply.
    AI_Msg_Reset(out);
    if (!self || !object)
    {
        return;
    }
    const auto word = static_cast<std::uint32_t>(request.id);
    const std::int32_t hp = Get(self, mi_HP);
    const bool active = Get(self, mi_ActorMode) == kModeActive;
    const std::int32_t state = Get(self, mi_State);
    const auto answer = [&](bool yes) { out->id = yes ? 1 : 0; };
    // The group bits are tested in a fixed order and the first one set decides, so a word with
    // several groups is answered for one of them. The action group takes its number from eight
    // bits, the others from four.
    if (word & kCommAction)
    {
        const std::uint32_t sub = word & 0xFF;
        if (sub == 3)
        {
            answer(Info(me, 0x800000) != 0);
        }
        else
        {
            NotDone(self, "State Check", sub,
                    "DISCIPLE:: {fnm_ActorComm_State} [C_ActorComm_State_Action_Id] NOT Done");
        }
        return;
    }
    const std::uint32_t sub = word & 0xF;
    if (word & kCommPosition)
    {
        switch (sub)
        {
        case 1:
            answer(hp > 0 && active && Interruptible(me, object));
            break;
        // Numbers 2 and 4 are known but have no answer of their own: the reset message stands, and
        // no report is made.
        case 2:
        case 4:
            break;
        case 3:
            // The actor must be alive and active, outside the four listed states and not playing
            // action 25.
            answer(active && hp > 0 && state != 105 && state != 106 && state != 133 && state != 137 &&
                   AI_Act_GetAction(object) != 25);
            break;
        default:
            NotDone(self, "State Check", sub,
                    "DISCIPLE:: {fnm_ActorComm_State} [C_ActorComm_State_Position_Id] NOT Done");
            break;
        }
        return;
    }
    if (word & kCommLife)
    {
        if (sub == 1)
        {
            // A first parameter of 1 makes the question stricter, asking for a hurt kind besides
            // the life points. With 5 points and hurt kind 0 the answer is then no, while other
            // parameter values give yes.
            answer(hp != 0 && (request.i1 != 1 || Get(self, mi_Hurt_Kind) != 0));
        }
        else if (sub == 2)
        {
            // Here a parameter of 1 asks for more than spent life points: the actor must also be
            // in state 190 with its offline timer run out.
            answer(hp <= 0 && (request.i1 != 1 || (state == 190 && Get(self, f_OfflineTimer) <= 0.0f)));
        }
        else
        {
            NotDone(self, "State_Life Check", sub,
                    "DISCIPLE:: {fnm_ActorComm_State} [C_ActorComm_State_Life_Id] NOT Done");
        }
        return;
    }
    if (word & kCommMode)
    {
        if (sub == 1 || sub == 2)
        {
            const bool idle = RunsBehaviour(self, af_Bhv_Idle);
            // Number 2 asks whether the actor idles and number 1 whether it does not, so comparing
            // the two truth values serves both. While the network test says yes, both are answered
            // with no.
            answer((sub == 2) == idle && !NetworkOn(me));
        }
        else
        {
            NotDone(self, "State Check", sub, "DISCIPLE:: {fnm_ActorComm_State} [C_ActorComm_State_Mode_Id] NOT Done");
        }
        return;
    }
    Diag_Hook("DISCIPLE:: Communication {fnm_ActorComm_State}  - NOT Supported",
              {static_cast<float>(Get(self, o_Me)), static_cast<float>(request.id)});
}

void fnm_ActorComm_Queries(ObjRef me, AI_Message* out, const AI_Message& request)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    AI_Msg_Reset(out);
    if (!self || !object)
    {
        return;
    }
    const auto word = static_cast<std::uint32_t>(request.id);
    // The low 15 bits carry the conditions; the bits above them are kept out of the tests.
    const std::int32_t c = request.id & 0x7FFF;
    if (word & kCommCanIDo)
    {
        bool recognised = false;
        bool atOnce = false;
        // A refusal needs no further work, since the reset message is already the answer.
        if (!CanIDo(me, self, object, c, &recognised, &atOnce))
        {
            return;
        }
        if (atOnce || recognised)
        {
            out->id = 1;
            return;
        }
        Diag_Hook("DISCIPLE:: {C_ActorComm_Queries_CanIDO_Id} Process NOT Done", {static_cast<float>(Get(self, o_Me))});
        return;
    }
    if (word & kCommAreYou)
    {
        // State 91 is the raised guard of the fight track. This bit works as a gate: outside that
        // state the question ends here, even if 0x2 is set too.
        if ((c & 0x1) && Get(self, mi_State) != 91)
        {
            return;
        }
        if (c & 0x2)
        {
            // Any one of the three references is enough. A request with both bits, made in state
            // 91 without a target, goal object or opponent, is answered with 0.
            out->id = Get(self, o_Target) != kNoObject || Get(self, o_GoalObject) != kNoObject ||
                              Get(self, o_Opponent) != kNoObject
                          ? 1
                          : 0;
            return;
        }
        if (c & 0x1)
        {
            out->id = 1;
            return;
        }
        Diag_Hook("DISCIPLE:: {C_ActorComm_Queries_AreYou_Id} Process NOT Done", {static_cast<float>(Get(self, o_Me))});
    }
    // The other two bits of the query group name no query: the reset answer, without a report.
}

void fnb_Comm_IsEngageable(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    // The answer is already 0 at this point, so a missing block, the network case and the blocking
    // behaviour all read as not engageable. The block is tested first because the behaviour test
    // is given it.
    if (!self || NetworkOn(me) || RunsBehaviour(self, af_Bhv_Blocking))
    {
        return;
    }
    const std::int32_t state = Get(self, mi_State);
    // These states rule the actor out even with life points left: 10 points in state 190 still
    // give 0.
    const bool finished = state == 0 || InRange(state, 164, 169) || state == 190 || state == 201;
    *out = Get(self, mi_HP) != 0 && !finished ? 1 : 0;
}

} // namespace scripts::Disciple
