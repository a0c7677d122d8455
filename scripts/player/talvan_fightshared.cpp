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
enum Key
{
    kActorManager,
    kCombatManager,
    kFeedback,
    kWallLaunchedAttack,
    kKeyCount
};

KeyCache<kKeyCount>& Keys()
{
    static KeyCache<kKeyCount> cache({{type::Object, Actor_Manager::kObjectKey},
                                      {type::Object, Combat_Manager::kObjectKey},
                                      {type::Object, 0x320031FA},
                                      {type::Function, kWallLaunchedAttackKey}});
    cache.Refresh();
    return cache;
}

ObjRef ActorManager()
{
    return Keys()[kActorManager];
}
} // namespace

ObjRef CombatManager()
{
    return Keys()[kCombatManager];
}

ObjRef FeedbackObject()
{
    return Keys()[kFeedback];
}

AI_Function* WallLaunchedAttack()
{
    return Keys().Function(kWallLaunchedAttack);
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
    MATH_Vector axis{0.0f, 0.0f, 1.0f};
    MATH_Vector out{};
    AI_Vec_RotateAroundAxis(&v, &axis, -angle, &out);
    return out;
}

MATH_Vector SightOf(OBJ_GameObject* object)
{
    MATH_Vector s{};
    AI_Obj_GetSight(object, &s);
    return s;
}

MATH_Vector PositionOf(OBJ_GameObject* object)
{
    MATH_Vector p{};
    AI_Obj_GetPosition(object, &p);
    return p;
}

void WidenSearchCone()
{
    levels::fn_SetAngleLimits(ActorManager(), 0.785398f, 1.570796f);
}

void RestoreSearchCone()
{
    levels::fn_SetAngleLimit(ActorManager(), 0.523599f);
}

} // namespace scripts::Talvan
