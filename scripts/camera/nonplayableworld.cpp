// stand-in: see nonplayableworld.h.
#include "scripts/camera/nonplayableworld.h"

#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

namespace scripts::camera
{
namespace
{
constexpr std::int32_t kSpecialModes[] = {0x04000162, 0x04000F64, 0x4D07964A, 0x4D07964B, 0x0E00016C};
} // namespace

void fnb_IsNonPlayableWorld(ObjRef, std::int32_t* out)
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    const std::int32_t mode = Get(GameStateOf(keys[0]), Enemies_Spawner::kUniverseSpecialModeKey);
    *out = 0;
    for (const std::int32_t special : kSpecialModes)
    {
        *out |= mode == special ? 1 : 0;
    }
}

} // namespace scripts::camera
