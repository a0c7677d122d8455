/*
 * Binds the shared enemy procedures for actions, behaviours and actor modes to the Silhouette's
 * own variables and hooks. Three constant tables hold the bindings, and each public function
 * passes its table and its arguments on unchanged. Other code thus calls plain functions, while
 * the shared procedures reach back into the model through the function pointers in the tables.
 */
#include "scripts/enemies/silhouette/silhouette_actions.h"

#include "scripts/enemies/common/common_actionmodes.h"
#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"

namespace scripts::Silhouette
{
namespace
{
// The push and set entries point at wrappers below that pass this same table, so a call through
// them stays with the Silhouette's variables. As the table is constexpr, the lookups by name in
// kStatedRows are done when compiling, not at each call.
constexpr common::ActionCopy kActions = {
    .model = kModelKey,
    .history = RunOf<std::int32_t>(kStatedRows, "mai_Action_History"),
    .rules = {.recordsBeforeSet = true, .recordsTransition = false, .transitionMask = -1},
    .push = fn_ActionHistory_Push,
    .set = fn_Action_Set,
    .onLeave = fn_Action_OnLeave,
    .onEnter = fn_Action_OnEnter,
};
constexpr common::BehaviourCopy kBehaviour = {
    .model = kModelKey,
    .previous = VarOf<std::uint32_t>(kStatedRows, "mfn_Bhv_Previous"),
    .special = VarOf<std::uint32_t>(kStatedRows, "mfn_Bhv_Special"),
    .onEnter = fn_Behaviour_OnSwitch,
};
// Mode 1 is the Silhouette's online set-up and mode 4 its reactivation.
constexpr common::ActorModeCopy kModes = {
    .model = kModelKey,
    .mode = VarOf<std::int32_t>(kStatedRows, "mi_ActorMode"),
    .modeCopy = VarOf<std::int32_t>(kStatedRows, "mi_ActorModeCopy"),
    .firstSetup = fn_Setup_Online,
    .offline = fn_Setup_Offline,
    .online = fn_Setup_Reactivate,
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
void fn_Action_Change(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a, std::int32_t b)
{
    common::Action_Change(kActions, actor, action, transition, a, b);
}
void fn_Behaviour_Switch(ObjRef actor, AI_Function* function)
{
    common::Behaviour_Switch(kBehaviour, actor, function);
}
void fn_SetActorMode(ObjRef actor, std::int32_t mode)
{
    common::SetActorMode(kModes, actor, mode);
}

} // namespace scripts::Silhouette
