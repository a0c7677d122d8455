// The Horde's modes: the set-up of its body and cell (1), the engagement with its weapons (4), the
// switch-off that ends in the down behaviour (2) and the clean-up at removal (5).
#include "scripts/enemies/horde/horde_modes.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/assassin/assassin.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/common/common_setupvalues.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/disciple/disciple.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_attacks.h"
#include "scripts/enemies/horde/horde_displace.h"
#include "scripts/enemies/horde/horde_events.h"
#include "scripts/enemies/horde/horde_navigation.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_slowmotion.h"
#include "scripts/enemies/horde/horde_target.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Horde
{
namespace
{
// fn_Mode_Offline compares mi_State with this value: an actor already in it keeps its state and
// the death timer it has.
constexpr std::int32_t kModesStateOff = 1200;
// Goes into mf_Death_Timer when fn_Mode_Offline has to set the off state itself.
constexpr float kDeathTime = 10.6f;
constexpr std::int32_t kActorMark = 32;
constexpr std::int32_t kAllBits = -1;
constexpr std::int32_t kAllGeometry = 255;
constexpr std::int32_t kModesSlots = static_cast<std::int32_t>(kWeaponSlots);
// Weapon slot n hangs on channel 10 + n, since fn_Mode_Online adds the slot to this number.
constexpr std::int32_t kFirstWeaponChannel = 10;
constexpr std::int32_t kStillDynamics = 0x20000000;
constexpr std::int32_t kTouchable = 2;
constexpr std::int32_t kWeaponZoneBit = 8;

void WithWeapons(AI_Instance* self, ObjRef actor, std::int32_t destroy)
{
    for (std::int32_t slot = 0; slot < kModesSlots; ++slot)
    {
        // This tests the stored reference, not the object: fn_Weapon_Destroy looks the object up
        // itself and returns when it is gone.
        if (GetAt(self, mao_Weapon, slot) != kNoObject)
        {
            fn_Weapon_Destroy(actor, slot, destroy);
        }
    }
}
} // namespace

void fn_SetMode(ObjRef actor, std::int32_t mode)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // A request for the current mode ends here, so an entry step does not run twice in a row.
    // fn_HP_Setup relies on that, as it scales the maximum in place.
    if (!self || mode == Get(self, mi_Mode))
    {
        return;
    }
    switch (mode)
    {
    case kModeActive:
        fn_Mode_Init(actor);
        break;
    case kModeEngaged:
        fn_Mode_Online(actor);
        break;
    case kModeOff:
        fn_Mode_Offline(actor);
        break;
    case kModeRemoved:
        // mi_Mode still holds the old mode, because it is written after the switch. Going from 4
        // straight to 5 therefore runs the switch-off first, which lets go of target, cell and
        // managers before the weapons are destroyed; coming from 2, that step has already run.
        if (Get(self, mi_Mode) != kModeOff)
        {
            fn_Mode_Offline(actor);
        }
        fn_Mode_Remove(actor);
        break;
    default:
        break;
    }
    // A mode without a case above runs no step but is recorded all the same. Writing the request
    // as well leaves the two fields equal.
    Set(self, mi_Mode, mode);
    Set(self, mi_ModeRequest, mode);
}

