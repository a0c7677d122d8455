/*
 * Finds the fight's coordinating objects through one shared key cache, refreshed on each access,
 * and reads from the game state whether the fight manager is in use.
 */
#include "scripts/enemies/pouncer/pouncer_keys.h"

#include "scripts/camera/camera_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

namespace scripts::Pouncer
{
namespace
{
constexpr auto kUseFightManager = VarOf<std::int32_t>(Universe::kVars, "Univ_FightManagerReady");

KeyCache<4>& CoordinatorKeys()
{
    // The first three entries must keep the order of Coordinator, whose values index them; the
    // game state comes last, at index 3, without an enumerator.
    static KeyCache<4> keys({KeySpec{type::Object, Combat_Manager::kObjectKey},
                             KeySpec{type::Object, Enemies_FightManager::kObjectKey},
                             KeySpec{type::Object, Camera::kObjectKey}, KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    return keys;
}
} // namespace

ObjRef CoordinatorOf(Coordinator which)
{
    return CoordinatorKeys()[static_cast<std::size_t>(which)];
}

bool FightManagerInUse()
{
    return Get(GameStateOf(CoordinatorKeys()[3]), kUseFightManager) != 0;
}

} // namespace scripts::Pouncer
