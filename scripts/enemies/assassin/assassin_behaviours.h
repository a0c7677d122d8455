// The Assassin's behaviours as track 2 runs them.
#pragma once

struct AI_Function;

namespace scripts::Assassin
{

enum class Behaviour
{
    Death,
    WallStart,
    WallWait,
    Wall,
    HideEdge,
    HideWall,
    SlideIn,
    SlideOut,
};

// The behaviour's function (null while its key names nothing).
AI_Function* BehaviourFunction(Behaviour behaviour);
// Whether the current instance's track 2 runs the behaviour.
bool RunsBehaviour(Behaviour behaviour);
// Track 2 of the current instance switched to the behaviour.
void SwitchTo(Behaviour behaviour);

} // namespace scripts::Assassin
