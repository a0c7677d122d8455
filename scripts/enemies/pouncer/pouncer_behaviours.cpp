#include "scripts/enemies/pouncer/pouncer_behaviours.h"

#include "engine/ai/natives/aiflow.h"
#include "scripts/enemies/pouncer/pouncer_model.h"
#include "scripts/kit/keycache.h"

namespace scripts::Pouncer
{

AI_Function* BehaviourFunction(Behaviour behaviour)
{
    static KeyCache<5> keys({KeySpec{type::Function, kDeathKey}, KeySpec{type::Function, kFightKey},
                             KeySpec{type::Function, kLurkKey}, KeySpec{type::Function, kKnockDownKey},
                             KeySpec{type::Function, kDodgeKey}});
    keys.Refresh();
    return keys.Function(static_cast<std::size_t>(behaviour));
}

bool RunsBehaviour(Behaviour behaviour)
{
    const AI_Function* function = BehaviourFunction(behaviour);
    return function && AI_Flow_GetTrackFunction(2) == function;
}

} // namespace scripts::Pouncer
