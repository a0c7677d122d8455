/*
 * Gives the fight code its shared objects, its result message and its search cone. The objects and
 * the wall attack's function are found by key in one static cache that is refreshed at every
 * access, so callers ask again instead of keeping a result.
 */
#include "scripts/player/talvan_fightshared.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/levels/levels.h"
#include "scripts/player/talvan_registry.h"

namespace scripts::Talvan
{
namespace
{
// The order must match the cache's list of keys below, and the count stays last.
enum FightsharedKey
{
    kFightsharedActorManager,
    kFightsharedCombatManager,
    kFightsharedFeedback,
    kWallLaunchedAttack,
    kFightsharedKeyCount
};

KeyCache<kFightsharedKeyCount>& FightsharedKeys()
{
    static KeyCache<kFightsharedKeyCount> cache({{type::Object, Actor_Manager::kObjectKey},
                                                 {type::Object, Combat_Manager::kObjectKey},
                                                 {type::Object, 0x320031FA},
                                                 {type::Function, kWallLaunchedAttackKey}});
    cache.Refresh();
    return cache;
}

ObjRef ActorManager()
{
    return FightsharedKeys()[kFightsharedActorManager];
}
} // namespace

ObjRef CombatManager()
{
    return FightsharedKeys()[kFightsharedCombatManager];
}

ObjRef FeedbackObject()
{
    return FightsharedKeys()[kFightsharedFeedback];
}

AI_Function* WallLaunchedAttack()
{
    return FightsharedKeys().Function(kWallLaunchedAttack);
}

void SetMoveResult(AI_Message* out, std::int32_t parameter, std::int32_t second)
{
    *out = {};
    out->id = 1;
    out->i1 = parameter;
    out->i2 = second;
}

MATH_Vector TurnedAboutZ(const MATH_Vector& v, float angle)
{
    // TurnedBy turns counter-clockwise, so the stick's angle is negated.
    return TurnedBy(v, -angle);
}

// Pairs with RestoreSearchCone, which writes a fixed value and not a saved one: an inner pair
// would end an outer widening early.
void WidenSearchCone()
{
    levels::fn_SetAngleLimits(ActorManager(), 0.785398f, 1.570796f);
}

void RestoreSearchCone()
{
    levels::fn_SetAngleLimit(ActorManager(), 0.523599f);
}

} // namespace scripts::Talvan
