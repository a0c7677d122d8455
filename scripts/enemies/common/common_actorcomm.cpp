/*
 * Answers yes-or-no questions put to an actor as an AI_Message, and builds and sends such messages
 * to others. ActorComm_Entry checks its pointers and passes the request to fn_ActorComm_Dispatch,
 * which picks one of the model's handlers by the category bits in the id. ActorComm_State and
 * ActorComm_Queries work out an answer from the rules and tests in their copy and return it as id
 * 1 or 0. On the asking side, ActorComm_Send joins category and question into one id and reads the
 * answer's id back.
 */
#include "scripts/enemies/common/common_actorcomm.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "platform/addr32.h"
#include "scripts/camera/camera_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

namespace scripts::common
{
namespace
{
constexpr std::uint32_t kSubQuestion = 0xF;
constexpr std::uint32_t kAskedSet = 0x7FFF;
constexpr std::int32_t kInteraction = 0x00100000;

// Ties a category bit to the member of StateCopy that holds its rule, so one loop in
// ActorComm_State serves all four groups. The life flag only picks the wording of the report.
struct StateGroup
{
    std::uint32_t bit;
    CommRule StateCopy::*rule;
    const char* notDone;
    bool life;
};
constexpr const char* kModeNotDone = "{fnm_ActorComm_State} [C_ActorComm_State_Mode_Id] NOT Done";
constexpr const char* kLifeNotDone = "{fnm_ActorComm_State} [C_ActorComm_State_Life_Id] NOT Done";
constexpr const char* kActionNotDone = "{fnm_ActorComm_State} [C_ActorComm_State_Action_Id] NOT Done";
constexpr const char* kPositionNotDone = "{fnm_ActorComm_State} [C_ActorComm_State_Position_Id] NOT Done";

// Each text goes to the hook after the copy's own object, where the copy passes it.
void Report(Var<ObjRef> reported, const AI_Instance* self, const char* text, std::initializer_list<float> values = {})
{
    if (Has(reported))
    {
        Diag_Hook("", {static_cast<float>(Get(self, reported))});
    }
    Diag_Hook(text, values);
}

CommAsked AskedOf(const Procedure& frame, std::int32_t question, const AI_Message& request)
{
    return {frame.self(), frame.object(), frame.instance(), question, request.i1};
}
} // namespace

void fn_ActorComm_Dispatch(const ActorCommModel& model, ObjRef actor, ObjRef reported, AI_Message* out,
                           AI_Message* request)
{
    // The answer is built apart and copied out last, so the handler can still read the request
    // even if both pointers name the same message.
    AI_Message answer{};
    AI_Msg_Reset(&answer);
    const auto word = static_cast<std::uint32_t>(request->id);
    // The order is a priority: a request with both interaction and query bits goes to the
    // interaction handler alone. With no known bit, the answer stays as the reset left it.
    if (word & kCommInteractionBits)
    {
        model.interact(actor, &answer, request);
    }
    else if (word & kCommQueryBits)
    {
        model.queries(actor, &answer, *request);
    }
    else if (word & kCommStateBits)
    {
        model.state(actor, &answer, *request);
    }
    else
    {
        Diag_Hook(model.unsupported, {static_cast<float>(reported), static_cast<float>(request->id)});
    }
    *out = answer;
}

// A ready-made refusal for a test slot. It differs from leaving the slot empty, which
// ActorComm_Queries takes as a yes.
bool Never(const CommAsked&)
{
    return false;
}

CommAnswer Comm_Life(const LifeCopy& copy, const CommAsked& asked)
{
    const std::int32_t hp = Get(asked.self, copy.hp);
    switch (asked.question)
    {
    case 1:
        // Question 1 is whether the actor lives; with parameter 1 the hurt variable must be
        // non-zero too. An hp of -5 counts as alive only without aliveAboveZero.
        return YesIf((copy.aliveAboveZero ? hp > 0 : hp != 0) && (asked.int1 != 1 || Get(asked.self, copy.hurt) != 0));
    case 2:
        // Question 2 is whether it is dead. With parameter 1, and a copy that has a deathWait, hp
        // 0 is not enough: the state must be deadState and the wait run down, so 0.4 left is not
        // yet a yes.
        return YesIf(hp <= 0 &&
                     (!Has(copy.deathWait) || asked.int1 != 1 ||
                      (Get(asked.self, copy.state) == copy.deadState && Get(asked.self, copy.deathWait) <= 0.0f)));
    default:
        return copy.otherwise;
    }
}

AI_Function* FunctionIn(const AI_Instance* self, Var<std::uint32_t> variable)
{
    return ADDR32_ToPtrAs<AI_Function>(Get(self, variable));
}

bool RunsBehaviour(const AI_Instance* self, Var<std::uint32_t> behaviour)
{
    // A variable holding 0 names no behaviour, so it is a no before the track is asked.
    const std::uint32_t f = Get(self, behaviour);
    return f != 0 && AI_Flow_IsTrackFunction(2, ADDR32_ToPtrAs<AI_Function>(f)) != 0;
}

void ActorComm_State(const StateCopy& copy, ObjRef actor, AI_Message* out, const AI_Message& request)
{
    Procedure frame(actor, copy.model);
    AI_Message answer{};
    AI_Msg_Reset(&answer);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        *out = answer;
        return;
    }
    // The row order is a priority, since the loop answers for the first bit found: an id with the
    // action and life bits gets only the action rule.
    const StateGroup groups[] = {
        {kCommAction, &StateCopy::group2, copy.swappedGroupTexts ? kActionNotDone : kPositionNotDone, false},
        {kCommPosition, &StateCopy::group1, copy.swappedGroupTexts ? kPositionNotDone : kActionNotDone, false},
        {kCommLife, &StateCopy::life, kLifeNotDone, true},
        {kCommMode, &StateCopy::mode, kModeNotDone, false},
    };
    const auto id = static_cast<std::uint32_t>(request.id);
    // Here the low four bits are one question number, not a set of flags: an id ending in 0x23
    // asks question 3.
    const auto sub = static_cast<std::int32_t>(id & kSubQuestion);
    for (const StateGroup& g : groups)
    {
        if (!(id & g.bit))
        {
            continue;
        }
        const CommRule rule = copy.*g.rule;
        // A group without a rule is treated like a rule that does not know the question. Both end
        // as id 0, so the asker cannot tell them from a no; only the reports differ.
        const CommAnswer a = rule ? rule(AskedOf(frame, sub, request)) : CommAnswer::NotDone;
        if (a == CommAnswer::NotDone && !copy.quiet)
        {
            Report(copy.reported, self, g.life ? "State_Life Check" : "State Check", {static_cast<float>(sub)});
            Report(copy.reported, self, g.notDone);
        }
        answer.id = a == CommAnswer::Yes ? 1 : 0;
        *out = answer;
        return;
    }
    if (!copy.quiet)
    {
        Report(copy.reported, self, "Communication {fnm_ActorComm_State}  - NOT Supported");
    }
    *out = answer;
}

