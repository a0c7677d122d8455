#include "scripts/demo/demointerfaceskin.h"

#include "engine/ai/aistack.h"
#include "engine/gfx/effectscript.h"
#include "scripts/enemies/coordination/gameinterfacemanager.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"

namespace scripts::DemoInterfaceSkin
{
namespace
{
KeyCache<1> g_carrier({{type::Object, kCarrierKey}});
constexpr std::int32_t kWholeList = -1;
} // namespace

int bhv_Frame()
{
    g_carrier.Refresh();
    // The interface makes its effect after its set-up's wait and may make it again: giving the material
    // each frame costs one look-up in the fixed list, and nothing while the effect is missing.
    GFX_SetEffectMaterialFromObject(AI_CurObject, GameInterfaceManager::kEffectId, g_carrier.Object(0), kWholeList);
    return kGoOn;
}

} // namespace scripts::DemoInterfaceSkin
