// The Pouncer's behaviours as track 2 runs them.
#pragma once

#include <cstdint>

struct AI_Function;

namespace scripts::Pouncer
{

enum class Behaviour
{
    Death,
    Fight,
    Lurk,
    KnockDown,
    Dodge,
    CloseAttack,
    Reaction,
    Leap,
    Fall,
};

// The behaviour's function (null while its key names nothing).
AI_Function* BehaviourFunction(Behaviour behaviour);
// Whether the current instance's track 2 runs the behaviour.
bool RunsBehaviour(Behaviour behaviour);
// Track 2 of the current instance switched to the behaviour.
void SwitchTo(Behaviour behaviour);

} // namespace scripts::Pouncer
