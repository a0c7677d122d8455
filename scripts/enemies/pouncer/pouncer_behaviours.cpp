/*
 * Maps each Behaviour value to a script key, so callers can look up, test or switch behaviours by
 * enum. All three functions index one key table.
 */
#include "scripts/enemies/pouncer/pouncer_behaviours.h"

#include "scripts/enemies/common/common_behaviours.h"
#include "scripts/enemies/pouncer/pouncer_model.h"

namespace scripts::Pouncer
{
namespace
{
common::BehaviourKeys<9>& Behaviours()
{
    // The order must match the enum, whose value is the index: Leap is 7 and picks kLeapKey.
    static common::BehaviourKeys<9> keys(
        {kDeathKey, kFightKey, kLurkKey, kKnockDownKey, kDodgeKey, kCloseAttackKey, kReactionKey, kLeapKey, kFallKey});
    return keys;
}
} // namespace

AI_Function* BehaviourFunction(Behaviour behaviour)
{
    return Behaviours().Function(static_cast<std::size_t>(behaviour));
}

bool RunsBehaviour(Behaviour behaviour)
{
    return Behaviours().Runs(static_cast<std::size_t>(behaviour));
}

void SwitchTo(Behaviour behaviour)
{
    Behaviours().SwitchTo(static_cast<std::size_t>(behaviour));
}

} // namespace scripts::Pouncer
