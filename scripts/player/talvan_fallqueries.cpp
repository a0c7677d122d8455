// The small questions about a fall and a death: the class of the falling action, how high the player has
// fallen since he left the wall or ground, and what killed him.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/description.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kLandsOnNextItem = 4096;
constexpr std::int32_t kKilledBySecondActor = 5;
constexpr std::int32_t kKilledByHeavyActor = 6;
constexpr std::int32_t kHeavyActorTypes[] = {8192, 16384, 2097152};

struct ActionClass
{
    std::int32_t action;
    std::int32_t fallClass;
};

constexpr ActionClass kFallClasses[] = {
    {44, 2}, {430, 2}, {436, 2}, {422, 4}, {426, 4}, {429, 4}, {438, 4}, {457, 3}, {458, 3}, {459, 3},
};
} // namespace

// The next-item bit is tested before the action, so it gives class 1 even when the current action
// has its own row. An action without a row leaves 0; action 457 gives 3.
void fn_GetFallActionClass(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = 0;
    if (AI_Act_TestNextItemBits(frame.object(), kLandsOnNextItem))
    {
        *out = 1;
        return;
    }
    const std::int32_t action = Get(frame.instance(), mi_CurrentAction);
    for (const ActionClass& row : kFallClasses)
    {
        if (row.action == action)
        {
            *out = row.fallClass;
            return;
        }
    }
}

// Hands out the stored cause itself, not just 0 or 1: after fn_SetDeathCauseFromActor has set 6,
// out is 6.
void fn_IsFatalFall(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mi_DeathCause);
}

void fn_SetDeathCauseFromActor(ObjRef actor, ObjRef killer)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // Cleared before the killer is looked at, so a killer with no object leaves 0 and not the
    // cause of an earlier call.
    Set(instance, mi_DeathCause, 0);
    OBJ_GameObject* who = ObjectOf(killer);
    if (!who)
    {
        return;
    }
    // No return follows, so the type test below still runs and its 6 replaces this 5 when both
    // apply.
    if (who == ObjectOf(kSecondSlot))
    {
        Set(instance, mi_DeathCause, kKilledBySecondActor);
    }
    static KeyCache<1> cache({{type::Object, Combat_Manager::kObjectKey}});
    cache.Refresh();
    std::int32_t type = 0;
    Combat_Manager::fni_GetActorType(cache[0], &type, killer);
    for (const std::int32_t heavy : kHeavyActorTypes)
    {
        // Compared as a whole value, not as bits: 8192 matches, but 8192 + 16384 = 24576 would
        // not.
        if (type == heavy)
        {
            Set(instance, mi_DeathCause, kKilledByHeavyActor);
        }
    }
}

// Positive while the player is below the stored height, negative above it: entry 12.0 and position
// 9.5 give 2.5.
void fn_fGetFallHeight(ObjRef actor, float* out)
{
    Procedure frame(actor, kModel);
    MATH_Vector position{};
    AI_Obj_GetPosition(frame.object(), &position);
    *out = Get(frame.instance(), mf_WallingEntryZ) - position.z;
}

} // namespace scripts::Talvan
