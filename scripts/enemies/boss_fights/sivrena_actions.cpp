/*
 * Binds the shared action and behaviour procedures to the boss model. Two constant tables name the
 * model's variables and hooks, and each function here passes its table on with its own arguments
 * unchanged.
 */
#include "scripts/enemies/boss_fights/sivrena_actions.h"

#include "scripts/enemies/boss_fights/sivrena_hooks.h"
#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/boss_fights/sivrena_small.h"
#include "scripts/enemies/common/common_actionmodes.h"

namespace scripts::Sivrena
{
namespace
{
// Two of the hooks are functions of this same file, which pass this table on again, so shared code
// that calls them comes back through here. The mask of -1 has all its bits set.
constexpr common::ActionCopy kActions = {
    .model = kModelKey,
    .history = RunOf<std::int32_t>(kStatedRows, "mai_Action_History"),
    .rules = {.transitionMask = -1},
    .push = fn_ActionHistory_Push,
    .afterSet = fn_Head_RandomAction,
    .set = fn_Action_Set,
    .onLeave = fn_Action_OnLeave,
    .onEnter = fn_Action_OnEnter,
};
// The variables are found by name in kStatedRows, so the strings must match the names there.
constexpr common::BehaviourCopy kBehaviour = {
    .model = kModelKey,
    .previous = VarOf<std::uint32_t>(kStatedRows, "mfn_Bhv_Previous"),
    .special = VarOf<std::uint32_t>(kStatedRows, "mfn_Bhv_Special"),
    .onLeave = fn_Behaviour_OnLeave,
    .onEnter = fn_Behaviour_ReportMode,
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

} // namespace scripts::Sivrena