// Leaves the actor at rest with its update disabled, which fn_Mode_Online later enables again. The
// cell, the hit points and the body references are set up before tracks 0 and 4 get their
// functions.
void fn_Mode_Init(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    AI_Dyn_SetAuxValue2(object, 0.5f);
    fn_Float_Stop(actor);
    const MATH_Vector still{};
    AI_Dyn_SetSpeed(object, &still);
    AI_Col_ChangeZoneMaskB(object, 0x1C40, 0);
    // fn_Mode_Offline repeats this call and the next with the same arguments; fn_Mode_Online
    // passes the geometry flags the other way round.
    AI_Col_ChangeZoneMaskA(object, 0, kAllBits);
    AI_Col_ChangeGeometryFlags(object, 0, kAllGeometry);
    AI_Col_SetZoneUserByte(object, 2, Get(self, mi_AlliedType) == 1 ? 2 : 1);
    AI_Obj_SetUpdateDisabled(object, 1);
    AI_Obj_ChangeMiscFlags(object, kTouchable, 0);
    // The own cell: marked when free, its value kept so that the mark gives back exactly what it found.
    const MATH_Vector here = Get(self, mv_Position);
    Set(self, mv_Cell_Marked, PositionOf(actor));
    const std::int32_t value = AI_Grid_GetCellAtPoint(&here);
    std::int32_t free = 0;
    Disciple::fnb_Grid_IsCellFree(actor, &free, value);
    // On a cell that is not free, mi_Cell_Saved and mb_CellMarked stay untouched, so another
    // occupant's value is not taken for one to give back.
    if (free != 0)
    {
        Set(self, mi_Cell_Saved, value);
        AI_Grid_SetCellAtPoint(&here, kActorMark);
        Set(self, mb_CellMarked, 1);
    }
    // Read from the grid again instead of reusing the value above, because the mark may just have
    // changed it.
    Set(self, mi_Cell_Here, AI_Grid_GetCellAtPoint(&here));
    fn_Cell_Mark(actor);
    fn_HP_Setup(actor);
    // The channel objects are looked up once and kept as references; fn_FX_Reset reaches the head
    // and the pelvis through these fields.
    Set(self, mo_Head, RefOf(AI_Ani_GetChannelObject(object, 30)));
    Set(self, mo_Channel29, RefOf(AI_Ani_GetChannelObject(object, 29)));
    Set(self, mo_Pelvis, RefOf(AI_Ani_GetChannelObject(object, 3)));
    Set(self, mo_Channel2, RefOf(AI_Ani_GetChannelObject(object, 2)));
    fn_HurtInfo_Reset(actor);
    AI_Flow_SwitchTrack(0, Keys().Function(kUpdate0Fn));
    AI_Flow_SwitchTrack(4, Keys().Function(kUpdate4Fn));
}

// Scales the maximum and the low mark by the same factor, so their ratio holds up to rounding: at
// level 2 a maximum of 100 and a low mark of 30 become 150 and 45. The results overwrite their
// sources, so a second call would scale them again. With no factor for the level, both stay as
// they are.
void fn_HP_Setup(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t level = 1;
    Global::fni_GetDifficulty(Keys()[kGlobal], &level);
    if (const auto scale = common::DifficultyFactor(level))
    {
        const float factor = *scale;
        Set(self, mi_HitPointsMax, AI_RoundToInt(static_cast<float>(Get(self, mi_HitPointsMax)) * factor));
        Set(self, mi_HitPointsLow, AI_RoundToInt(static_cast<float>(Get(self, mi_HitPointsLow)) * factor));
    }
    fn_HitPoints_Set(actor, Get(self, mi_HitPointsMax));
    // A maximum of 0 stays 0 under the scaling, and fn_Spawner_NotifyEnd would later report such
    // an actor as killed.
    if (Get(self, mi_HitPoints) == 0)
    {
        Diag_Hook("AI Error: Actor Invalid HP");
    }
}

void fn_Mode_Online(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    AI_Col_ChangeZoneMaskA(object, 0, 2);
    AI_Col_ChangeGeometryFlags(object, kAllGeometry, 0);
    const MATH_Vector centre{0.0f, 0.0f, 1.35f};
    AI_Col_SetZoneCenter(object, 1, centre);
    AI_Obj_SetUpdateDisabled(object, 0);
    fn_GridSnap_Request(actor);
    fn_Managers_Join(actor, 1);
    // The random amount is added to what the clock already holds, so earlier time is kept, and
    // actors engaged together get different times.
    Set(self, mf_Engage_Clock, Get(self, mf_Engage_Clock) + AI_Rand_Float(10.0f, 12.5f));
    Set(self, mf_Watch_Timer, Get(self, mf_Watch_Timer) + AI_Rand_Float(0.0f, 2.5f));
    for (std::int32_t slot = 0; slot < kModesSlots; ++slot)
    {
        const ObjRef weaponTemplate = GetAt(self, mao_WeaponTemplate, slot);
        // A slot that still holds a reference is passed over, so one channel does not get two
        // weapons.
        if (weaponTemplate != kNoObject && GetAt(self, mao_Weapon, slot) == kNoObject)
        {
            fn_Weapon_Create(actor, slot, slot + kFirstWeaponChannel, weaponTemplate);
        }
    }
    AI_Mdf_SetDisabled(object, 6, -1, 0);
    // With an idle delay set or a cinematic running, no entry action is started here.
    if (Get(self, mf_Idle_Delay) == 0.0f && !CinematicRunning())
    {
        std::int32_t entry = -1;
        fni_Entry_GetAction(actor, &entry, 0);
        fn_Action_Set(actor, entry, -1, 1, 1);
    }
}

