// The Silhouette's weapon slots: up to three weapons attached to its hand channels, released, dropped,
// thrown back from the hand; its zone 2 enlarged while it is thrown down; its body bursting when an object
// kills it; and the alerts the animation events store.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdfeffect.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/assassin/assassin.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/silhouette/silhouette_cinematic.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/enemies/silhouette/silhouette_visuals.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

namespace scripts::Silhouette
{
namespace
{
constexpr std::int32_t kSlots = 3;
constexpr std::int32_t kSetInUse = 1;
// A released slot is marked 2, not 0, so it can be told apart from a slot in use.
constexpr std::int32_t kReleasedInUse = 2;

bool SlotIsValid(std::int32_t slot)
{
    return slot >= 0 && slot < kSlots;
}

// The weapon at the father's placement, attached there with an identity local placement.
void AttachAt(OBJ_GameObject* weapon, OBJ_GameObject* father)
{
    AI_Obj_CopyPlacement(weapon, father);
    AI_Obj_AttachToFather(weapon, father);
}
} // namespace

// Works in two ways: a weapon fills the slot, while kNoObject releases what the slot holds. The
// father matters only when filling, and notify only when releasing.
void fn_Weapon_Set(ObjRef actor, std::int32_t slot, ObjRef father, ObjRef weapon, std::int32_t notify)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !SlotIsValid(slot))
    {
        if (self)
        {
            ReportIndexOutOfRange(slot, kSlots);
        }
        return;
    }
    OBJ_GameObject* w = ObjectOf(weapon);
    if (weapon != kNoObject)
    {
        // The slot is filled even if the weapon or father does not resolve to an object; just the
        // attaching work below is then skipped.
        SetAt(self, mao_Attachment, slot, weapon);
        if (OBJ_GameObject* f = ObjectOf(father); f && w)
        {
            AI_Obj_SetWorldToMain(w);
            AI_Vis_MakeUnique(w);
            AttachAt(w, f);
            AI_Col_ChangeZoneMaskA(w, 0, 0x8);
            AI_Obj_SetUpdateDisabled(w, 0);
            AI_Mdf_EnableType9(w, -1, 0);
        }
        Weapon::fn_Spare_Set(weapon, frame.self(), slot);
        Weapon::fn_SetHoldMode(weapon, 3);
        Weapon::fn_SetThrowSpeed(weapon, static_cast<float>(Get(self, mi_WeaponOwnerValue)));
        ObjRef id = kNoObject;
        // The id stays kNoObject if the call writes nothing, and is stored as an integer because
        // mai_WeaponIds is an integer array.
        Assassin::fno_GetWeapon(weapon, &id);
        SetAt(self, mai_WeaponIds, slot, static_cast<std::int32_t>(id));
        SetAt(self, mai_Attachment_InUse, slot, kSetInUse);
        SetAt(self, mao_HitList, slot, kNoObject);
        // Comes after the slot's arrays are written, since the glow table reads mao_Attachment and
        // mai_Attachment_InUse.
        fn_FX_Element_SetState(actor, slot, 1);
        return;
    }
    const ObjRef held = GetAt(self, mao_Attachment, slot);
    OBJ_GameObject* h = ObjectOf(held);
    // Releasing an empty slot changes nothing and sends no notification, so callers may release
    // without checking first.
    if (held == kNoObject)
    {
        return;
    }
    AI_Mdf_EnableType9(h, -1, 0);
    AI_Obj_DetachFromFather(h);
    if (notify != 0)
    {
        fn_Weapon_Notify(actor, held, 0);
    }
    // The effect is switched off while the slot still names the weapon; the entry is cleared last
    // for that reason.
    fn_FX_Element_SetState(actor, slot, 0);
    if (h)
    {
        AI_Obj_SetWorldToMain(h);
    }
    SetAt(self, mao_Attachment, slot, kNoObject);
    SetAt(self, mai_Attachment_InUse, slot, kReleasedInUse);
}

void fn_Weapon_SetInChannel(ObjRef actor, ObjRef weapon, std::int32_t slot)
{
    Procedure frame(actor, kModel);
    if (!SlotIsValid(slot))
    {
        ReportIndexOutOfRange(slot, kSlots);
        return;
    }
    // Slots 0, 1 and 2 map to channels 10, 11 and 12.
    OBJ_GameObject* hand = AI_Ani_GetChannelObject(frame.object(), slot + 10);
    if (!hand)
    {
        // A missing hand is reported but does not stop the call below.
        Diag_Hook("Shape Channel is not set");
    }
    fn_Weapon_Set(actor, slot, RefOf(hand), weapon, 1);
}

void fn_Weapon_ReleaseAll(ObjRef actor, std::int32_t activate)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t slot = 0; slot < kSlots && self; ++slot)
    {
        const ObjRef weapon = GetAt(self, mao_Attachment, slot);
        if (weapon == kNoObject)
        {
            continue;
        }
        // The weapon's hold is cleared and its action activated while it is still in the slot; the
        // release follows for each occupied slot, whether or not activate is set.
        if (activate != 0)
        {
            Weapon::fn_MainHold_Clear(weapon, 0);
            Weapon::fn_Action_Activate(weapon);
        }
        fn_Weapon_Set(actor, slot, kNoObject, kNoObject, 1);
    }
}

