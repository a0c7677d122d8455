/*
 * Enters an actor in the actor, combat and fight managers, takes it out again, gives back an
 * attack turn and tells opponents from allies. Joining and leaving test each manager separately
 * through Uses, so one that is absent or switched off does not keep the others from being called.
 * The references come from the caller; no state is kept here between calls.
 */
#include "scripts/enemies/common/common.h"

#include "scripts/camera/universe_model.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"

namespace scripts::common
{
namespace
{
// These handles are resolved from the universe's rows at compile time, so no name is looked up
// while the game runs.
constexpr auto kUseActorManager = VarOf<std::int32_t>(Universe::kVars, "Univ_ActorManagerPresent");
constexpr auto kUseCombatManager = VarOf<std::int32_t>(Universe::kVars, "Univ_CombatManagerPresent");
constexpr auto kUseFightManager = VarOf<std::int32_t>(Universe::kVars, "Univ_FightManagerReady");

// A world closing may have removed the game state's object or the manager before the actor.
bool Uses(const ManagerSet& managers, Var<std::int32_t> flag, ObjRef manager)
{
    if (ObjectOf(managers.gameState) && !ObjectOf(managers.gameState))
    {
        return false;
    }
    // The manager's object is tested first, so the flag is not read for a manager that is gone.
    return ObjectOf(manager) && Get(GameStateOf(managers.gameState), flag) != 0;
}
} // namespace

// The actor manager files the actor under actorType, while the combat manager joins it under
// alliedType; CombatManager_Toggle passes one value for both.
void Managers_Join(const ManagerSet& managers, ObjRef me, std::int32_t alliedType, std::int32_t actorType)
{
    if (Uses(managers, kUseActorManager, managers.actorManager))
    {
        Actor_Manager::fn_AddActor(managers.actorManager, actorType, me);
    }
    if (Uses(managers, kUseCombatManager, managers.combatManager))
    {
        std::int32_t joined = 0;
        Combat_Manager::fn_Join(managers.combatManager, &joined, alliedType, me);
        // A refused join is only reported: the actor still goes into the actor array and on to the
        // fight manager.
        if (joined == 0)
        {
            Diag_Hook("AI Error: Unable to join in the combat manager");
        }
        std::int32_t index = 0;
        Combat_Manager::fni_ActorArray_FindOrAdd(managers.combatManager, &index, me);
    }
    if (Uses(managers, kUseFightManager, managers.fightManager))
    {
        Enemies_FightManager::fn_RegisterActor(managers.fightManager, me);
    }
}

// Unlike Managers_Leave, this also has the fight manager release the actor's target, and it does
// not ask the combat manager to remove the actor as an attacker.
void Managers_LeaveTarget(const ManagerSet& managers, ObjRef me, std::int32_t alliedType, ObjRef target)
{
    if (Uses(managers, kUseCombatManager, managers.combatManager))
    {
        Combat_Manager::fn_Release(managers.combatManager, alliedType, me);
    }
    if (Uses(managers, kUseFightManager, managers.fightManager))
    {
        // The release names the actor, so it comes before the call that unregisters it.
        Enemies_FightManager::fn_Actor_ReleaseTarget(managers.fightManager, target, me);
        Enemies_FightManager::fn_UnregisterActor(managers.fightManager, me);
    }
    if (Uses(managers, kUseActorManager, managers.actorManager))
    {
        Actor_Manager::fn_RemoveActor(managers.actorManager, alliedType, me);
    }
}

void Managers_Leave(const ManagerSet& managers, ObjRef me, std::int32_t alliedType)
{
    if (Uses(managers, kUseActorManager, managers.actorManager))
    {
        Actor_Manager::fn_RemoveActor(managers.actorManager, alliedType, me);
    }
    if (Uses(managers, kUseCombatManager, managers.combatManager))
    {
        // The actor is removed as an attacker while it is still joined; its own membership is
        // released after that.
        Combat_Manager::fn_RemoveAttackerFromAll(managers.combatManager, me);
        Combat_Manager::fn_Release(managers.combatManager, alliedType, me);
    }
    if (Uses(managers, kUseFightManager, managers.fightManager))
    {
        Enemies_FightManager::fn_UnregisterActor(managers.fightManager, me);
    }
}

// The turn is marked on both actors: 0x2000000 on the attacker and 0x1000000 on the target. Both
// marks are cleared before the manager hears that the attack on the target is done.
void AttackTurn_GiveBack(ObjRef fightManager, ObjRef me, ObjRef target, std::int32_t done)
{
    Enemies_FightManager::fn_Actor_ClearFlags(fightManager, me, 0x2000000);
    Enemies_FightManager::fn_Actor_ClearFlags(fightManager, target, 0x1000000);
    Enemies_FightManager::fn_Actor_AttackDone(fightManager, target, done);
}

bool IsOpponent(ObjRef combatManager, std::int32_t alliedType, ObjRef other)
{
    // Starts at 0, so an answer left unwritten counts as no opponent.
    std::int32_t opponent = 0;
    Combat_Manager::fni_ActorInfo_IsOtherAlliedType(combatManager, &opponent, alliedType, other);
    return opponent != 0;
}

} // namespace scripts::common
