// Life and Ash: the cheats, the refill at a reward pickup with its wait on keyed timer 34, and the stats
// restored from the player's instance record after a world load.
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aitime.h"
#include "platform/addr32.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_pickup.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_targettests.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

#include <iterator>

namespace scripts::Talvan
{
namespace
{
// Changes the player's life and power through three routes: numbered cheats, the refill at a
// pickup, and four packed words of his instance record. The refill is driven by timer 34, which
// outlasts the call that starts it: the refill starts it, the waiting query watches it, and ending
// the wait either shortens it or stops it and sets off the pickup's receiver. The object he uses
// is looked up afresh in each step, so the receiver fires only if he is still at a reward pickup
// then.
constexpr std::int32_t kRefillTimer = 34;
constexpr float kNoTimer = -10.0f;
constexpr std::uint32_t kNoSecondWeaponWorld = 0x2B082803;
constexpr std::int32_t kAllAsh = 6;
constexpr auto kWeaponTemplate = CrossOf<std::int32_t>(kWrites, "GameStateWeaponTemplate");
constexpr auto kCopiedValue = CrossOf<std::int32_t>(kWrites, "GameStateCopiedValue");
constexpr auto kWorldKey = CrossOf<std::int32_t>(kWrites, "GameStateWorldKey");

// The position is the cheat number that fn_ActivateCheat tests: 0 full life, 1 full Ash, 2 maximum
// life, 3 maximum Ash, 4 everything. A reordered or inserted line would pair the wrong text with
// the effect.
constexpr const char* kCheatLines[] = {
    " ActivateCheat C_Talvan_Cheat_FullLife",  " ActivateCheat C_Talvan_Cheat_FullAsh",
    " ActivateCheat C_Talvan_Cheat_MaxLife",   " ActivateCheat C_Talvan_Cheat_MaxAsh",
    " ActivateCheat C_Talvan_Cheat_AllPowers",
};

std::int32_t Low(std::int32_t word)
{
    return word & 0xFFFF;
}

// The high half of the word, unsigned.
std::int32_t High(std::int32_t word)
{
    // The cast to unsigned keeps the shift from copying the sign bit down: 0xFFFF0000 gives 65535,
    // not -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(word) >> 16);
}

// The object the player uses, when it is a reward pickup with its receiver; none otherwise.
ObjRef ArmedRefill(const AI_Instance* instance)
{
    static KeyCache<1> cache({{type::Model, IO_Pickup::kModel.key}});
    cache.Refresh();
    const ObjRef object = Get(instance, mo_HangObject);
    const AI_Model* model = ADDR32_ToPtrAs<AI_Model>(cache[0]);
    if (!model || !AI_Inst_IsModel(ObjectOf(object), model))
    {
        return kNoObject;
    }
    std::int32_t armed = 0;
    IO_Pickup::fn_IsRewardPickup(object, &armed);
    return armed ? object : kNoObject;
}

void FinishRefill(ObjRef actor, ObjRef refill, float wait)
{
    fn_StopTimeEffectsForHurt(actor);
    IO_Pickup::fn_GiveReward(refill);
    AI_Time_StartTimer(kRefillTimer, wait);
}

// The copy of the game state's weapon template, outside the world that has none; none otherwise.
ObjRef SecondWeaponCopy()
{
    static KeyCache<1> cache({{type::Object, kGameStateKey}});
    cache.Refresh();
    const AI_Instance* gameState = GameStateOf(cache[0]);
    const std::int32_t templateKey = Get(gameState, kWeaponTemplate);
    // Two reasons for no copy: a template key of -1, or the one world that is excluded.
    if (templateKey == -1 || static_cast<std::uint32_t>(Get(gameState, kWorldKey)) == kNoSecondWeaponWorld)
    {
        return kNoObject;
    }
    OBJ_GameObject* weaponTemplate = ObjectOf(ResolveChecked({type::Object, static_cast<std::uint32_t>(templateKey)}));
    if (!weaponTemplate)
    {
        return kNoObject;
    }
    OBJ_GameObject* copy = AI_Obj_Duplicate(weaponTemplate, {0.0f, 0.0f, 0.0f}, AI_CurObject);
    if (copy)
    {
        AI_Obj_SetWorldToMain(copy);
    }
    return RefOf(copy);
}
} // namespace

// The answer is 1 even for a number out of range, which has no other effect.
void fn_ActivateCheat(ObjRef actor, std::int32_t* out, std::int32_t cheat)
{
    Procedure frame(actor, kModel);
    *out = 1;
    if (cheat < 0 || cheat >= static_cast<std::int32_t>(std::size(kCheatLines)))
    {
        return;
    }
    Diag_Hook(kCheatLines[cheat]);
    const bool life = cheat == 0 || cheat == 2 || cheat == 4;
    const bool ash = cheat == 1 || cheat == 3 || cheat == 4;
    // The maximum is raised before the refill so that the refill runs against the new limit; cheat
    // 4 goes through all four steps, cheat 0 through the life refill alone.
    if (cheat == 2 || cheat == 4)
    {
        fn_SetMaxLifeHigh(actor);
    }
    if (life)
    {
        fn_RestoreLife(actor);
    }
    if (cheat == 3 || cheat == 4)
    {
        Set(frame.instance(), mi_PowerMax, kAllAsh);
    }
    if (ash)
    {
        fn_RefillPower(actor);
    }
}

void fnb_RestoreFromRecord(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *out = 0;
    const std::int32_t key = Get(instance, mi_SaveRecordId);
    if (!instance || key == -1 || !AI_InstRec_Find(key))
    {
        return;
    }
    std::int32_t words[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        // AI_InstRec_GetWord takes no key and reads from the record found last, so the record is
        // found again before each word.
        AI_InstRec_Find(key);
        words[i] = AI_InstRec_GetWord(i);
    }
    // Words 0 to 2 each pack two 16-bit values. A first word of 0x00640032 restores a life of 50
    // and a maximum of 100. The high half of word 2 belongs to the second weapon, and word 3 is
    // used whole to find the main weapon.
    Set(instance, mi_Life, Low(words[0]));
    Set(instance, mi_LifeMax, High(words[0]));
    Set(instance, mi_Power, Low(words[1]));
    Set(instance, mi_UpgradeLevel, High(words[1]));
    Set(instance, mi_LifeUpgradeBits, Low(words[2]));
    const ObjRef copy = SecondWeaponCopy();
    fn_SetSecondWeapon(actor, copy, 0);
    // The second weapon is set even to none, but its saved word needs a copy to be written to.
    if (copy != kNoObject)
    {
        fn_SetSavedWord(copy, High(words[2]));
    }
    static KeyCache<1> cache({{type::Object, kGameStateKey}});
    cache.Refresh();
    Set(instance, mi_SavedMode, Get(GameStateOf(cache[0]), kCopiedValue));
    fn_UpdatePowerMax(actor);
    ObjRef weapon = kNoObject;
    fn_GetCollectedWeapon(actor, &weapon, 0, words[3]);
    fn_SetMainWeapon(actor, weapon);
    *out = 1;
}

// Full life is tested before the timer, so such a call restarts the wait at 1 second even while
// one is running. Otherwise a running timer blocks the refill, and only a refill at a reward
// pickup starts the longer wait of 6. The output stays 0 on every path.
void fn_RefillLifeAtObject(ObjRef actor, float* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *out = 0.0f;
    const ObjRef refill = ArmedRefill(instance);
    // Only the low 16 bits of the life are compared with the maximum.
    if (Low(Get(instance, mi_Life)) == Get(instance, mi_LifeMax))
    {
        if (refill != kNoObject)
        {
            FinishRefill(actor, refill, 1.0f);
        }
        else
        {
            AI_Time_StartTimer(kRefillTimer, 1.0f);
        }
        return;
    }
    if (AI_Time_GetTimerLeft(kRefillTimer) > 0.0f)
    {
        return;
    }
    fn_RestoreLife(actor);
    if (refill != kNoObject)
    {
        FinishRefill(actor, refill, 6.0f);
    }
}

// A wait started at 6 and ended early, say with 5.5 left, is cut to 1 second and the receiver is
// left for later. At 5 or less the timer stops and the receiver is activated at once; a 1 second
// wait always takes this second path.
void fn_EndRefillWait(ObjRef actor)
{
    Procedure frame(actor, kModel);
    if (AI_Time_GetTimerLeft(kRefillTimer) > 5.0f)
    {
        AI_Time_StartTimer(kRefillTimer, 1.0f);
        return;
    }
    AI_Time_StopTimer(kRefillTimer);
    const ObjRef refill = ArmedRefill(frame.instance());
    if (refill != kNoObject)
    {
        IO_Pickup::fn_ActivateReceiver(refill);
    }
}

// More than a query: a timer that has run out is neither above 0 nor at the -10 that stands for no
// timer, and in that case the wait is ended here. Stopping the timer there keeps later calls from
// setting off the receiver again.
void fnb_IsRefillWaiting(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const float left = AI_Time_GetTimerLeft(kRefillTimer);
    *out = left > 0.0f;
    if (!*out && left != kNoTimer)
    {
        fn_EndRefillWait(actor);
    }
}

} // namespace scripts::Talvan
