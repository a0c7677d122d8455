/*
 * Answers questions about the CrowMaster's targets, attacks, interactions and actions, and stores
 * what it is given. Much of the work is done by procedures shared with other enemies, which
 * receive constant tables naming the CrowMaster's variables and callbacks. The attack tests add
 * conditions of their own: the fight manager's timers and actor flags, the approach state and the
 * attack readiness. Answers go out through a pointer, and the attack tests set it to no before
 * their first early return.
 */
#include "scripts/enemies/crowmaster/crowmaster_answers.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/common/common_answers.h"
#include "scripts/enemies/coordination/enemies_activevalue.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr std::uint32_t kCinematicEntry = 0x1A00463A;
constexpr std::int32_t kNotNow = 0x200;
constexpr std::int32_t kTargetFilter = 0x480D;
// One key, so the cache in FightManager has one entry and index 0 is the fight manager.
const KeySpec kKeys[] = {{40, Enemies_FightManager::kObjectKey}};
ObjRef FightManager()
{
    static KeyCache<1> cache(kKeys);
    // The cache is static and shared by all callers, so it is refreshed before each read instead
    // of trusting what an earlier call left there.
    cache.Refresh();
    return cache[0];
}

bool Accepts(const AI_Instance* self, std::int32_t id)
{
    // Particles state 1 refuses every request. Otherwise health decides: with health left any id
    // is accepted, at 0 only 32, 37 and 38. Id 37 at 0 health is accepted, id 36 is not.
    return Get(self, VarOf<std::int32_t>(kStatedRows, "mi_Body_Particles")) != 1 &&
           (Get(self, VarOf<std::int32_t>(kStatedRows, "mi_HP")) != 0 || id == 32 || id == 37 || id == 38);
}
constexpr common::InteractCopy kInteract = {kModelKey, VarOf<ObjRef>(kStatedRows, "mo_Interact_Requester"),
                                            common::FunctionOfKey<kCinematicEntry>, fni_GetActorInfo, Accepts};
constexpr common::WeaponGiftCopy kWeaponGift = {kModelKey, RunOf<ObjRef>(kStatedRows, "mao_Attachment"),
                                                Enemies::fni_GetActiveValue, common::kNone<ObjRef>, true};
// Includes fnv_GetAimVector, so the shared target search can ask for this model's own aim.
constexpr common::TargetCopy kTarget = {kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_AlliedType"),
                                        VarOf<ObjRef>(kStatedRows, "mo_Now_Me"),
                                        VarOf<MATH_Vector>(kStatedRows, "mv_Nav_Position"), fnv_GetAimVector};
constexpr common::AlertCopy kAlertA = {kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_AlertA_State"),
                                       VarOf<MATH_Vector>(kStatedRows, "mv_AlertA_Point"),
                                       VarOf<float>(kStatedRows, "mf_AlertA_Timer"), 4.0f};

// True when the fight manager holds flag 0x200 for the actor; the attack tests then leave that
// actor alone.
bool FightFlagged(ObjRef actor)
{
    std::int32_t flagged = 0;
    Enemies_FightManager::fni_Actor_TestFlags(FightManager(), &flagged, actor, kNotNow);
    return flagged != 0;
}

bool TimerRuns(std::int32_t index)
{
    std::int32_t running = 0;
    Enemies_FightManager::fni_Timer_IsRunning(FightManager(), &running, index);
    return running != 0;
}

// In its approach (state 1 with the approach behaviour on track 2).
bool Approaching(const AI_Instance* self)
{
    return Get(self, mi_State) == 1 && common::RunsOnBehaviourTrack(self, mfn_Bhv_Approach);
}
} // namespace

void fn_Setup_Actor_Spawner(ObjRef actor, ObjRef spawner)
{
    common::Setup_StoreObject(kModelKey, VarOf<ObjRef>(kStatedRows, "mo_Spawner"), actor, spawner);
}

void fn_Setup_Actor_Location(ObjRef actor, ObjRef location)
{
    common::Setup_StoreObject(kModelKey, VarOf<ObjRef>(kStatedRows, "mo_Location"), actor, location);
}

void fn_Reference_Add(ObjRef actor, ObjRef object)
{
    common::Reference_Add(kWeaponGift, actor, object);
}

