/*
 * Describes the boss to the shared actor communication code through constant tables and keeps the
 * boss's own yes/no rules next to them. An incoming message enters at the common entry with kComm,
 * which passes interactions, queries and state questions to their handlers; the last two go back
 * to the common code with kQueries and kState, whose rows point at the predicates here. Those
 * predicates decide from the instance's state number, health and references and from the action
 * the object is running. Questions the boss asks and its camera notices use the same kComm table.
 */
#include "scripts/enemies/boss_fights/sivrena_comm.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/boss_fights/sivrena_attacks.h"
#include "scripts/enemies/boss_fights/sivrena_interactions.h"
#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/boss_fights/sivrena_vars.h"
#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/kit/vars.h"

namespace scripts::Sivrena
{
namespace
{
using common::CanDoRow;
using common::CommAnswer;
using common::CommAsked;
using common::Within;

// Looked up by name in kStatedRows while compiling, because the handles are constexpr, so nothing
// is searched when a question arrives.
constexpr auto kCommTarget = VarOf<ObjRef>(kStatedRows, "mo_Target");
constexpr auto kCommHP = VarOf<std::int32_t>(kStatedRows, "mi_HP");
constexpr auto kCommState = VarOf<std::int32_t>(kStatedRows, "mi_State");
constexpr auto mf_Death_Timer = VarOf<float>(kStatedRows, "mf_Death_Timer");
constexpr auto mi_Word512 = VarOf<std::int32_t>(kStatedRows, "mi_Word512");
// Must stay equal to the 1200 that the action hooks write to mi_State for a death or a deadly
// duel; otherwise the life answers stop recognising it.
constexpr std::int32_t kStateDead = 1200;

// An idle boss whose target still resolves answers Yes to both questions, so 1 and 2 are not
// opposites. NotDone marks a question this group does not know, which is different from No.
CommAnswer Mode(const CommAsked& a)
{
    const bool idle = common::RunsBehaviour(a.self, mfn_Bhv_Idle);
    switch (a.question)
    {
    case 1:
        return !idle || ObjectOf(Get(a.self, kCommTarget)) ? CommAnswer::Yes : CommAnswer::No;
    case 2:
        return idle ? CommAnswer::Yes : CommAnswer::No;
    default:
        return CommAnswer::NotDone;
    }
}

constexpr common::LifeCopy kLife{.hp = kCommHP,
                                 .hurt = mi_Hurt_Kind,
                                 .aliveAboveZero = false,
                                 .state = kCommState,
                                 .deadState = kStateDead,
                                 .deathWait = mf_Death_Timer};
CommAnswer Life(const CommAsked& a)
{
    return common::Comm_Life(kLife, a);
}

// Question 3 needs a living boss in mode 1 whose state is outside 350 to 375; the arena hooks
// write 351, so it turns to No while the arena rises or falls.
CommAnswer Position(const CommAsked& a)
{
    switch (a.question)
    {
    case 1:
    case 2:
    case 4:
        return CommAnswer::No;
    case 3:
        return !Within(Get(a.self, kCommState), 350, 375) && Get(a.self, mi_Mode) == 1 && Get(a.self, kCommHP) > 0
                   ? CommAnswer::Yes
                   : CommAnswer::No;
    default:
        return CommAnswer::NotDone;
    }
}

// The range 1000 to 1500 covers 1020, the state of actions 113 and 115, as well as the dead state
// 1200.
bool StateAllows(const CommAsked& a)
{
    const std::int32_t s = Get(a.self, kCommState);
    return s != kStateDead && !Within(s, 350, 375) && !Within(s, 1000, 1500);
}
bool Strikable(const CommAsked& a)
{
    const std::int32_t action = AI_Act_GetAction(a.object);
    return Get(a.self, kCommHP) != 0 && StateAllows(a) && action != 42 && action != 43;
}
// Action 59 blocks for as long as it is current, while 126 to 129 block only until they report
// their end: action 127 still running gives No, and the same action once ended gives Yes.
bool CommInterruptible(const CommAsked& a)
{
    const std::int32_t action = AI_Act_GetAction(a.object);
    const bool running = Within(action, 126, 129) && AI_Act_IsActionEnded(a.object) == 0;
    return !running && action != 59;
}
// State 0 belongs to idle action 1 and 162 to actions 126 to 129, so an idle boss counts as
// unavailable too. fnb_IsAvailable also calls this with zeros for the question fields, so it must
// go on reading only the instance and the object.
bool CommAvailable(const CommAsked& a)
{
    const std::int32_t s = Get(a.self, kCommState);
    const std::int32_t action = AI_Act_GetAction(a.object);
    return Get(a.self, kCommHP) != 0 && s != 0 && s != 162 && !Within(s, 350, 375) && !Within(s, 1000, 1500) &&
           !Within(action, 40, 47) && !Within(action, 53, 55) && !Within(action, 58, 60) &&
           Get(a.self, mi_Hurt_Flag) == 0 && Get(a.self, mi_SlowMotion_Owner) == 0;
}
// The result starts at 0, so a lookup that writes nothing counts as No.
bool Info800000(const CommAsked& a)
{
    std::int32_t info = 0;
    fni_GetActorInfo(a.actor, &info, 0x800000);
    return info != 0;
}
// Answers Yes only during action 91 and while the chosen word is zero. An int1 of 3 reads
// mai_Duel_Done at index 2.
bool SlotFree(const CommAsked& a)
{
    // The word at 512 + 4 x int1: the one before the duel flags, then one flag per duel.
    if (AI_Act_GetAction(a.object) != 91)
    {
        return false;
    }
    return (a.int1 == 0 ? Get(a.self, mi_Word512) : GetAt(a.self, mai_Duel_Done, a.int1 - 1)) == 0;
}
// Compares the stored references without resolving them, so one whose object is gone still counts
// until it is cleared.
bool Engaged(const CommAsked& a)
{
    return Get(a.self, kCommTarget) != kNoObject || Get(a.self, mo_Focus2) != kNoObject ||
           Get(a.self, mo_Focus) != kNoObject;
}

constexpr common::StateCopy kState = {.model = kModelKey,
                                      .mode = Mode,
                                      .life = Life,
                                      .group1 = Position,
                                      .swappedGroupTexts = true,
                                      .reported = mo_Now_Me};
// A row can cover several bits: 0x80E stands for 0x800, 0x8, 0x4 and 0x2, which all take their
// answer from StateAllows.
constexpr CanDoRow kCanDo[] = {
    {0x1, false, common::Never},  {0x80E, true, StateAllows},       {0x10, true, Strikable},
    {0x20, true, Strikable},      {0x40, false, common::Never},     {0x80, true, Info800000},
    {0x100, true, CommAvailable}, {0x200, true, CommInterruptible}, {0x400, true, nullptr},
};
constexpr CanDoRow kCanDoLast[] = {{0x4000, true, SlotFree}};
constexpr common::QueriesCopy kQueries = {.model = kModelKey,
                                          .canDo = kCanDo,
                                          .canDoLast = kCanDoLast,
                                          .areYou0 = common::Never,
                                          .areYou1 = Engaged,
                                          .otherAnswer = false,
                                          .reported = mo_Now_Me};
// Adapts the pointer the handler table passes to the reference the interaction procedure takes, so
// request must not be null.
void Interact(ObjRef actor, AI_Message* out, AI_Message* request)
{
    fnm_ActorComm_Interact(actor, out, *request);
}

constexpr common::CommCopy kComm = {
    .model = kModelKey,
    .handlers = {Interact, fnm_ActorComm_Queries, fnm_ActorComm_State,
                 "Communication {fnm_ActorComm}  - NOT Supported"},
    .reported = mo_Now_Me,
    .me = mo_Now_Me,
    .build = fn_ActorComm_Build,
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
// The sender is the mo_Now_Me stored in the instance, not the actor argument.
void fn_ActorComm_Build(ObjRef actor, AI_Message* request, std::int32_t id, std::int32_t int1, std::int32_t int2)
{
    Procedure frame(actor, kModelKey);
    common::ActorComm_BuildFrom(Get(frame.instance(), mo_Now_Me), request, id, int1, int2);
}
void fnb_ActorComm_Ask(ObjRef actor, std::int32_t* out, ObjRef receiver, std::int32_t category, std::int32_t question,
                       std::int32_t parameter)
{
    common::ActorComm_Ask(kComm, actor, out, receiver, category, question, parameter);
}
void fn_ActorComm_NotifyCamera(ObjRef actor, std::int32_t interaction, std::int32_t parameter)
{
    common::ActorComm_NotifyCamera(kComm, actor, interaction, parameter);
}
// Without an instance the answer is 0, and the predicate is not called.
void fnb_IsAvailable(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModelKey);
    *out = frame.instance() && CommAvailable({frame.self(), frame.object(), frame.instance(), 0, 0}) ? 1 : 0;
}

} // namespace scripts::Sivrena
