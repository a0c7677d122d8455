// The surface of the in-game interface manager: the procedures the player's scripts, the menus and the
// boss fights call on it.
#include "scripts/enemies/coordination/surface.h"

#include "scripts/enemies/coordination/gameinterfacemanager.h"
#include "scripts/enemies/coordination/surface_rows.h"

namespace scripts::coordination
{
namespace
{
using namespace surface_rows;

// Same row layout as the crows' table: a name, then a function taking the actor and an index. Most
// rows reuse a shared wrapper, and the two lambdas cover procedures that take several numbers at
// once. The name is plain text, so keep it in step with the procedure beside it.
constexpr SurfaceRow kInterfaceRows[] = {
    {"GameInterfaceManager::fn_OnUpgradeEvent", AtIndex<GameInterfaceManager::fn_OnUpgradeEvent>},
    {"GameInterfaceManager::fn_SetExternalValue", AtIndex<GameInterfaceManager::fn_SetExternalValue>},
    {"GameInterfaceManager::fn_BossBar_Update", AtIndex<GameInterfaceManager::fn_BossBar_Update>},
    {"GameInterfaceManager::fn_Refresh", AtIndex<GameInterfaceManager::fn_Refresh>},
    {"GameInterfaceManager::fn_UpdateVisibility", Plain<GameInterfaceManager::fn_UpdateVisibility>},
    {"GameInterfaceManager::fn_StepTowards",
     [](ObjRef actor, int k)
     {
         float out = 0.0f;
         // The three floats come from indices k, k + 1 and k + 2, with nothing here putting them
         // in order or limiting their sign. The procedure must cope with any arrangement of them.
         GameInterfaceManager::fn_StepTowards(actor, &out, HostileFloat(k), HostileFloat(k + 1), HostileFloat(k + 2));
     }},
    {"GameInterfaceManager::fn_PowerIcons_Restart", Plain<GameInterfaceManager::fn_PowerIcons_Restart>},
    {"GameInterfaceManager::fn_Weapon_Show", WithObject<GameInterfaceManager::fn_Weapon_Show>},
    {"GameInterfaceManager::fn_Weapon_Hide", Plain<GameInterfaceManager::fn_Weapon_Hide>},
    {"GameInterfaceManager::fn_BossBar_Check", Ask<GameInterfaceManager::fn_BossBar_Check>},
    {"GameInterfaceManager::fn_SetIconRect",
     [](ObjRef actor, int k)
     {
         // Integers and floats are indexed separately, both starting at k, so k = 1 gives integers
         // 1 and 2 and floats 1 and 2.
         GameInterfaceManager::fn_SetIconRect(actor, HostileInt(k), HostileInt(k + 1), HostileFloat(k),
                                              HostileFloat(k + 1));
     }},
};
} // namespace

Surface InterfaceSurfaceTable()
{
    return kInterfaceRows;
}

} // namespace scripts::coordination
