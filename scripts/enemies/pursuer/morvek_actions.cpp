/*
 * Binds the enemies' common action and mode procedures to two models, Morvek and its tentacle.
 * Each constant table names the model's variables and its own hooks, and the short procedures
 * below pass that table on with their arguments. Morvek's table also holds its push and set
 * procedures, so the common code can come back through them.
 */
#include "scripts/enemies/pursuer/morvek_actions.h"

#include "scripts/enemies/common/common_actionmodes.h"
#include "scripts/enemies/pursuer/morvek_body.h"
#include "scripts/enemies/pursuer/morvek_rows.h"
#include "scripts/enemies/pursuer/morvek_tentacule.h"
#include "scripts/enemies/pursuer/morvek_tentacule_rows.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"

namespace scripts::Morvek
{
namespace
{
constexpr auto kActionsWaitFlags = VarOf<std::int32_t>(kStatedRows, "mi_WaitFlags");
constexpr std::int32_t kWaitForActionEnd = 1;

// Leaving one of the held actions 132 to 136 ends the wait for its end.
void OnLeave(ObjRef actor, std::int32_t old, std::int32_t, std::int32_t)
{
    Diag_Hook("NEW ACTION (OnActionChange)");
    // Both ends of the range count: leaving 132 or 136 clears the wait, leaving 131 or 137 does
    // not.
    if (old >= 132 && old <= 136)
    {
        Procedure frame(actor, kModelKey);
        // Only bit 0 goes, so other reasons to wait survive: flags of 5 become 4.
        Set(frame.instance(), kActionsWaitFlags, Get(frame.instance(), kActionsWaitFlags) & ~kWaitForActionEnd);
    }
}

void OnEnter(ObjRef actor, std::int32_t action, std::int32_t, std::int32_t)
{
    fn_Action_RememberAttack(actor, action);
}

// The hooks run only for changes that pass through this table; code that sets an action by another
// way neither ends the wait nor remembers an attack.
constexpr common::ActionCopy kActions = {
    .model = kModelKey,
    .history = RunOf<std::int32_t>(kStatedRows, "mai_Action_History"),
    .me = VarOf<ObjRef>(kStatedRows, "mo_Now_Me"),
    .rules = {.reportsInvalidAction = true,
              .recordsFirstAndRestarts = true,
              .recordsTransition = false,
              .transitionMask = -1},
    .push = fn_ActionHistory_Push,
    .set = fn_Action_Set,
    .onLeave = OnLeave,
    .onEnter = OnEnter,
};
} // namespace

void fn_ActionHistory_Push(ObjRef actor, std::int32_t action, std::int32_t force)
{
    common::ActionHistory_Push(kActions, actor, action, force);
}
void fn_Action_Set(ObjRef actor, std::int32_t action, std::int32_t transition)
{
    common::Action_Set(kActions, actor, action, transition);
}
void fn_Action_Change(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a, std::int32_t b)
{
    common::Action_Change(kActions, actor, action, transition, a, b);
}

} // namespace scripts::Morvek

namespace scripts::Morvek_Tentacule
{
namespace
{
constexpr common::ActorModeCopy kModes = {
    .model = kModelKey,
    .mode = VarOf<std::int32_t>(kStatedRows, "mi_ActorMode"),
    .modeCopy = VarOf<std::int32_t>(kStatedRows, "mi_ActorModeCopy"),
    .firstSetup = fn_Tentacule_CheckChannels,
    .offline = fn_Deactivate,
    .online = fn_Setup_Online,
    .release = fn_Destroy,
};
} // namespace

// The two halves test different things: 61 and 59 are compared with the action now playing, 52 to
// 57 with the argument. While 61 plays, an argument of 10 still gives 1; while 10 plays, 57 gives
// 1 and 58 gives 0. Without an instance the answer is 0.
void fnb_Action_InSetRange(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Procedure frame(actor, kModelKey);
    *out =
        frame.instance() && (common::Action_IsCurrentOneOf(actor, {61, 59}) || (action >= 52 && action <= 57)) ? 1 : 0;
}
void fn_SetActorMode(ObjRef actor, std::int32_t mode)
{
    common::SetActorMode(kModes, actor, mode);
}

} // namespace scripts::Morvek_Tentacule
