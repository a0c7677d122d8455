// The upgrades the player collects: one counter unlocks the rewind, the slow-down, the fast-forward and
// the Ashwave's levels, and every second upgrade from the fourth adds a slot to the power gauge.
#include "engine/ai/natives/aivcr.h"
#include "scripts/enemies/coordination/gameinterfacemanager.h"
#include "scripts/enemies/coordination/gameinterfacemanager_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
// Keeps all upgrades in one number on the instance, so they are gained in a fixed order and a
// level implies the ones below it. fn_Upgrade raises the number, and the query functions compare
// it with their own thresholds through Level. The power gauge's size is stored apart and has to be
// recomputed when the level changes.
constexpr std::int32_t kTopLevel = 9;
constexpr std::int32_t kSlotEvent = 4;
constexpr float kUpgradesLeastRewind = 0.01f;

// The label of the level reached (1 to 9).
constexpr const char* kLabels[] = {
    " Upgrade Talvan Rewind",     " Upgrade Talvan SlowDown",     " Upgrade Talvan ShockWave1",
    " Added One VOA Slot",        " Upgrade Talvan Fast Forward", " Added One VOA Slot",
    " Upgrade Talvan ShockWave2", " Added One VOA Slot",          " Upgrade Talvan ShockWave3",
};

std::int32_t Level(ObjRef actor)
{
    std::int32_t level = 0;
    fn_GetUpgradeCount(actor, &level);
    return level;
}
} // namespace

void fn_Upgrade(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const std::int32_t level = Get(instance, mi_UpgradeLevel);
    // At level 9 nothing changes: no label, no refill, no event.
    if (!instance || level >= kTopLevel)
    {
        return;
    }
    // A negative level counts as none, so the first upgrade from there gives 1.
    const std::int32_t reached = level < 0 ? 1 : level + 1;
    Set(instance, mi_UpgradeLevel, reached);
    Diag_Hook(" Upgrade Talvan ", {static_cast<float>(reached)});
    // Levels start at 1 and the table at 0; level 9 reads index 8, the last label.
    Diag_Hook(kLabels[reached - 1]);
    if (reached == 4 || reached == 6 || reached == 8)
    {
        // The order matters: the new level is already stored, fn_UpdatePowerMax derives the
        // maximum from it, and only then is the gauge refilled.
        fn_UpdatePowerMax(actor);
        fn_RefillPower(actor);
        static KeyCache<1> gameInterface({{type::Object, GameInterfaceManager::kObjectKey}});
        gameInterface.Refresh();
        GameInterfaceManager::fn_OnUpgradeEvent(gameInterface[0], kSlotEvent);
    }
}

void fn_UpdatePowerMax(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const std::int32_t level = Get(instance, mi_UpgradeLevel);
    // Tested from the highest threshold down: level 7 fails the first test, passes the second and
    // gives 5.
    Set(instance, mi_PowerMax, level >= 8 ? 6 : level >= 6 ? 5 : level >= 4 ? 4 : 3);
}

void fn_GetUpgradeCount(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mi_UpgradeLevel);
}

void fn_HasRewind(ObjRef actor, std::int32_t* out)
{
    *out = Level(actor) > 0 ? 1 : 0;
}

void fn_HasSlowDown(ObjRef actor, std::int32_t* out)
{
    *out = Level(actor) > 1 ? 1 : 0;
}

void fn_HasFastForward(ObjRef actor, std::int32_t* out)
{
    *out = Level(actor) > 4 ? 1 : 0;
}

void fn_GetShockWaveLevel(ObjRef actor, std::int32_t* out)
{
    // The thresholds match the labels for levels 3, 7 and 9: level 6 still gives 1, level 7 gives
    // 2.
    const std::int32_t level = Level(actor);
    *out = level > 8 ? 3 : level > 6 ? 2 : level > 2 ? 1 : 0;
}

void fn_QueryRewind(ObjRef actor, AI_Message* answer)
{
    *answer = {};
    std::int32_t has = 0;
    fn_HasRewind(actor, &has);
    // Each of these refusals leaves the answer cleared, so i1 and i2 both stay 0.
    if (!has || AI_Vcr_IsRewinding() || AI_Vcr_GetRewindFraction() < kUpgradesLeastRewind)
    {
        return;
    }
    std::int32_t power = 0;
    if (fn_GetPower(actor, &power) == 0)
    {
        // This refusal is told apart from the others by i2, while i1 stays 0.
        answer->i2 = 1;
        return;
    }
    answer->i1 = 1;
}

} // namespace scripts::Talvan
