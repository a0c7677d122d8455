/*
 * Answers what other actors ask the Morvek and lets it ask them, by handing constant tables to the
 * common communication procedures. A request enters through fnm_ActorComm, whose table names the
 * handlers for interaction, queries and state. The state handler draws on Mode, Life and Position,
 * the query handler on the kCanDo rows and Engaged. These answer functions only read the asked
 * actor's variables, so asking does not change the Morvek through them.
 */
#include "scripts/enemies/pursuer/morvek_comm.h"

#include "engine/ai/aimessages.h"
#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/enemies/pursuer/morvek.h"
#include "scripts/enemies/pursuer/morvek_rows.h"
#include "scripts/kit/vars.h"

namespace scripts::Morvek
{
namespace
{
using common::CanDoRow;
using common::CommAnswer;
using common::CommAsked;
using common::YesIf;

constexpr auto kCommTarget = VarOf<ObjRef>(kStatedRows, "mo_Target");
constexpr auto kCommNavTarget = VarOf<ObjRef>(kStatedRows, "mo_Nav_Target");
constexpr auto mi_Word136 = VarOf<std::int32_t>(kStatedRows, "mi_Word136");
constexpr auto mi_Word156 = VarOf<std::int32_t>(kStatedRows, "mi_Word156");
constexpr auto kCommHurtType = VarOf<std::int32_t>(kStatedRows, "mi_Hurt_Type");
constexpr auto kCommHeadHP = VarOf<std::int32_t>(kStatedRows, "mi_HeadHP");
constexpr auto kCommActorMode = VarOf<std::int32_t>(kStatedRows, "mi_ActorMode");
constexpr auto mo_Bhv_FinalFight = VarOf<std::uint32_t>(kStatedRows, "mo_Bhv_FinalFight");
constexpr auto kCommBhvDeath = VarOf<std::uint32_t>(kStatedRows, "mo_Bhv_Death");

// A question without a case gets NotDone, which is kept apart from a plain No. Position follows
// the same rule.
CommAnswer Mode(const CommAsked& a)
{
    switch (a.question)
    {
    case 1:
        return YesIf(common::RunsBehaviour(a.self, mo_Bhv_FinalFight));
    case 2:
        return CommAnswer::No;
    default:
        return CommAnswer::NotDone;
    }
}
// Life is judged by the head's points, not by mi_HP.
constexpr common::LifeCopy kLife{.hp = kCommHeadHP, .hurt = kCommHurtType};
CommAnswer Life(const CommAsked& a)
{
    return common::Comm_Life(kLife, a);
}
CommAnswer Position(const CommAsked& a)
{
    switch (a.question)
    {
    case 2:
        return CommAnswer::No;
    case 3:
        // Needs mode 1 as well as points left in the head; with the head at 0 the answer is no in
        // any mode.
        return YesIf(Get(a.self, kCommActorMode) == 1 && Get(a.self, kCommHeadHP) > 0);
    default:
        return CommAnswer::NotDone;
    }
}

bool Finished(const CommAsked& a)
{
    // True only between the head's points running out and the death behaviour starting: at 0
    // points it holds while another behaviour runs and turns false once death has taken over.
    return !common::RunsBehaviour(a.self, kCommBhvDeath) && Get(a.self, kCommHeadHP) <= 0;
}
bool Free136(const CommAsked& a)
{
    return Get(a.self, mi_Word136) == 0;
}
bool Engaged(const CommAsked& a)
{
    // One of the three is enough, so a navigation target alone counts even with no target set.
    return Get(a.self, kCommTarget) != kNoObject || Get(a.self, mi_Word156) != 0 ||
           Get(a.self, kCommNavTarget) != kNoObject;
}

constexpr common::StateCopy kState = {.model = kModelKey, .mode = Mode, .life = Life, .group1 = Position};
// The first value is a bit mask, and one row may cover several bits: 0xE stands for 2, 4 and 8,
// which share the test Free136. The rows for 0x200 and 0x400 name no test.
constexpr CanDoRow kCanDo[] = {
    {0x1, true, Finished},         {0xE, true, Free136},         {0x10, false, common::Never},
    {0x20, false, common::Never},  {0x40, false, common::Never}, {0x80, false, common::Never},
    {0x100, false, common::Never}, {0x200, true, nullptr},       {0x400, true, nullptr},
    {0x800, false, common::Never},
};
constexpr common::QueriesCopy kQueries = {
    .model = kModelKey, .canDo = kCanDo, .unknownAnswer = true, .areYou0 = common::Never, .areYou1 = Engaged};
// The entries are the Morvek's own functions, since those bind kState and kQueries before they
// call the common code.
constexpr common::CommCopy kComm = {
    .model = kModelKey,
    .handlers = {fnm_ActorComm_Interact, fnm_ActorComm_Queries, fnm_ActorComm_State,
                 "Communication {fnm_ActorComm}  - NOT Supported"},
};
} // namespace

void fnm_ActorComm(ObjRef actor, AI_Message* out, AI_Message* request)
{
    common::ActorComm_Entry(kComm, actor, out, request);
}
void fnm_ActorComm_State(ObjRef actor, AI_Message* out, const AI_Message& request)
{
    common::ActorComm_State(kState, actor, out, request);
}
void fnm_ActorComm_Queries(ObjRef actor, AI_Message* out, const AI_Message& request)
{
    common::ActorComm_Queries(kQueries, actor, out, request);
}
void fnb_ActorComm_Ask(ObjRef actor, std::int32_t* out, ObjRef receiver, std::int32_t category, std::int32_t question,
                       std::int32_t parameter)
{
    common::ActorComm_Ask(kComm, actor, out, receiver, category, question, parameter);
}

} // namespace scripts::Morvek
