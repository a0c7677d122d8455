/*
 * Applies the enemy managers' calls to an actor whose variables are named by a MembershipCopy.
 * Managers() supplies the manager references and Me() the object to enter. An attack turn passes
 * through one grant word: ActorInfo_ToggleAttack stores a grant there, and Fight_AttackDone clears
 * it and gives the turn back. The actor's mode is read here but not written, so changing it is up
 * to the caller.
 */
#include "scripts/enemies/common/common_membership.h"

#include "scripts/camera/universe_model.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

namespace scripts::common
{
namespace
{
constexpr std::int32_t kModeOffline = 2;
constexpr std::int32_t kMembershipModeOnline = 4;
constexpr std::int32_t kModeReleased = 5;
constexpr float kCryRadius = 10.0f;
constexpr auto kMembershipUseActorManager = VarOf<std::int32_t>(Universe::kVars, "Univ_ActorManagerPresent");
constexpr auto kMembershipUseCombatManager = VarOf<std::int32_t>(Universe::kVars, "Univ_CombatManagerPresent");
constexpr auto kMembershipUseFightManager = VarOf<std::int32_t>(Universe::kVars, "Univ_FightManagerReady");
// The order matters: Managers() fills ManagerSet by position with actor manager, combat manager,
// fight manager and game state.
const KeySpec kMembershipKeys[] = {{40, Actor_Manager::kObjectKey},
                                   {40, Combat_Manager::kObjectKey},
                                   {40, Enemies_FightManager::kObjectKey},
                                   {40, kGameStateKey}};

ManagerSet Managers()
{
    static KeyCache<4> cache(kMembershipKeys);
    cache.Refresh();
    return {cache[0], cache[1], cache[2], cache[3]};
}

// Joining and leaving both take the reference from here, so an actor leaves under the one it
// joined with as long as its variable has not changed in between.
ObjRef Me(const MembershipCopy& copy, const Procedure& frame)
{
    return Has(copy.me) ? Get(frame.instance(), copy.me) : frame.self();
}
} // namespace

void CombatManager_Toggle(const MembershipCopy& copy, ObjRef actor, std::int32_t join)
{
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t mode = Get(self, copy.mode);
    const std::int32_t allied = Get(self, copy.alliedType);
    if (join != 0)
    {
        // The mode must still hold the state before the change: mode 2 joins, while mode 4 does
        // nothing, which keeps an online actor from being entered twice.
        if (mode != kMembershipModeOnline)
        {
            Managers_Join(Managers(), Me(copy, frame), allied, allied);
        }
        return;
    }
    // Modes 2 and 5 count as already out, so the managers are not told a second time; mode 4, for
    // one, leaves.
    if (mode != kModeOffline && mode != kModeReleased)
    {
        Managers_Leave(Managers(), Me(copy, frame), allied);
    }
}

void CombatManager_JoinWithTarget(const MembershipCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ManagerSet managers = Managers();
    const AI_Instance* state = GameStateOf(managers.gameState);
    const ObjRef me = Me(copy, frame);
    const std::int32_t allied = Get(self, copy.alliedType);
    if (Get(state, kMembershipUseActorManager) != 0)
    {
        Actor_Manager::fn_AddActor(managers.actorManager, allied, me);
    }
    if (Get(state, kMembershipUseFightManager) != 0)
    {
        // Registered first, so the fight manager knows the actor by the time its target is set.
        Enemies_FightManager::fn_RegisterActor(managers.fightManager, me);
        Enemies_FightManager::fn_Actor_SetTarget(managers.fightManager, Get(self, copy.target), me);
    }
    if (Get(state, kMembershipUseCombatManager) != 0)
    {
        std::int32_t joined = 0;
        Combat_Manager::fn_Join(managers.combatManager, &joined, allied, me);
    }
}

void Fight_AttackDone(const MembershipCopy& copy, ObjRef actor, std::int32_t quick)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    const std::int32_t granted = Get(self, copy.attackGranted);
    if (!self || (granted & copy.attackGrantedBits) == 0)
    {
        return;
    }
    // Only the copy's bits go: a word of 0x5 with attackGrantedBits 0x4 becomes 0x1, and the
    // default of -1 clears the whole word. This happens before the turn is handed over, so a
    // repeated call stops at the test above and does not give the same turn back twice.
    Set(self, copy.attackGranted, granted & ~copy.attackGrantedBits);
    for (Var<std::int32_t> v : copy.attackCleared)
    {
        Set(self, v, 0);
    }
    // The target is read now, not when the attack was granted, so a caller that changes targets
    // should give the turn back first.
    AttackTurn_GiveBack(Managers().fightManager, Me(copy, frame), Get(self, copy.target), quick);
}

void ActorInfo_ToggleAttack(const MembershipCopy& copy, ObjRef actor, std::int32_t value)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (value == 0)
    {
        // Goes through the same grant test, so a 0 without a granted attack does nothing.
        Fight_AttackDone(copy, actor, 0);
        return;
    }
    // The whole four-byte word has to lie inside the block: at offset 400 the block needs at least
    // 404 bytes.
    if (!Fits(self, copy.attackGranted.offset, sizeof(std::int32_t)))
    {
        Diag_Hook("attack toggle: the grant word lies beyond the block",
                  {static_cast<float>(copy.attackGranted.offset), static_cast<float>(BlockSize(self))});
        return;
    }
    // Replaces the whole word without masking, so the value must contain one of attackGrantedBits
    // or Fight_AttackDone will not see a grant.
    Set(self, copy.attackGranted, value);
}

void CryForHelp_AddZone(const MembershipCopy& copy, ObjRef actor, ObjRef target)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (!self || target == kNoObject)
    {
        return;
    }
    // Optional, and run first, so the flags and targets written below stand over anything this
    // procedure puts in the same variables.
    if (copy.setTarget)
    {
        copy.setTarget(actor, target);
    }
    for (Var<std::int32_t> v : copy.cryFlags)
    {
        Set(self, v, 1);
    }
    for (Var<ObjRef> v : copy.cryTargets)
    {
        Set(self, v, target);
    }
    // The zone is centred on the stored position variable, not on a position read from the object,
    // so that variable must be current.
    Combat_Manager::fni_CryForHelp_AddZone(Managers().combatManager, static_cast<std::int32_t>(Me(copy, frame)), target,
                                           Get(self, copy.position), kCryRadius);
}

} // namespace scripts::common
