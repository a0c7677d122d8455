/*
 * Maps the Behaviour enum to function keys and leaves lookup, test and switch to one shared key
 * table.
 */
#include "scripts/enemies/assassin/assassin_behaviours.h"

#include "scripts/enemies/assassin/assassin_model.h"
#include "scripts/enemies/common/common_behaviours.h"

namespace scripts::Assassin
{
namespace
{
common::BehaviourKeys<8>& Behaviours()
{
    // The order must match the enum, whose value is the index: HideEdge is 4 and picks the fifth
    // key, kHideEdgeKey. A new behaviour needs its place in both.
    static common::BehaviourKeys<8> keys(
        {kDeathKey, kWallStartKey, kWallWaitKey, kWallKey, kHideEdgeKey, kHideWallKey, kSlideInKey, kSlideOutKey});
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

} // namespace scripts::Assassin
