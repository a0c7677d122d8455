/*
 * Takes a Pouncer out of the game and cuts its ties to other objects. The remove event lets go of
 * the weapon and shield, leaves the managers, tells the spawner, and clears the doubles and the
 * speech before it switches off the body's modifiers. The release procedures can also be called on
 * their own; each clears the stored reference, so a second call finds nothing held and returns.
 */
#include "scripts/enemies/pouncer/pouncer_removal.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/pouncer/pouncer_death.h"
#include "scripts/enemies/pouncer/pouncer_flags.h"
#include "scripts/enemies/pouncer/pouncer_links.h"
#include "scripts/enemies/pouncer/pouncer_membership.h"
#include "scripts/enemies/pouncer/pouncer_messages.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Pouncer
{
namespace
{
constexpr std::int32_t kCameraArrivalGone = 76;
constexpr std::int32_t kRemovalHeldModifiers = 9;
constexpr std::int32_t kRemovalShapeModifiers = 23;
constexpr std::int32_t kRemovalArmourModifiers = 46;
constexpr std::int32_t kBodySequenceEntry = 50;
constexpr std::int32_t kAllEntries = -1;

enum RemovalKeyIndex
{
    // The order must match the key list in RemovalKeys, as these values index it; the last one
    // only gives the size of the cache.
    kRemovalCombatManager,
    kRemovalFightManager,
    kActorManager,
    kGameState,
    kRemovalKeyCount,
};

KeyCache<kRemovalKeyCount>& RemovalKeys()
{
    static KeyCache<kRemovalKeyCount> keys(
        {KeySpec{type::Object, Combat_Manager::kObjectKey}, KeySpec{type::Object, Enemies_FightManager::kObjectKey},
         KeySpec{type::Object, Actor_Manager::kObjectKey}, KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    return keys;
}

void Unhold(OBJ_GameObject* held)
{
    AI_Mdf_SetDisabled(held, kRemovalHeldModifiers, kAllEntries, 1);
    AI_Obj_DetachFromFather(held);
}
} // namespace

int bhv_Remove()
{
    // An event works on the current object and instance, whereas the procedures below open a frame
    // for the reference they are given.
    OBJ_GameObject* actor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(actor);
    // The camera hears of the going only if the announced flag is set.
    if (Get(self, mi_Flags) & kFlagAnnounced)
    {
        fn_Camera_Notify(me, kCameraArrivalGone, 0);
    }
    fn_Weapon_Release(me, 1);
    fn_Shield_Destroy(me);
    fn_Managers_Leave(me);
    fn_Spawner_NotifyDestroy(me);
    fn_Doubles_Destroy(me);
    fn_Dialog_EndSpeech(me);
    if (OBJ_GameObject* body = ObjectOf(Get(self, mo_Channel3)))
    {
        AI_Mdf_ResetType47(body, kBodySequenceEntry);
        AI_Mdf_SetDisabled(body, kRemovalShapeModifiers, kAllEntries, 1);
    }
    // Only an armoured Pouncer has these modifiers switched off on its channel 30 object.
    if (Get(self, mi_HasArmour) != 0)
    {
        AI_Mdf_SetDisabled(ObjectOf(Get(self, mo_Channel30)), kRemovalArmourModifiers, kAllEntries, 1);
    }
    AI_Mdf_SetDisabled(actor, 1, kAllEntries, 1);
    AI_Mdf_SetDisabled(actor, 0, kAllEntries, 1);
    return kGoOn;
}

void fn_Weapon_Release(ObjRef pouncer, std::int32_t destroy)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef weapon = Get(self, mo_Weapon);
    OBJ_GameObject* held = ObjectOf(weapon);
    if (!self || !held)
    {
        return;
    }
    // The grip is cleared while the weapon is still attached and still stored in mo_Weapon;
    // detaching and forgetting it follow.
    Weapon::fn_Grip_Clear(weapon, destroy);
    AI_Obj_SetWorldToMain(held);
    Unhold(held);
    // Forgotten before the weapon is destroyed or dropped, so that the instance does not go on
    // naming an object it no longer holds.
    Set(self, mo_Weapon, kNoObject);
    if (destroy != 0)
    {
        AI_Obj_Destroy(held);
        return;
    }
    // A weapon that is kept gets the Pouncer's stored position first, and is then dropped from
    // there.
    AI_Obj_SetPosition(held, Get(self, mv_Pos));
    Weapon::fn_Action_DropOnGround(weapon);
}

// The shield has no drop path: unlike the weapon it is destroyed whenever it is let go, so the
// grip is cleared with a fixed 1.
void fn_Shield_Destroy(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef shield = Get(self, mo_Shield);
    OBJ_GameObject* held = ObjectOf(shield);
    if (!self || !held)
    {
        return;
    }
    AI_Mdf_SetDisabled(held, kRemovalHeldModifiers, kAllEntries, 1);
    Weapon::fn_Grip_Clear(shield, 1);
    AI_Obj_DetachFromFather(held);
    Set(self, mo_Shield, kNoObject);
    AI_Obj_Destroy(held);
}

void fn_Managers_Leave(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The attack turn is given back first, while the Pouncer still belongs to the managers.
    fn_Fight_AttackDone(pouncer, 0);
    // Filled by position with the actor manager first, which is not the order of the key enum.
    const common::ManagerSet managers{RemovalKeys()[kActorManager], RemovalKeys()[kRemovalCombatManager],
                                      RemovalKeys()[kRemovalFightManager], RemovalKeys()[kGameState]};
    common::Managers_LeaveTarget(managers, frame.self(), Get(self, mi_AlliedType), Get(self, mo_Target));
}

} // namespace scripts::Pouncer
