/*
 * Binds the action and mode procedures shared by the enemies to the CrowMaster's own variables.
 * Two constant tables hold the handles, rules and callbacks, and the functions pass them on with
 * the actor. The shared code can thus come back into this model, to its history push and its four
 * set-up functions. Only the two action-set tests open a frame themselves.
 */
#include "scripts/enemies/crowmaster/crowmaster_actions.h"

#include "scripts/enemies/common/common_actionmodes.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"

namespace scripts::CrowMaster
{
namespace
{
// A transition mask of -1 has every bit set, so masking with it changes nothing.
constexpr common::ActionCopy kActions = {
    .model = kModelKey,
    .history = RunOf<std::int32_t>(kStatedRows, "mai_Action_History"),
    .me = VarOf<ObjRef>(kStatedRows, "mo_Now_Me"),
    .rules = {.reportsInvalidAction = true,
              .recordsFirstAndRestarts = true,
              .recordsTransition = false,
              .transitionMask = -1},
    .push = fn_ActionHistory_Push,
};
// The four set-up functions have the same signature, so a swapped pair would compile; check each
// against its field name.
constexpr common::ActorModeCopy kModes = {
    .model = kModelKey,
    .mode = VarOf<std::int32_t>(kStatedRows, "mi_ActorMode"),
    .modeCopy = VarOf<std::int32_t>(kStatedRows, "mi_ActorModeCopy"),
    .firstSetup = fn_Setup_Init,
    .offline = fn_Setup_Offline,
    .online = fn_Setup_Online,
    .release = fn_Setup_Release,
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
void fnb_Action_InSetA(ObjRef actor, std::int32_t* out)
{
    // The instance is tested first, so an actor without one answers 0 whatever it plays.
    Procedure frame(actor, kModelKey);
    *out = frame.instance() && common::Action_IsCurrentOneOf(actor, {50, 96}) ? 1 : 0;
}
void fnb_Action_InSetB(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModelKey);
    *out = frame.instance() && common::Action_IsCurrentOneOf(actor, {51, 97}) ? 1 : 0;
}
void fn_SetActorMode(ObjRef actor, std::int32_t mode)
{
    common::SetActorMode(kModes, actor, mode);
}

} // namespace scripts::CrowMaster