void fn_Weapon_Create(ObjRef actor, std::int32_t slot, std::int32_t channel, ObjRef weaponTemplate)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* source = ObjectOf(weaponTemplate);
    if (!self || !source || slot < 0 || slot >= kModesSlots || GetAt(self, mao_Weapon, slot) != kNoObject)
    {
        return;
    }
    // The channel's object carries the weapon. Without it nothing has been duplicated yet, so the
    // return leaves the slot empty.
    OBJ_GameObject* holder = AI_Ani_GetChannelObject(frame.object(), channel);
    if (!holder)
    {
        Diag_Hook("Shape Channel is not set");
        return;
    }
    MATH_Vector at{};
    AI_Obj_GetPosition(holder, &at);
    OBJ_GameObject* weapon = AI_Obj_Duplicate(source, at, ObjectOf(Get(self, mo_Self)));
    if (!weapon)
    {
        return;
    }
    const ObjRef made = RefOf(weapon);
    SetAt(self, mao_Weapon, slot, made);
    AI_Obj_SetWorldToMain(weapon);
    AI_Obj_AttachToFather(weapon, holder);
    // The zero offset and unit axes are relative to the holder, so this has to follow the
    // attachment: the weapon then sits on the holder's origin with the holder's orientation.
    AI_Obj_SetLocalPlacement(weapon, {}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    AI_Col_ChangeZoneMaskA(weapon, 0, kWeaponZoneBit);
    AI_Obj_SetUpdateDisabled(weapon, 0);
    AI_Mdf_EnableType9(weapon, -1, 0);
    Weapon::fn_Grip_Set(made, Get(self, mo_Self));
    // Starts as kNoObject, so that is what the slot stores if the call finds nothing. The
    // reference is kept as an integer in mai_WeaponDamage.
    ObjRef damage = kNoObject;
    Assassin::fno_GetWeapon(made, &damage);
    SetAt(self, mai_WeaponDamage, slot, static_cast<std::int32_t>(damage));
    SetAt(self, mai_WeaponHit, slot, 2);
}

void fn_Weapon_Destroy(ObjRef actor, std::int32_t slot, std::int32_t destroy)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef held = GetAt(self, mao_Weapon, slot);
    OBJ_GameObject* weapon = ObjectOf(held);
    if (!weapon)
    {
        return;
    }
    if (destroy != 0)
    {
        // The slot is emptied before the weapon goes, so it holds no reference to a destroyed
        // object even when the function leaves early below. The grip call then has to use the copy
        // in held.
        SetAt(self, mao_Weapon, slot, kNoObject);
        Weapon::fn_Grip_Clear(held, 1);
        AI_Obj_DetachFromFather(weapon);
        // A result other than kGoOn ends the function at once, and the slot's hit and trail values
        // are not written.
        if (AI_Obj_Destroy(weapon) != kGoOn)
        {
            return;
        }
        SetAt(self, mai_WeaponHit, slot, 0);
        SetAt(self, mai_WeaponTrail, slot, 2);
        return;
    }
    // The weapon stays attached and its reference stays in the slot, so fn_Mode_Remove can still
    // find and destroy it.
    SetAt(self, mai_WeaponHit, slot, 2);
    AI_Obj_SetUpdateDisabled(weapon, 1);
    AI_Mdf_EnableType9(weapon, -1, 0);
}

