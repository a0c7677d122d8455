/*
 * Answers the messages other actors and the camera exchange with the CrowMaster. The public
 * functions at the end do no work of their own: each hands its arguments, with one constant table,
 * to the shared common::ActorComm routine of its kind. The tables point at the small answer
 * functions above them, which read the CrowMaster's variables, action or info flags and change
 * none of them. A new rule therefore belongs in an answer function or a table row, and the public
 * functions can stay as they are.
 */
#include "scripts/enemies/crowmaster/crowmaster_comm.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowMaster
{
namespace
{
using common::CanDoRow;
using common::CommAnswer;
using common::CommAsked;
using common::Within;
using common::YesIf;

// Found by name in kStatedRows while compiling, since the results are constexpr.
constexpr auto kCommTarget = VarOf<ObjRef>(kStatedRows, "mo_Target");
constexpr auto kCommState = VarOf<std::int32_t>(kStatedRows, "mi_State");
constexpr auto kCommBhvApproach = VarOf<std::uint32_t>(kStatedRows, "mfn_Bhv_Approach");

CommAnswer Mode(const CommAsked& a)
{
    // Question 1 gets a yes while the approach is not the running behaviour, question 2 while
    // navigation is. Other questions get a no.
    switch (a.question)
    {
    case 1:
        return YesIf(!common::RunsBehaviour(a.self, kCommBhvApproach));
    case 2:
        return YesIf(common::RunsBehaviour(a.self, mfn_Bhv_Navigation));
    default:
        return CommAnswer::No;
    }
}
constexpr common::LifeCopy kLife{.hp = mi_HP, .hurt = mi_Hurt_Type, .otherwise = CommAnswer::No};
CommAnswer Life(const CommAsked& a)
{
    return common::Comm_Life(kLife, a);
}
CommAnswer Position(const CommAsked& a)
{
    // All three must hold: question 3, actor mode 1 and HP above zero.
    return YesIf(a.question == 3 && Get(a.self, mi_ActorMode) == 1 && Get(a.self, mi_HP) > 0);
}
CommAnswer NoAction(const CommAsked&)
{
    return CommAnswer::No;
}

bool Alive(const CommAsked& a)
{
    return Get(a.self, mi_HP) != 0;
}
bool Info8000(const CommAsked& a)
{
    // Starts at 0, so if the call writes nothing the answer is false. Any non-zero value counts as
    // yes.
    std::int32_t info = 0;
    fni_GetActorInfo(a.actor, &info, 0x8000);
    return info != 0;
}
bool ParticlesOff(const CommAsked& a)
{
    return Get(a.self, mi_Body_Particles) == 0;
}
bool StateAllows(const CommAsked& a)
{
    // State 85, for one, refuses, while state 5 allows.
    return !Within(Get(a.self, kCommState), 84, 86);
}
bool TargetAndState(const CommAsked& a)
{
    // A reference that no longer resolves to an object fails here, before the state is looked at.
    return ObjectOf(Get(a.self, kCommTarget)) && StateAllows(a);
}
bool NotAction21(const CommAsked& a)
{
    return AI_Act_GetAction(a.object) != 21;
}
bool Action14(const CommAsked& a)
{
    return AI_Act_GetAction(a.object) == 14;
}
bool Engaged(const CommAsked& a)
{
    // One set reference is enough. They are compared with kNoObject and not resolved, unlike in
    // TargetAndState.
    return Get(a.self, kCommTarget) != kNoObject || Get(a.self, mo_LastTarget) != kNoObject ||
           Get(a.self, mo_Player) != kNoObject;
}

constexpr common::StateCopy kState = {
    .model = kModelKey, .mode = Mode, .life = Life, .group1 = Position, .group2 = NoAction, .quiet = true};
// Bit 8 is tested before bit 5; bit 7 asks nothing of the CrowMaster.
constexpr CanDoRow kCanDo[] = {
    {0x1, true, Info8000},      {0xE, true, ParticlesOff},     {0x10, true, TargetAndState},
    {0x100, true, StateAllows}, {0x20, true, StateAllows},     {0x40, true, TargetAndState},
    {0x200, true, NotAction21}, {0x400, false, common::Never}, {0x800, false, common::Never},
};
constexpr common::QueriesCopy kQueries = {.model = kModelKey,
                                          .before = Alive,
                                          .canDo = kCanDo,
                                          .knownRule = false,
                                          .areYou0 = Action14,
                                          .areYou1 = Engaged,
                                          .quiet = true};
// Shared by ActorComm_Entry, ActorComm_Ask and ActorComm_NotifyCamera. The fourth handler slot
// holds a text where the others hold functions.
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
    // The answer comes back through out; fnb_Hurt_CanReact uses this to question the attacker.
    common::ActorComm_Ask(kComm, actor, out, receiver, category, question, parameter);
}
void fn_ActorComm_NotifyCamera(ObjRef actor, std::int32_t interaction, std::int32_t parameter)
{
    common::ActorComm_NotifyCamera(kComm, actor, interaction, parameter);
}

} // namespace scripts::CrowMaster