void fnv_GetAimVector(ObjRef actor, MATH_Vector* out)
{
    common::AimVector(kModelKey, VarOf<MATH_Vector>(kStatedRows, "mv_Nav_Sight"),
                      VarOf<float>(kStatedRows, "mf_Aim_Length"), actor, out);
}

void fno_FindTarget(ObjRef actor, ObjRef* out)
{
    common::FindTarget(kTarget, actor, out, 0.785398f, kTargetFilter);
}

// Gives a target only during the approach and while timer 0 is not running. It passes 0.436332 to
// the search where fno_FindTarget passes 0.785398.
void fno_FindAttackTarget(ObjRef actor, ObjRef* out)
{
    *out = kNoObject;
    Procedure frame(actor, kModelKey);
    const AI_Instance* self = frame.instance();
    if (!self || TimerRuns(0) || !Approaching(self))
    {
        return;
    }
    ObjRef found = kNoObject;
    // The search fills a local, so a flagged actor never reaches the caller. It is dropped, not
    // replaced by a second choice.
    common::FindTarget(kTarget, actor, &found, 0.436332f, kTargetFilter);
    *out = found != kNoObject && FightFlagged(found) ? kNoObject : found;
}

void fnb_Attack_IsNear(ObjRef actor, std::int32_t* out)
{
    *out = 0;
    Procedure frame(actor, kModelKey);
    const AI_Instance* self = frame.instance();
    const ObjRef target = Get(self, mo_Target);
    OBJ_GameObject* other = ObjectOf(target);
    // Readiness must be below 0.5 here but above 0.5 in fnb_Attack_IsAllowed, so the two never
    // both say yes, and at exactly 0.5 both say no.
    if (!self || !Approaching(self) || !(Get(self, mf_Attack_Readiness) < 0.5f) || !other)
    {
        return;
    }
    *out = AI_Obj_GetDistanceSq(frame.object(), other) < 25.0f && !FightFlagged(target) ? 1 : 0;
}

void fnb_Attack_IsAllowed(ObjRef actor, std::int32_t* out, ObjRef target, std::int32_t close)
{
    *out = 0;
    Procedure frame(actor, kModelKey);
    const AI_Instance* self = frame.instance();
    // Timer 3 blocks this test, while fno_FindAttackTarget looks at timer 0.
    if (!self || TimerRuns(3) || FightFlagged(target) || Get(self, mf_Attack_Readiness) <= 0.5f)
    {
        return;
    }
    // The band test writes the final answer, so passing the checks above is not yet a yes.
    fnb_Distance_InBand(actor, out, target, close != 0 ? 1 : 6, 6);
}

void fnb_Distance_InBand(ObjRef actor, std::int32_t* out, ObjRef other, std::int32_t lower, std::int32_t upper)
{
    Procedure frame(actor, kModelKey);
    // A reference that no longer leads to an object gives 0. The distance leaves out height, so a
    // target straight above counts as close.
    OBJ_GameObject* object = ObjectOf(other);
    *out = frame.instance() && object &&
                   common::Distance_InBand(common::kDistanceCodes, AI_Obj_GetDistanceSqXY(frame.object(), object),
                                           lower, upper)
               ? 1
               : 0;
}

void fn_Alert_SetA(ObjRef actor, const MATH_Vector& point)
{
    common::Alert_Set(kAlertA, actor, point);
}

void fnb_ActorComm_InteractCheck(ObjRef actor, std::int32_t* out, const AI_Message& request)
{
    common::ActorComm_InteractCheck(kInteract, actor, out, request);
}

// Both ends count, and the same action gives a different answer when another behaviour is on the
// track: 48 is a combat turn only during the combat, though fnb_Action_InRangeB accepts it at any
// time.
void fnb_Action_IsCombatTurn(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Procedure frame(actor, kModelKey);
    *out = action >= 46 && action <= 52 &&
                   common::RunsOnBehaviourTrack(frame.instance(), VarOf<std::uint32_t>(kStatedRows, "mfn_Bhv_Combat"))
               ? 1
               : 0;
}

// Depends on the action alone, which is why the actor is left unnamed.
void fnb_Action_InRangeA(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = action >= 12 && action <= 39 ? 1 : 0;
}

void fnb_Action_InRangeB(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = action == 42 || action == 48 ? 1 : 0;
}

} // namespace scripts::CrowMaster
