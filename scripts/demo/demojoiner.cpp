/*
 * Polls each frame until the game state shows the combat manager present, then has the demo actor
 * join it and records that in `joined`.
 */
#include "scripts/demo/demojoiner.h"

#include "engine/ai/aistack.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::DemoJoiner
{

int bhv_Frame()
{
    // The order matters below: keys[0] is the manager, keys[1] the game state, keys[2] the actor.
    static KeyCache keys({KeySpec{type::Object, Combat_Manager::kObjectKey}, KeySpec{type::Object, kGameStateKey},
                          KeySpec{type::Object, kActorKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    if (Get(self, joined) != 0 || Get(GameStateOf(keys[1]), Combat_Manager::kUniversePresent) == 0)
    {
        return kGoOn;
    }
    std::int32_t in = 0;
    Combat_Manager::fn_Join(keys[0], &in, Combat_Manager::kAlliedPlayer, keys[2]);
    Set(self, joined, 1);
    return kGoOn;
}

} // namespace scripts::DemoJoiner
