/*
 * Sends the actor back to its fight behaviour through the routine shared by the enemies, which
 * receives this model's key, its link variable, its own step and the function found by key.
 */
#include "scripts/enemies/pouncer/pouncer_actions.h"

#include "engine/ai/natives/aiaction.h"
#include "platform/addr32.h"
#include "scripts/enemies/common/common_actionmodes.h"
#include "scripts/enemies/pouncer/pouncer_arrival.h"
#include "scripts/enemies/pouncer/pouncer_rows.h"
#include "scripts/kit/keycache.h"
#include "scripts/enemies/pouncer/pouncer_model.h"

namespace scripts::Pouncer
{
namespace
{
constexpr std::int32_t kFightAction = 7;

void Arrive(ObjRef actor)
{
    AI_Act_SetAction(ObjectOf(actor), kFightAction);
    fn_Arrival_Announce(actor);
}

constexpr common::ResumeCopy kResume = {
    .model = kModelKey,
    .linkSource = VarOf<ObjRef>(kStatedRows, "mo_LinkSource"),
    .step = Arrive,
};
} // namespace

void fn_Behaviour_Resume(ObjRef actor)
{
    // Static, so built on the first call; Refresh still runs each time before keys[0] is read.
    static KeyCache keys({KeySpec{type::Function, kFightKey}});
    keys.Refresh();
    common::Behaviour_Resume(kResume, actor, ADDR32_ToPtrAs<AI_Function>(keys[0]));
}

} // namespace scripts::Pouncer
