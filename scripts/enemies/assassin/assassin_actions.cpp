/*
 * Configures the shared enemy resume for the Assassin: its model, its link source and
 * fn_Fight_Engage as its step.
 */
#include "scripts/enemies/assassin/assassin_actions.h"

#include "platform/addr32.h"
#include "scripts/enemies/assassin/assassin_death.h"
#include "scripts/enemies/assassin/assassin_model.h"
#include "scripts/enemies/assassin/assassin_rows.h"
#include "scripts/enemies/common/common_actionmodes.h"
#include "scripts/kit/keycache.h"

namespace scripts::Assassin
{
namespace
{
constexpr common::ResumeCopy kResume = {
    .model = kModelKey,
    .linkSource = VarOf<ObjRef>(kStatedRows, "mo_LinkSource"),
    .step = fn_Fight_Engage,
};
} // namespace

// The key cache outlives the call and is refreshed before each use, so the function pointer handed
// on comes from the current lookup.
void fn_Behaviour_Resume(ObjRef actor)
{
    static KeyCache keys({KeySpec{type::Function, kWallStartKey}});
    keys.Refresh();
    common::Behaviour_Resume(kResume, actor, ADDR32_ToPtrAs<AI_Function>(keys[0]));
}

} // namespace scripts::Assassin
