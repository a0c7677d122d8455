/*
 * Fetches values of the main actor for the interface, either by calling the Talvan functions with
 * an out-parameter or by opening a procedure frame on the actor and reading its variable.
 */
#include "scripts/enemies/coordination/gameinterfacemanager_reads.h"

#include "engine/ai/natives/aivcr.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::GameInterfaceManager
{
namespace
{
constexpr auto kPlayerIconCount = VarOf<std::int32_t>(Talvan::kVars, "mi_PowerMax");
constexpr std::int32_t kHeldWeaponId = 1;
} // namespace

ObjRef HeldWeapon()
{
    // Starts as none, which is what the caller gets if the call writes nothing.
    ObjRef weapon = kNoObject;
    Talvan::fn_GetWeaponObject(kMainActor, &weapon, kHeldWeaponId);
    return weapon;
}

std::int32_t PlayerIconCount()
{
    Procedure frame(kMainActor, Talvan::kModel);
    return Get(frame.instance(), kPlayerIconCount);
}

float PowerGaugeValue(std::int32_t mode)
{
    float fraction = 0.0f;
    // Modes 1 to 3 invert the fraction, so 0.25 gives a gauge of 0.75; mode 0 falls to the rewind
    // fraction, which is returned as it is.
    switch (mode)
    {
    case 1:
        Talvan::fn_GetSlowMotionProgress(kMainActor, &fraction);
        return 1.0f - fraction;
    case 2:
        Talvan::fn_GetChargeStepRatio(kMainActor, &fraction);
        return 1.0f - fraction;
    case 3:
        Talvan::fn_GetTimePowerProgress(kMainActor, &fraction);
        return 1.0f - fraction;
    default:
        return AI_Vcr_GetRewindFraction();
    }
}

} // namespace scripts::GameInterfaceManager
