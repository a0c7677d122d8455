/*
 * Answers what other actors ask about this one and sends its own questions. Constant tables join
 * the shared ActorComm code to the predicates written here: kComm names the handlers for the
 * entry, kState serves the state handler and kQueries the query handler. Busy and CommAvailable
 * form the common ground, used by the query table as well as by fnb_IsAvailable and fnb_IsBusy.
 * Some rows reach them by a detour through fni_GetActorInfo, which itself calls fnb_IsAvailable.
 */
#include "scripts/enemies/silhouette/silhouette_comm.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

namespace scripts::Silhouette
{
namespace
{
using common::CanDoRow;
using common::CommAnswer;
using common::CommAsked;
using common::Within;

constexpr auto kCommEngaged = VarOf<ObjRef>(kStatedRows, "mo_LOS_Object");
constexpr auto kCommTarget = VarOf<ObjRef>(kStatedRows, "mo_Target");
constexpr std::int32_t kLinked = 0x1;

// Bit 0 of the link flags, which fn_Location_StartNetwork fills from the network's link value. The
// same bit suspends the grid keeping.
bool Linked(const AI_Instance* self)
{
    return (Get(self, mi_LinkFlags) & kLinked) != 0;
}

// Questions 1 and 2 split on whether the watch behaviour runs, but a linked actor answers No to
// both, so a No to one is not a Yes to the other.
CommAnswer Mode(const CommAsked& a)
{
    const bool watching = common::RunsBehaviour(a.self, mfn_Bhv_Watch);
    switch (a.question)
    {
    case 1:
        return !watching && !Linked(a.self) ? CommAnswer::Yes : CommAnswer::No;
    case 2:
        return watching && !Linked(a.self) ? CommAnswer::Yes : CommAnswer::No;
    default:
        return CommAnswer::NotDone;
    }
}

constexpr common::LifeCopy kLife{.hp = mi_HP,
                                 .hurt = mi_HurtKind,
                                 .aliveAboveZero = false,
                                 .state = mi_State,
                                 .deadState = kStateDead,
                                 .deathWait = mf_DeathTimer};
CommAnswer Life(const CommAsked& a)
{
    return common::Comm_Life(kLife, a);
}

// Question 1 is always No. Question 3 needs actor mode 4, HP above zero and a state other than
// 105, 133 and 137, three of the states that also rule out availability.
CommAnswer Position(const CommAsked& a)
{
    const std::int32_t state = Get(a.self, mi_State);
    switch (a.question)
    {
    case 1:
        return CommAnswer::No;
    case 3:
        return Get(a.self, mi_ActorMode) == 4 && Get(a.self, mi_HP) > 0 && state != 105 && state != 133 && state != 137
                   ? CommAnswer::Yes
                   : CommAnswer::No;
    default:
        return CommAnswer::NotDone;
    }
}

// The action parameter counts first and last, but not in the fast leap case between, which looks
// at the object's current action. With a leap speed of 0.5 and no slow motion, action 30 is busy
// while the current action is 38 and not busy while it is 41. At speed 0 the same 30 is not busy,
// since only 35 to 40 under the leap behaviour count then.
bool Busy(const AI_Instance* self, OBJ_GameObject* object, std::int32_t action)
{
    // These two are let through before the speed is looked at, so even a fast leap does not make
    // them busy.
    if (action == 25 || action == 26)
    {
        return false;
    }
    static KeyCache keys({KeySpec{type::Object, Combat_Manager::kObjectKey}});
    keys.Refresh();
    std::int32_t slowMotion = 0;
    Combat_Manager::fni_SlowMotion_IsActive(keys[0], &slowMotion);
    if (Get(self, mf_LeapSpeed) > 0.1f && slowMotion == 0)
    {
        return AI_Act_GetAction(object) != 41;
    }
    return Within(action, 35, 40) && common::RunsBehaviour(self, mfn_Bhv_Leap);
}

// A zero flag skips only the busy test; the link, the hold behaviour, the HP and the state are
// checked either way.
bool CommAvailable(const CommAsked& a, std::int32_t flag)
{
    if (flag != 0 && Busy(a.self, a.object, AI_Act_GetAction(a.object)))
    {
        return false;
    }
    if (Linked(a.self) || common::RunsBehaviour(a.self, mfn_Bhv_Hold))
    {
        return false;
    }
    const std::int32_t s = Get(a.self, mi_State);
    const bool out =
        s == 0 || s == 105 || s == 133 || s == 137 || s == 152 || Within(s, 165, 168) || s == 190 || s == 201;
    return Get(a.self, mi_HP) != 0 && !out;
}

// The flag is a template argument so that each instance is a plain function taking only CommAsked,
// the form a table row can hold.
template <std::int32_t Flag> bool Info(const CommAsked& a)
{
    std::int32_t info = 0;
    fni_GetActorInfo(a.actor, &info, Flag);
    return info != 0;
}
template <std::int32_t Flag> bool IsAvailable(const CommAsked& a)
{
    return CommAvailable(a, Flag);
}
bool NotBusy(const CommAsked& a)
{
    return !Busy(a.self, a.object, AI_Act_GetAction(a.object));
}
// Either reference is enough, so an actor with an mo_LOS_Object but no target still counts as
// engaged.
bool Engaged(const CommAsked& a)
{
    return Get(a.self, kCommTarget) != kNoObject || Get(a.self, kCommEngaged) != kNoObject;
}

constexpr common::StateCopy kState = {.model = kModelKey, .mode = Mode, .life = Life, .group1 = Position};
// One row can serve several bits: 0x80E covers 0x800, 0x8, 0x4 and 0x2 with one test. Rows with
// IsAvailable<1> include the busy test, and the one with IsAvailable<0> does not.
constexpr CanDoRow kCanDo[] = {
    {0x1, true, Info<0x8000>},     {0x80E, true, IsAvailable<0>}, {0x10, true, IsAvailable<1>},
    {0x20, true, Info<0x400>},     {0x40, true, Info<0x1000>},    {0x80, true, Info<0x800000>},
    {0x100, true, IsAvailable<1>}, {0x200, true, NotBusy},        {0x400, true, nullptr},
};
constexpr CanDoRow kCanDoLast[] = {{0x800, true, IsAvailable<0>}};
constexpr common::QueriesCopy kQueries = {
    .model = kModelKey, .canDo = kCanDo, .canDoLast = kCanDoLast, .areYou1 = Engaged};
constexpr common::CommCopy kComm = {
    .model = kModelKey,
    .handlers = {fnm_ActorComm_Interact, fnm_ActorComm_Queries, fnm_ActorComm_State,
                 "Communication {fnm_ActorComm}  - NOT Supported"},
    .me = mo_Now_Me,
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
void fn_ActorComm_NotifyCamera(ObjRef actor, std::int32_t interaction, std::int32_t parameter)
{
    common::ActorComm_NotifyCamera(kComm, actor, interaction, parameter);
}
// The two zeros fill request fields that CommAvailable does not read. An actor without an instance
// is reported as unavailable.
void fnb_IsAvailable(ObjRef actor, std::int32_t* out, std::int32_t flag)
{
    Procedure frame(actor, kModelKey);
    *out = frame.instance() && CommAvailable({frame.self(), frame.object(), frame.instance(), 0, 0}, flag) ? 1 : 0;
}
// Takes the action to judge from the caller, whereas the availability test passes the current one.
// Without an instance the answer is 0, not busy.
void fnb_IsBusy(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Procedure frame(actor, kModelKey);
    *out = frame.instance() && Busy(frame.instance(), frame.object(), action) ? 1 : 0;
}

} // namespace scripts::Silhouette