void ActorComm_Queries(const QueriesCopy& copy, ObjRef actor, AI_Message* out, const AI_Message& request)
{
    Procedure frame(actor, copy.model);
    AI_Message answer{};
    AI_Msg_Reset(&answer);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        *out = answer;
        return;
    }
    const auto id = static_cast<std::uint32_t>(request.id);
    // Here the low 15 bits are a set, so one request can ask several things: 0x5 asks bits 0 and 2
    // together.
    const std::uint32_t set = id & kAskedSet;
    const CommAsked asked = AskedOf(frame, static_cast<std::int32_t>(set), request);
    // An empty test passes, so a copy fills in only the conditions it needs.
    const auto holds = [&](CommTest test) { return !test || test(asked); };
    const auto decide = [&]() -> bool
    {
        if (id & kCommCanIDo)
        {
            if (!holds(copy.before))
            {
                return false;
            }
            bool known = false;
            // Each row that shares a bit with the request must hold, and the first refusal ends
            // the answer. A row marked known also notes that the request was recognised.
            for (const CanDoRow& row : copy.canDo)
            {
                if (!(set & row.bits))
                {
                    continue;
                }
                if (!holds(row.holds))
                {
                    return false;
                }
                known |= row.known;
            }
            // Reached only when no earlier row refused. The first match decides alone, so the
            // order of these rows matters.
            for (const CanDoRow& row : copy.canDoLast)
            {
                if (set & row.bits)
                {
                    return holds(row.holds);
                }
            }
            // One known row is enough: if 0x3 is asked and only bit 0 has a known row, the answer
            // is yes. Copies without knownRule also say yes to bits that no row covers.
            if (known || !copy.knownRule)
            {
                return true;
            }
            if (!copy.quiet)
            {
                Report(copy.reported, self, "{C_ActorComm_Queries_CanIDO_Id} Process NOT Done");
            }
            return copy.unknownAnswer;
        }
        if (id & kCommAreYou)
        {
            if (!(set & 0x3))
            {
                if (!copy.quiet)
                {
                    Report(copy.reported, self, "{C_ActorComm_Queries_AreYou_Id} Process NOT Done");
                }
                return copy.otherAnswer;
            }
            // Only the bits asked are tested, and 0x3 needs both tests to hold.
            return (!(set & 0x1) || holds(copy.areYou0)) && (!(set & 0x2) || holds(copy.areYou1));
        }
        return true;
    };
    answer.id = decide() ? 1 : 0;
    *out = answer;
}

