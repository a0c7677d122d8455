// The target presence tests, the weapon sheathe test with its delay timer, the target release the enemy
// coordination calls and the saved-word setter other models call.
#include "scripts/player/talvan_targettests.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weaponvars.h"

#include <algorithm>

namespace scripts::Talvan
{
namespace
{
// Decides whether the player has something to fight and, from that, whether his drawn weapon goes
// away. The presence tests first ask whether the answer is forced, then search through the actor
// manager, whose angle limit is shared state: it is changed for one search and set back straight
// after. The sheathe test builds on these searches and keeps its progress in a timer between
// calls, so it must be called repeatedly before it can say yes.
constexpr std::int32_t kSheatheTimer = 3;
constexpr float kTargettestsNoTimer = -10.0f;
constexpr float kRestingCone = 0.523599f;
constexpr float kWideCone = 1.047198f;
constexpr float kCrowCone = 1.570796f;
constexpr float kDrawSettle = 0.2f;
constexpr std::int32_t kTargettestsEnemies = 1;
constexpr std::uint32_t kForcedLocations[] = {0x04000162, 0x04000F64, 0x4D07964A, 0x4D07964B};
constexpr auto mi_SavedWord = VarOf<std::int32_t>(kVars, "mi_SavedWord");

// The enumerators index the cache built in TargettestsKeys, so both lists must keep the same
// order.
enum TargettestsKey
{
    kTargettestsActorManager,
    kEnemy269,
    kCrow,
    kTargettestsKeyCount
};

KeyCache<kTargettestsKeyCount>& TargettestsKeys()
{
    static KeyCache<kTargettestsKeyCount> cache(
        {{type::Object, Actor_Manager::kObjectKey}, {type::Model, 0x3B00C0A7}, {type::Model, 0x2600007A}});
    cache.Refresh();
    return cache;
}

bool TargettestsIsModel(ObjRef actor, TargettestsKey model)
{
    OBJ_GameObject* object = ObjectOf(actor);
    const AI_Model* wanted = ADDR32_ToPtrAs<AI_Model>(TargettestsKeys()[model]);
    return object && wanted && AI_Inst_IsModel(object, wanted);
}

// The forced answer of every test: the model's own flag, or the location.
bool TargettestsForced(ObjRef actor)
{
    Procedure frame(actor, kModel);
    std::int32_t forced = 0;
    fn_IsFightForced(actor, &forced);
    // Only a saved word of exactly 1 forces the answer; fn_IsFightForced hands the word on
    // unchanged, so a 2 does not count.
    return Get(frame.instance(), mb_ForceTargetPresent) != 0 || forced == 1;
}

// A target within the reach, searched with the actor manager's cone widened and put back after.
ObjRef WideSearch(ObjRef actor, float reach)
{
    const ObjRef manager = TargettestsKeys()[kTargettestsActorManager];
    levels::fn_SetAngleLimit(manager, kWideCone);
    ObjRef found = kNoObject;
    fn_FindGrabbableTarget(actor, &found, reach);
    // The limit goes back to the fixed resting value, not to whatever it was before the call.
    levels::fn_SetAngleLimit(manager, kRestingCone);
    return found;
}

ObjRef QueryAround(ObjRef actor, std::int32_t id, std::int32_t word)
{
    Procedure frame(actor, kModel);
    AI_Message query{};
    query.sender = frame.self();
    query.id = id;
    query.i1 = word;
    ObjRef found = kNoObject;
    Actor_Manager::fn_QueryAroundActor(TargettestsKeys()[kTargettestsActorManager], &found, kTargettestsEnemies,
                                       frame.self(), kNoObject, {}, 0.0f, 9.0f, query, 1, 1);
    return found;
}

// A draw less than the settling time ago.
bool JustDrawn(ObjRef actor)
{
    Procedure frame(actor, kModel);
    const float drawn = Get(frame.instance(), mf_MainWeaponDrawTime);
    std::int32_t elapsed = 0;
    fn_IsRealTimeElapsed(actor, &elapsed, drawn, kDrawSettle);
    // A draw time of 0 or less never counts as fresh. With a draw at 10.0, a call at 10.1 gives
    // true and one at 10.3 false.
    return drawn > 0.0f && !elapsed;
}

float TargettestsDistance(ObjRef actor, ObjRef target)
{
    MATH_Vector a{};
    MATH_Vector b{};
    AI_Obj_GetPosition(ObjectOf(actor), &a);
    AI_Obj_GetPosition(ObjectOf(target), &b);
    return COL_Length(COL_Sub(a, b));
}
} // namespace

void fn_IsFightForced(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const auto location = static_cast<std::uint32_t>(Get(camera::GameState(), Universe::kLoadedWorld));
    const bool forced =
        std::find(std::begin(kForcedLocations), std::end(kForcedLocations), location) != std::end(kForcedLocations);
    *out = forced ? 1 : Get(frame.instance(), mi_SavedWord);
}

void fn_IsTargetAvailable(ObjRef actor, std::int32_t* out, std::int32_t drawFlag, float reach)
{
    // Tested before the draw flag, so a forced answer stays 1 even just after a draw.
    if (TargettestsForced(actor))
    {
        *out = 1;
        return;
    }
    *out = WideSearch(actor, reach) != kNoObject && !(drawFlag && JustDrawn(actor)) ? 1 : 0;
}

void fn_IsTargetNear(ObjRef actor, std::int32_t* out)
{
    *out = 1;
    // The answer is already 1, so the early returns mean yes. An actor found by either query
    // counts only when its model matches; otherwise the next test decides.
    if (TargettestsForced(actor) || TargettestsIsModel(QueryAround(actor, 0x10000004, 5), kEnemy269))
    {
        return;
    }
    const ObjRef manager = TargettestsKeys()[kTargettestsActorManager];
    levels::fn_SetAngleLimit(manager, kCrowCone);
    const ObjRef crow = QueryAround(actor, 0x10000002, 4);
    // Set back before the last search, which would otherwise run with the crow's wider limit.
    levels::fn_SetAngleLimit(manager, kRestingCone);
    if (TargettestsIsModel(crow, kCrow))
    {
        return;
    }
    ObjRef found = kNoObject;
    fn_FindGrabbableTarget(actor, &found, 4.5f);
    *out = found != kNoObject ? 1 : 0;
}

void fn_ShouldSheatheWeapon(ObjRef actor, std::int32_t* out, std::int32_t nearMode)
{
    *out = 0;
    if (TargettestsForced(actor))
    {
        return;
    }
    float delay = 1.0f;
    if (nearMode)
    {
        std::int32_t near = 0;
        fn_IsTargetNear(actor, &near);
        if (near)
        {
            fn_StopSheatheTimer(actor);
            return;
        }
    }
    else
    {
        const ObjRef target = WideSearch(actor, 30.0f);
        // A target at exactly 18 still stops the timer. One farther off only lengthens the delay:
        // at 25 it is 4 s, with none found 2 s.
        if (target != kNoObject && !(TargettestsDistance(actor, target) > 18.0f))
        {
            fn_StopSheatheTimer(actor);
            return;
        }
        delay = target == kNoObject ? 2.0f : 4.0f;
    }
    float left = 0.0f;
    fn_GetTimerLeft(actor, &left, kSheatheTimer);
    // Starts the timer when none runs, or shortens one with more left than the present delay. If a
    // target at 25 vanishes with 3.1 s left, the timer restarts at 2 s; in the opposite change the
    // shorter time left is kept.
    if (left == kTargettestsNoTimer || left > delay)
    {
        fn_StartRealTimer(actor, kSheatheTimer, delay);
        // Read again because left may still hold -10, which would pass the expiry test below and
        // sheathe the weapon at once.
        fn_GetTimerLeft(actor, &left, kSheatheTimer);
    }
    Procedure frame(actor, kModel);
    std::int32_t settled = 0;
    const float drawn = Get(frame.instance(), mf_MainWeaponDrawTime);
    fn_IsRealTimeElapsed(actor, &settled, drawn, kDrawSettle);
    if (left <= 0.0f && drawn > 0.0f && settled)
    {
        fn_StopSheatheTimer(actor);
        *out = 1;
    }
}

void fn_StopSheatheTimer(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Time_StopTimer(kSheatheTimer);
}

void fn_ForgetTarget(ObjRef actor, ObjRef object)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* target = ObjectOf(Get(instance, mo_Target));
    // The null test on the target keeps two references without an object from comparing equal.
    if (Get(instance, mi_State) != state::EnemyVault && target && target == ObjectOf(object))
    {
        fn_ClearTarget(actor);
    }
}

void fn_SetSavedWord(ObjRef object, std::int32_t value)
{
    ContextKeeper keep;
    // A 1 written to the player's own word makes the tests above count a target as present in
    // whatever location he is.
    SetPlain(InstanceOf(object), mi_SavedWord, value);
}

void fni_GetSavedWord(ObjRef object, std::int32_t* out)
{
    ContextKeeper keep;
    *out = Get(InstanceOf(object), mi_SavedWord);
}

} // namespace scripts::Talvan