// Cuts the actor's ties to managers, spawner, target and cell first, then stops its body, and
// hands track 2 to the down behaviour last. It keeps mo_Spawner and the weapon references, which
// fn_Mode_Remove needs.
void fn_Mode_Offline(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    fn_Managers_Join(actor, 0);
    fn_Spawner_NotifyEnd(actor);
    fn_HurtInfo_Reset(actor);
    fn_Target_Set(actor, kNoObject);
    fn_Cell_Release(actor);
    WithWeapons(self, actor, 0);
    fn_Attack_Release(actor, 1);
    fn_Float_Stop(actor);
    AI_Col_ChangeZoneMaskA(object, 0, kAllBits);
    AI_Col_ChangeGeometryFlags(object, 0, kAllGeometry);
    AI_Dyn_SetFlags(object, kStillDynamics, 0);
    AI_Mdf_SetDisabled(object, 6, -1, 1);
    fn_FX_Reset(actor, 0);
    const MATH_Vector centre{0.0f, 0.0f, 0.5f};
    AI_Col_SetZoneCenter(object, 0, centre);
    // When the state was already set, the death timer is not restarted, so time that has run off
    // it still counts.
    if (Get(self, mi_State) != kModesStateOff)
    {
        Diag_Hook("Horde:: Setup Offline: State Set");
        Set(self, mi_State, kModesStateOff);
        Set(self, mf_Death_Timer, kDeathTime);
    }
    // Track 2 is left out because it receives the down behaviour at the end.
    for (int track : {0, 1, 3, 4})
    {
        AI_Flow_StopTrack(track);
    }
    // The slow motion's update runs on track 0: without it a hit stop under way would hold the switched-off
    // actor's time factor, and with it the death timer, where the stop left it.
    fn_SlowMotion_Clear(actor);
    AI_Flow_SwitchTrack(2, ADDR32_ToPtrAs<AI_Function>(Get(self, mfn_Behaviour_Down)));
}

void fn_Spawner_NotifyEnd(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef spawner = Get(self, mo_Spawner);
    if (spawner == kNoObject)
    {
        return;
    }
    // Hit points left mean that the actor is taken away alive; exactly 0 means that it was killed.
    // The spawner gets one of the two messages, not both.
    if (Get(self, mi_HitPoints) != 0)
    {
        Enemies_Spawner::fn_Child_Remove(spawner, Get(self, mo_Self));
    }
    else
    {
        Enemies_Spawner::fn_Msg_ChildActorKilled(spawner, Get(self, mo_Self));
    }
}

void fn_Spawner_Unreference(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef spawner = Get(self, mo_Spawner);
    if (spawner == kNoObject)
    {
        return;
    }
    // The spawner has to drop its reference before mo_Spawner is cleared, as that field is the way
    // to reach it.
    Enemies_Spawner::fn_Child_RemoveReference(spawner, Get(self, mo_Self));
    Set(self, mo_Spawner, kNoObject);
}

void fn_Mode_Remove(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (ObjectOf(Get(self, mo_Target)))
    {
        Diag_Hook("AI Error: The Target is still valid. Impossible");
    }
    // This also catches a reference whose object is already gone, for which the check above
    // reports nothing.
    if (Get(self, mo_Target) != kNoObject)
    {
        fn_Target_Set(actor, kNoObject);
    }
    WithWeapons(self, actor, 1);
    fn_Spawner_Unreference(actor);
    // Runs before the effect is destroyed below, because it detaches that effect through
    // mo_HitEffect.
    fn_FX_Reset(actor, 1);
    const ObjRef effect = Get(self, mo_HitEffect);
    if (OBJ_GameObject* shown = ObjectOf(effect))
    {
        Enemies_FXCarrier::fn_Reference_Remove(effect, Get(self, mo_Self));
        // The field is cleared only after kGoOn; with another result the function touches nothing
        // further.
        if (AI_Obj_Destroy(shown) != kGoOn)
        {
            return;
        }
        Set(self, mo_HitEffect, kNoObject);
    }
}

void fn_FX_Reset(ObjRef actor, std::int32_t resetPelvis)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef effect = Get(self, mo_HitEffect);
    if (effect != kNoObject)
    {
        Enemies_FXCarrier::fn_Detach(effect);
    }
    // fn_Mode_Offline passes 0 and leaves the pelvis alone, while fn_Mode_Remove passes 1. The
    // head part below runs for both.
    if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Pelvis)); pelvis && resetPelvis != 0)
    {
        AI_Mdf_ResetType47(pelvis, 50);
        AI_Mdf_ResetType47(pelvis, 0);
    }
    if (OBJ_GameObject* head = ObjectOf(Get(self, mo_Head)))
    {
        AI_Mdf_SetDisabled(head, 46, 0, 1);
        AI_Mdf_SetDisabled(head, 46, 1, 1);
    }
}

} // namespace scripts::Horde
