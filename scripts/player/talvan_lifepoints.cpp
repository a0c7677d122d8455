// Life points, the life upgrades that raise the maximum, the difficulty factor, the protection after a
// loss, the slow regeneration and the life answer other actors read.
#include "scripts/player/talvan_lifepoints.h"
#include "engine/ai/aistack.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/gameinterfacemanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_vars.h"

#include <algorithm>
#include <bit>

namespace scripts::Talvan
{
namespace
{
// fn_AddLife starts this timer and LifepointsTimerLeft reads it, so both must keep using the same
// number.
constexpr std::int32_t kProtectionTimer = 7;
// The nine lowest bits, matching the division by 9 in fn_UpgradeLife. Higher bits are still
// recorded in mi_LifeUpgradeBits but do not raise the maximum.
constexpr std::int32_t kCountedUpgradeBits = 0x1FF;
constexpr std::int32_t kDeathStep = 2104;
// The game state's regeneration flag.
constexpr Var<std::int32_t> kRegenerationFlag{160};

// At level 0 a value of 100 becomes 150; at level 2 a value of 250 becomes 165.
std::int32_t Scaled(ObjRef actor, float value)
{
    float factor = 1.0f;
    fn_GetDifficultyFactor(actor, &factor);
    return AI_RoundToInt(factor * value);
}

float LifepointsTimerLeft(ObjRef actor)
{
    float left = 0.0f;
    fn_GetTimerLeft(actor, &left, kProtectionTimer);
    return left;
}
} // namespace

void fn_GetDifficultyFactor(ObjRef actor, float* out)
{
    // Starts at 1 so that the factor is 1.0 if the query leaves the level unwritten.
    std::int32_t level = 1;
    Global::fni_GetDifficulty(actor, &level);
    *out = level == 0 ? 1.5f : level == 2 ? 0.66f : 1.0f;
}

void fn_GetScaledValue25(ObjRef actor, std::int32_t* out)
{
    *out = Scaled(actor, 25.0f);
}

void fn_GetScaledValue100(ObjRef actor, std::int32_t* out)
{
    *out = Scaled(actor, 100.0f);
}

void fn_GetScaledValue250(ObjRef actor, std::int32_t* out)
{
    *out = Scaled(actor, 250.0f);
}

// The maximum before rounding runs from 100 with no counted bit to 250 with all nine, times the
// difficulty factor. Three bits at level 0 give (3 * 150 / 9 + 100) * 1.5 = 225. It is recomputed
// from the stored bits each time, so a call with 0 after a difficulty change brings it up to date.
void fn_UpgradeLife(ObjRef actor, std::int32_t bit)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    std::int32_t bits = Get(instance, mi_LifeUpgradeBits);
    if (bit > 0)
    {
        // Leaving here also skips the refill and the upgrade event, so the same upgrade cannot
        // heal twice.
        if ((bits & bit) != 0)
        {
            return;
        }
        bits |= bit;
        Set(instance, mi_LifeUpgradeBits, bits);
    }
    const auto count = static_cast<float>(std::popcount(static_cast<std::uint32_t>(bits & kCountedUpgradeBits)));
    float factor = 1.0f;
    fn_GetDifficultyFactor(actor, &factor);
    const float value = (count * 150.0f / 9.0f + 100.0f) * factor;
    const std::int32_t maximum = AI_RoundToInt(value + 0.5f);
    Set(instance, mi_LifeMax, maximum);
    Diag_Hook(" UpgradeLife ", {static_cast<float>(bit)});
    Diag_Hook(" UpgradeLife Counter ", {count});
    Diag_Hook(" current ", {static_cast<float>(maximum)});
    // Must follow the store of mi_LifeMax, because fn_RestoreLife copies that variable.
    fn_RestoreLife(actor);
    static KeyCache<1> gameInterface({{type::Object, GameInterfaceManager::kObjectKey}});
    gameInterface.Refresh();
    GameInterfaceManager::fn_OnUpgradeEvent(gameInterface[0], 0);
}

// Replaces the maximum without touching the current life or the upgrade bits; a later
// recomputation in fn_UpgradeLife overwrites it.
void fn_SetMaxLifeHigh(ObjRef actor)
{
    std::int32_t maximum = 0;
    fn_GetScaledValue250(actor, &maximum);
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_LifeMax, maximum);
}

void fn_RestoreLife(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_Life, Get(frame.instance(), mi_LifeMax));
}

void fn_AddLife(ObjRef actor, std::int32_t amount, float protection)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const float life = static_cast<float>(Get(instance, mi_Life));
    const float change = static_cast<float>(amount);
    // A change of 0 counts as a gain and starts no timer. Gains work while invulnerable too and
    // stop at the maximum: 95 plus 10 with a maximum of 100 gives 100.
    if (amount >= 0)
    {
        Set(instance, mi_Life, AI_RoundToInt(std::min(life + change, static_cast<float>(Get(instance, mi_LifeMax)))));
        return;
    }
    // Tested before the timer starts, so an ignored loss gives no protection either.
    if (Get(instance, mb_Invulnerable))
    {
        return;
    }
    if (protection > 0.0f)
    {
        fn_StartRealTimer(actor, kProtectionTimer, protection);
    }
    // Life stops at 0, the value fn_UpdateCommLife reports as dead: 10 minus 30 gives 0.
    Set(instance, mi_Life, AI_RoundToInt(std::max(life + change, 0.0f)));
}

void fn_ChangeLife(ObjRef actor, std::int32_t amount)
{
    fn_AddLife(actor, amount, 0.5f);
}

void fni_GetLife(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mi_Life);
}

void fn_GetMaxLife(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mi_LifeMax);
}

void fn_GetLifeUpgrades(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mi_LifeUpgradeBits);
}

void fn_RegenerateLife(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance || Get(camera::GameState(), kRegenerationFlag) == 0)
    {
        return;
    }
    std::int32_t elapsed = 0;
    fn_IsRealTimeElapsed(actor, &elapsed, Get(instance, mf_RegenTime), 1.0f);
    if (!elapsed)
    {
        return;
    }
    // The stamp moves to the present and not on by one second, so a long gap between calls gives
    // back one point, not one for each second missed.
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_RegenTime, now);
    fn_ChangeLife(actor, 1);
}

void fn_UpdateCommLife(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // Cleared first so that a 1 from an earlier call does not outlast its reason.
    Set(instance, mi_CommLifeParam, 0);
    if (Get(instance, mi_Life) > 0)
    {
        Set(instance, mi_CommLife, 1);
        if (LifepointsTimerLeft(actor) > 0.0f)
        {
            Set(instance, mi_CommLifeParam, 1);
        }
        return;
    }
    Set(instance, mi_CommLife, 2);
    // For a dead player the parameter is 1 only in this sub-state, so its meaning depends on
    // mi_CommLife.
    if (Get(instance, mi_SubState) == kDeathStep)
    {
        Set(instance, mi_CommLifeParam, 1);
    }
}

} // namespace scripts::Talvan
