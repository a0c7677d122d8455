#include "scripts/enemies/pouncer/pouncer_behaviours.h"

#include "engine/ai/natives/aiflow.h"
#include "scripts/enemies/pouncer/pouncer_model.h"
#include "scripts/kit/keycache.h"

namespace scripts::Pouncer
{
namespace
{
constexpr int kBehaviourTrack = 2;
} // namespace

AI_Function* BehaviourFunction(Behaviour behaviour)
{
    static KeyCache<9> keys({KeySpec{type::Function, kDeathKey}, KeySpec{type::Function, kFightKey},
                             KeySpec{type::Function, kLurkKey}, KeySpec{type::Function, kKnockDownKey},
                             KeySpec{type::Function, kDodgeKey}, KeySpec{type::Function, kCloseAttackKey},
                             KeySpec{type::Function, kReactionKey}, KeySpec{type::Function, kLeapKey},
                             KeySpec{type::Function, kFallKey}});
    keys.Refresh();
    return keys.Function(static_cast<std::size_t>(behaviour));
}

bool RunsBehaviour(Behaviour behaviour)
{
    const AI_Function* function = BehaviourFunction(behaviour);
    return function && AI_Flow_GetTrackFunction(kBehaviourTrack) == function;
}

void SwitchTo(Behaviour behaviour)
{
    AI_Flow_SwitchTrack(kBehaviourTrack, BehaviourFunction(behaviour));
}

} // namespace scripts::Pouncer
