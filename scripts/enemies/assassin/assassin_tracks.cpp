/*
 * Drives the Assassin from set-up to removal, with mi_Flags as the word that says what state it
 * should be in. The message track stores position and time and hands on the messages; the frame
 * track and the restore call fn_Flags_Apply, which compares mi_Flags with mi_FlagsApplied and
 * carries out the differences in presence, strikes, managers, life and camera. Set-up stores the
 * channel objects those steps work on, and the start gives the target and begins the search for a
 * wall. Removal cuts the ties to other objects while the block still names them.
 */
#include "scripts/enemies/assassin/assassin_tracks.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/assassin/assassin_behaviours.h"
#include "scripts/enemies/assassin/assassin_death.h"
#include "scripts/enemies/assassin/assassin_links.h"
#include "scripts/enemies/assassin/assassin_membership.h"
#include "scripts/enemies/assassin/assassin_messages.h"
#include "scripts/enemies/assassin/assassin_vars.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/common/common_messages.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <string>

namespace scripts::Assassin
{
namespace
{
constexpr std::int32_t kTracksAll = -1;
constexpr std::int32_t kMaskFight = 4;
constexpr std::int32_t kMaskCarried = 32;
constexpr std::int32_t kTracksHeldModifiers = 9;
constexpr std::int32_t kShapeModifiers = 23;
constexpr std::int32_t kBodyModifiers = 24;
constexpr std::int32_t kArmourModifiers = 46;
constexpr std::int32_t kSixModifiers = 6;
constexpr std::int32_t kEntryFullLife = 40;
constexpr std::int32_t kEntryWeak = 50;
constexpr std::int32_t kEntryDeath = 75;
constexpr std::uint32_t kDynFrameClear = 0x800000;
constexpr std::int32_t kCameraShown = 70;
constexpr std::int32_t kCameraGone = 76;

// The order must match the KeySpec list in Keys(), since these values index the cache built from
// it.
enum KeyIndex
{
    kCombatManager,
    kFightManager,
    kActorManager,
    kGameState,
    kKeyCount,
};

// The cache is built on the first call and refreshed on every one, so callers ask Keys() again
// each time and do not hold on to a result.
KeyCache<kKeyCount>& Keys()
{
    static KeyCache<kKeyCount> keys(
        {KeySpec{type::Object, Combat_Manager::kObjectKey}, KeySpec{type::Object, Enemies_FightManager::kObjectKey},
         KeySpec{type::Object, Actor_Manager::kObjectKey}, KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    return keys;
}

void Disable(ObjRef object, std::int32_t type, bool disabled)
{
    if (OBJ_GameObject* o = ObjectOf(object))
    {
        AI_Mdf_SetDisabled(o, type, kTracksAll, disabled ? 1 : 0);
    }
}

// The camera's notice value: 74 at an edge, 73 on a flat wall.
std::int32_t NoticeValue(const AI_Instance* self)
{
    return (Get(self, mi_Flags) & kFlagEdge) ? 74 : 73;
}

void Report(ObjRef me, const char* word)
{
    Diag_Hook((std::to_string(me) + ": " + word).c_str());
}
} // namespace

int bhv_Setup()
{
    OBJ_GameObject* actor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(actor);
    AI_Dyn_SetHighFlag(actor);
    AI_Dyn_SetFlags(actor, 4, 0);
    AI_Dyn_SetMass(actor, 1.0f);
    AI_Col_ChangeZoneMaskB(actor, 0, kMaskCarried);
    Set(self, mo_Channel43, RefOf(AI_Ani_GetChannelObject(actor, 43)));
    OBJ_GameObject* shape = AI_Ani_GetChannelObject(actor, 3);
    Set(self, mo_Channel3, RefOf(shape));
    Set(self, mo_Channel30, RefOf(AI_Ani_GetChannelObject(actor, 30)));
    if (shape)
    {
        AI_Vis_MakeUnique(shape);
        AI_Mdf_TriggerType47Entry(shape, kEntryFullLife);
    }
    AI_Act_SetAction(actor, 0);
    return kGoOn;
}

int bhv_Start()
{
    Set(AI_CurInstance, mo_Target, RefOf(AI_Glob_GetObject(0)));
    SwitchTo(Behaviour::WallStart);
    return kGoOn;
}

int bhv_Messages()
{
    OBJ_GameObject* actor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // The restore mark set by bhv_Restore lasts until this point, so a reactivation applied later
    // counts as one by the spawner.
    Set(self, mi_Restored, 0);
    MATH_Vector here{};
    AI_Obj_GetPosition(actor, &here);
    Set(self, mv_Pos, here);
    Set(self, mf_Now, AI_Time_GetCurrent());
    // Position and time are stored first, so that a handler called from here finds this frame's
    // values in the block.
    common::Messages_Take({fnm_Hurt, fnm_AnimEvent, fnm_Life, mi_Flags, kFlagDeactivated, kFlagsOffline}, actor, self);
    return kGoOn;
}

int bhv_Frame()
{
    OBJ_GameObject* actor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    fn_Flags_Apply(RefOf(actor));
    AI_Dyn_SetFlags(actor, 0, kDynFrameClear);
    // Away from an edge the actor runs at its target's time factor, or at 1 with no target; at an
    // edge the factor is left as it is.
    if (!(Get(self, mi_Flags) & kFlagEdge))
    {
        OBJ_GameObject* target = ObjectOf(Get(self, mo_Target));
        AI_Obj_SetTimeFactor(actor, target ? AI_Obj_GetTimeFactor(target) : 1.0f);
    }
    return kGoOn;
}

int bhv_Restore()
{
    // The mark has to be set before the flags are applied: fn_Life_Toggle reads it to tell a
    // rewind from the spawner's reactivation.
    Set(AI_CurInstance, mi_Restored, 1);
    fn_Flags_Apply(RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_Remove()
{
    OBJ_GameObject* actor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(actor);
    // An actor removed while still active owes the camera the notice that it has gone, since no
    // clearing of the bit comes before the removal.
    if (Get(self, mi_Flags) & kFlagActive)
    {
        fn_Camera_Notify(me, kCameraGone, NoticeValue(self));
    }
    fn_Weapon_Destroy(me, 1);
    // Leaving reads the allied type and the target from the block, so it has to come before
    // anything that clears them.
    fn_Managers_Leave(me);
    fn_Spawner_NotifyDestroy(me);
    fn_Dialog_EndSpeech(me);
    if (OBJ_GameObject* shape = ObjectOf(Get(self, mo_Channel3)))
    {
        AI_Mdf_ResetType47(shape, kEntryWeak);
        AI_Mdf_SetDisabled(shape, kShapeModifiers, kTracksAll, 1);
        AI_Mdf_TriggerType47Entry(shape, kEntryDeath);
    }
    Disable(Get(self, mo_Channel30), kArmourModifiers, true);
    AI_Mdf_SetDisabled(actor, kBodyModifiers, kTracksAll, 1);
    AI_Mdf_SetDisabled(actor, kSixModifiers, kTracksAll, 1);
    if (OBJ_GameObject* zone = ObjectOf(Get(self, mo_WallZone)))
    {
        // The reference goes before the object, so the block does not name a zone that is being
        // destroyed.
        Set(self, mo_WallZone, kNoObject);
        AI_Obj_Destroy(zone);
    }
    return kGoOn;
}

void fn_Flags_Apply(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    const std::int32_t flags = Get(self, mi_Flags);
    // Only bits that differ are acted on. With flags 0x180 and applied 0x082 the difference is
    // 0x102: the hidden bit was cleared, so the actor is shown, and the active bit was set, so the
    // camera is told; the fight bit 0x80 is in both, so the managers are not joined again.
    const std::int32_t changed = flags ^ Get(self, mi_FlagsApplied);
    if (changed & kFlagHidden)
    {
        const bool hidden = (flags & kFlagHidden) != 0;
        // The second argument adds bits and the third takes them away: hiding clears the whole
        // mask, while coming back restores bit 4 alone.
        AI_Col_ChangeZoneMaskA(object, hidden ? 0 : kMaskFight, hidden ? kTracksAll : 0);
        AI_Col_ChangeGeometryFlags(object, hidden ? 0 : kTracksAll, hidden ? kTracksAll : 0);
        AI_Obj_SetUpdateDisabled(object, hidden ? 1 : 0);
        if (OBJ_GameObject* weapon = ObjectOf(Get(self, mo_Weapon)))
        {
            AI_Obj_SetUpdateDisabled(weapon, hidden ? 1 : 0);
        }
    }
    if (changed & kFlagWeaponStrikes)
    {
        // The call disables, so the bit is turned round: a set strike bit means enabled modifiers.
        Disable(Get(self, mo_Weapon), kTracksHeldModifiers, !(flags & kFlagWeaponStrikes));
    }
    if (changed & kFlagChannel43Strikes)
    {
        Disable(Get(self, mo_Channel43), kTracksHeldModifiers, !(flags & kFlagChannel43Strikes));
    }
    if (changed & kFlagInFight)
    {
        if (flags & kFlagInFight)
        {
            fn_CombatManager_JoinWithTarget(actor);
        }
        else
        {
            fn_Managers_Leave(actor);
        }
    }
    if (changed & kFlagDeactivated)
    {
        fn_Life_Toggle(actor);
    }
    if (changed & kFlagKilled)
    {
        fn_Spawner_NotifyLife(actor);
    }
    if (changed & kFlagActive)
    {
        fn_Camera_Notify(actor, (flags & kFlagActive) ? kCameraShown : kCameraGone, NoticeValue(self));
    }
    // The copy read at the top is stored, not the word as it is now, so a bit that one of the
    // calls above changes still shows as a difference in the next pass.
    Set(self, mi_FlagsApplied, flags);
}

void fn_Life_Toggle(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    const ObjRef spawner = Get(self, mo_Spawner);
    if (Get(self, mi_Flags) & kFlagDeactivated)
    {
        Report(actor, "deactivation");
        if (spawner != kNoObject)
        {
            Enemies_Spawner::fn_Child_Remove(spawner, actor);
        }
        Set(self, mf_StateTime, -1.0f);
        AI_Act_SetAction(object, 0);
        SwitchTo(Behaviour::Death);
    }
    else if (Get(self, mi_Restored) == 1)
    {
        // A rewind only puts the actor back in the spawner's list here; look, place and behaviour
        // are not touched, unlike in the spawner's case below.
        Report(actor, "reactivation by rewind");
        if (spawner != kNoObject)
        {
            Enemies_Spawner::fn_Child_Activate(spawner, actor);
        }
    }
    else
    {
        Report(actor, "reactivation by spawner");
        if (OBJ_GameObject* shape = ObjectOf(Get(self, mo_Channel3)))
        {
            AI_Mdf_TriggerType47Entry(shape, kEntryFullLife);
        }
        // These hold the spot the last search settled on, or the location if none has run, and the
        // new search starts from there.
        AI_Obj_SetPosition(object, Get(self, mv_WallPoint));
        AI_Obj_SetSight(object, Get(self, mv_WallDir));
        SwitchTo(Behaviour::WallStart);
    }
}

void fn_Managers_Leave(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const common::ManagerSet managers{Keys()[kActorManager], Keys()[kCombatManager], Keys()[kFightManager],
                                      Keys()[kGameState]};
    common::Managers_LeaveTarget(managers, actor, Get(self, mi_AlliedType), Get(self, mo_Target));
}

void fn_Weapon_Destroy(ObjRef actor, std::int32_t forget)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef weapon = Get(self, mo_Weapon);
    OBJ_GameObject* held = ObjectOf(weapon);
    if (!self || !held)
    {
        return;
    }
    Weapon::fn_Grip_Clear(weapon, forget);
    AI_Obj_SetWorldToMain(held);
    AI_Obj_DetachFromFather(held);
    AI_Mdf_SetDisabled(held, kTracksHeldModifiers, kTracksAll, 1);
    // With the reference emptied, a second call ends at the check above and nothing is destroyed
    // twice.
    Set(self, mo_Weapon, kNoObject);
    AI_Obj_Destroy(held);
}

} // namespace scripts::Assassin