void ActorComm_BuildFrom(ObjRef sender, AI_Message* request, std::int32_t id, std::int32_t int1, std::int32_t int2)
{
    AI_Message m{};
    AI_Msg_Reset(&m);
    m.sender = sender;
    m.id = id;
    m.i1 = int1;
    m.i2 = int2;
    *request = m;
}

// Ignores the actor and sends under kNoObject, for models whose requests carry no sender.
void fn_ActorComm_Build(ObjRef, AI_Message* request, std::int32_t id, std::int32_t int1, std::int32_t int2)
{
    ActorComm_BuildFrom(kNoObject, request, id, int1, int2);
}

std::int32_t ActorComm_Send(CommBuilder build, ObjRef actor, ObjRef receiver, std::int32_t category,
                            std::int32_t question, std::int32_t parameter)
{
    // Starts at zero, so an answer left untouched by the call reads as id 0.
    AI_Message request{};
    AI_Message answer{};
    build(actor, &request, category | question, parameter, 0);
    Combat_Manager::fnm_ActorComm(&answer, receiver, &request);
    return answer.id;
}

void ActorComm_Entry(const CommCopy& copy, ObjRef actor, AI_Message* out, AI_Message* request)
{
    Procedure frame(actor, copy.model);
    if (!frame.instance() || !out || !request)
    {
        return;
    }
    // This object is only named in the report of an unsupported request; the handlers still get
    // the actor.
    const ObjRef reported = Has(copy.reported) ? Get(frame.instance(), copy.reported) : actor;
    fn_ActorComm_Dispatch(copy.handlers, actor, reported, out, request);
}

void ActorComm_Ask(const CommCopy& copy, ObjRef actor, std::int32_t* out, ObjRef receiver, std::int32_t category,
                   std::int32_t question, std::int32_t parameter)
{
    Procedure frame(actor, copy.model);
    *out = ActorComm_Send(copy.build, actor, receiver, category, question, parameter) == 1 ? 1 : 0;
}

// Tells the camera object of an interaction and drops the answer. The sender is the object in the
// copy's own variable, not the actor argument.
void ActorComm_NotifyCamera(const CommCopy& copy, ObjRef actor, std::int32_t interaction, std::int32_t parameter)
{
    static KeyCache keys({KeySpec{type::Object, Camera::kObjectKey}});
    // The cache is static and outlives the call, so it is refreshed before keys[0] is used as the
    // receiver.
    keys.Refresh();
    Procedure frame(actor, copy.model);
    if (!frame.instance())
    {
        return;
    }
    AI_Message request{};
    AI_Message answer{};
    ActorComm_BuildFrom(Get(frame.instance(), copy.me), &request, interaction | kInteraction, parameter, 0);
    Combat_Manager::fnm_ActorComm(&answer, keys[0], &request);
}

} // namespace scripts::common
