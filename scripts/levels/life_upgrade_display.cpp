/*
 * Shows which of the nine life upgrades the main actor holds and opens or closes the reward that
 * depends on the full set. bhv_Update waits until the player is ready, reads the upgrade mask
 * once, sets the displays from its bits, calls OpenReward or CloseReward, and then deactivates its
 * own object.
 */
#include "scripts/levels/life_upgrade_display.h"

#include "engine/ai/airun.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_reads.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Life_Upgrade_Display
{
namespace
{
constexpr auto mao_Displays = RunOf<ObjRef>(kVars, "mao_Displays");
constexpr auto mo_Reward = VarOf<ObjRef>(kVars, "mo_Reward");
constexpr auto mo_SecondReward = VarOf<ObjRef>(kVars, "mo_SecondReward");
constexpr auto mo_RewardSector = VarOf<ObjRef>(kVars, "mo_RewardSector");

// Nine low bits: (1 << 9) - 1 = 511.
constexpr std::int32_t kAllUpgrades = (1 << kUpgrades) - 1;
constexpr std::int32_t kAllGeometry = -1;
constexpr std::int32_t kFullWeaponCount = 5;

// The object of the variable, with the diagnostic (no text) when it is missing.
OBJ_GameObject* Needed(ObjRef reference)
{
    OBJ_GameObject* object = ObjectOf(reference);
    if (!object)
    {
        Diag_Hook("");
    }
    return object;
}

void OpenReward(const AI_Instance* self)
{
    if (OBJ_GameObject* reward = Needed(Get(self, mo_Reward)))
    {
        AI_Col_ChangeGeometryFlags(reward, kAllGeometry, 0);
        AI_Obj_SetUpdateDisabled(reward, 0);
    }
    std::int32_t count = 0;
    Talvan::fn_GetWeaponStatA(kMainActor, &count, 0);
    // With five or more, the second reward and its sector keep the state they had; they are not
    // closed here. The first reward is already open by then.
    if (count >= kFullWeaponCount)
    {
        return;
    }
    if (OBJ_GameObject* second = Needed(Get(self, mo_SecondReward)))
    {
        AI_Obj_SetUpdateDisabled(second, 0);
    }
    // Needed serves only as the test with its diagnostic, because the switch takes the reference,
    // not the object.
    if (Needed(Get(self, mo_RewardSector)))
    {
        levels::fn_Sector_SwitchOn(Get(self, mo_RewardSector));
    }
}

// Undoes OpenReward with the two geometry masks swapped, and does so whatever the weapon count.
void CloseReward(const AI_Instance* self)
{
    if (OBJ_GameObject* reward = Needed(Get(self, mo_Reward)))
    {
        AI_Col_ChangeGeometryFlags(reward, 0, kAllGeometry);
        AI_Obj_SetUpdateDisabled(reward, 1);
    }
    if (OBJ_GameObject* second = Needed(Get(self, mo_SecondReward)))
    {
        AI_Obj_SetUpdateDisabled(second, 1);
    }
    if (Needed(Get(self, mo_RewardSector)))
    {
        levels::fn_Sector_SwitchOff(Get(self, mo_RewardSector));
    }
}
} // namespace

int bhv_Update()
{
    const AI_Instance* self = AI_CurInstance;
    std::int32_t ready = 0;
    // Without a main actor ready stays 0, so the work is put off to a later run.
    if (ObjectOf(kMainActor))
    {
        Talvan::fn_IsPlayerReady(kMainActor, &ready);
    }
    if (!ready)
    {
        return kGoOn;
    }
    std::int32_t mask = 0;
    Talvan::fn_GetLifeUpgrades(kMainActor, &mask);
    for (std::uint32_t i = 0; i < kUpgrades; ++i)
    {
        if (OBJ_GameObject* display = ObjectOf(GetAt(self, mao_Displays, i)))
        {
            // Bit i belongs to display i: a mask of 5 enables displays 0 and 2 and disables the
            // others. An empty slot is skipped without the diagnostic.
            AI_Obj_SetUpdateDisabled(display, (mask >> i) & 1 ? 0 : 1);
        }
    }
    // An exact comparison, so 510 (bit 0 missing) closes the reward.
    if (mask == kAllUpgrades)
    {
        OpenReward(self);
    }
    else
    {
        CloseReward(self);
    }
    // Reached only after a ready pass, so the early return above leaves the object active to try
    // again.
    AI_Obj_SetDeactivated(AI_CurObject, 1);
    return kGoOn;
}

} // namespace scripts::Life_Upgrade_Display