void fn_Weapon_DropOnGround(ObjRef actor, std::int32_t slot)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // A bad slot, -1 included, is ignored without the report that fn_Weapon_Set would make.
    if (!self || slot == -1 || !SlotIsValid(slot))
    {
        return;
    }
    // Read before the release, which resets the slot to kNoObject; the drop afterwards still needs
    // the weapon.
    const ObjRef weapon = GetAt(self, mao_Attachment, slot);
    if (weapon == kNoObject)
    {
        return;
    }
    fn_Weapon_Set(actor, slot, kNoObject, kNoObject, 1);
    Weapon::fn_Action_DropOnGround(weapon);
}

void fn_HeldWeapon_Release(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef held = Get(self, mo_Weapon_Held);
    // Slot 0 is emptied only if it holds this very weapon; a different one stays attached. The
    // held weapon is let go and activated in either case.
    if (held != kNoObject && GetAt(self, mao_Attachment, 0) == held)
    {
        fn_Weapon_Set(actor, 0, kNoObject, kNoObject, 1);
    }
    if (held != kNoObject)
    {
        Weapon::fn_MainHold_Clear(held, 0);
        Weapon::fn_Action_Activate(held);
        Set(self, mo_Weapon_Held, kNoObject);
    }
}

void fn_Weapon_TakeInHand(ObjRef actor, ObjRef weapon)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Happens before the checks, so slot 0 ends up empty even when the weapon or the hand is
    // missing.
    fn_Weapon_Set(actor, 0, kNoObject, kNoObject, 1);
    OBJ_GameObject* w = ObjectOf(weapon);
    OBJ_GameObject* hand = ObjectOf(Get(self, mo_Channel10));
    if (!w || !hand)
    {
        return;
    }
    AI_Obj_SetPosition(w, PositionOf(RefOf(hand)));
    AttachAt(w, hand);
    // Attaching first gave the weapon the hand's placement. It is detached so that the small
    // offset moves it along its own axes, then attached again with the offset kept.
    AI_Obj_DetachFromFather(w);
    AI_Obj_TranslateLocal(w, {-0.1f, 0.11f, 0.0f});
    AI_Obj_AttachToFather(w, hand);
    // No father is passed, because attaching in fn_Weapon_Set would copy the hand's placement
    // again and lose the offset. The call just records the weapon in slot 0 and sets its hold
    // mode, throw speed and effect.
    fn_Weapon_Set(actor, 0, kNoObject, weapon, 1);
    // The previously held weapon loses its hold but is not activated, unlike in
    // fn_HeldWeapon_Release.
    if (Get(self, mo_Weapon_Held) != kNoObject)
    {
        Weapon::fn_MainHold_Clear(Get(self, mo_Weapon_Held), 0);
        Set(self, mo_Weapon_Held, kNoObject);
    }
}

void fn_Weapon_Notify(ObjRef actor, ObjRef weapon, std::int32_t flag)
{
    Procedure frame(actor, kModel);
    if (weapon != kNoObject)
    {
        Weapon::fn_Spare_Clear(weapon, flag);
    }
}

// Both shapes use the same three lengths: the long side of 1.75 moves from the third axis to the
// second, and the centre shifts from 1.0 to 1.75 along the third. The flag is stored so that the
// current shape can be read back.
void fn_Zone2_SetBig(ObjRef actor, std::int32_t big)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* object = frame.object();
    if (big != 0)
    {
        AI_Col_SetZoneCenter(object, 2, {0.0f, 0.0f, 1.75f});
        AI_Col_SetZoneSize(object, 2, {0.75f, 1.75f, 0.75f});
    }
    else
    {
        AI_Col_SetZoneCenter(object, 2, {0.0f, 0.0f, 1.0f});
        AI_Col_SetZoneSize(object, 2, {0.75f, 0.75f, 1.75f});
    }
    Set(frame.instance(), mb_BigZone2, big);
}

void fn_Kill_ByObject(ObjRef actor, ObjRef object, std::int32_t apply)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* o = ObjectOf(object);
    // Once mb_Killed is set, further calls do nothing, so the burst is not triggered again.
    if (!self || !o || apply == 0 || Get(self, mb_Killed) != 0)
    {
        return;
    }
    // Only the actor's own pelvis sets the flag. With another object the kill is still carried
    // out, but a later call can pass the check above.
    if (object == Get(self, mo_Bone_Pelvis))
    {
        Set(self, mb_Killed, 1);
    }
    Set(self, mi_HP, 0);
    fn_Gravity_Disable(actor);
    AI_Col_ChangeZoneMaskA(frame.object(), 0, kAllBits);
    AI_Col_ChangeGeometryFlags(frame.object(), 0, kAllGeometry);
    AI_Mdf_SetDisabled(frame.object(), 6, -1, 1);
    AI_Obj_SetUpdateDisabled(ObjectOf(Get(self, mo_Channel44)), 1);
    // These two calls act on the object passed in, not on the actor, and the reset comes before
    // the trigger.
    AI_Mdf_ResetType47(o, 50);
    AI_Mdf_TriggerType47Entry(o, 100);
}

void fn_Body_SetType28Option(ObjRef actor, std::int32_t flag)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* pelvis = ObjectOf(Get(frame.instance(), mo_Bone_Pelvis));
    // Does nothing when the flag is 0 or the pelvis does not resolve; a flag of 0 does not undo an
    // option set earlier.
    if (flag != 0 && pelvis)
    {
        AI_Mdf_SetType28Option(pelvis, 1, 3, 1);
    }
}

} // namespace scripts::Silhouette
