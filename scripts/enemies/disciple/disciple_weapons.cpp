// The Disciple's weapons, death and look: the hand weapon and the five slot weapons on its shape channels,
// the death that releases them and plays the body's death effects, the drop it leaves, and the mirrored
// channel that varies its look.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Disciple
{
namespace
{
constexpr std::int32_t kSlots = static_cast<std::int32_t>(kWeaponSlots);
constexpr std::int32_t kAll = -1;
// One past the last slot, 4. Ready and Stow take it as a request to change the mode flag, and
// leave the slot states alone.
constexpr std::int32_t kModeSwitch = 5;
constexpr std::int32_t kReady = 1;
// Still nonzero, so a stowed slot stays in use and can be made ready again; 0 is the state that
// the slot functions skip.
constexpr std::int32_t kWeaponsStowed = 2;
constexpr std::int32_t kShown = 1;
constexpr std::int32_t kFading = 2;
// Added when the mode switch is readied and taken away again in fn_Die.
constexpr std::int32_t kWeaponZoneBit = 0x4;
constexpr std::int32_t kProbeZoneBit = 0x20;
constexpr std::int32_t kStateDying = 179;
constexpr std::int32_t kStateRemoved = 190;
constexpr std::int32_t kHigh = 255;
constexpr float kFadeOut = 0.3f;

// The slots an index names: one of 0-4, or all five for -1; any other index names none.
template <class Each> void ForSlots(std::int32_t slot, Each each)
{
    // The callback gets the slots in rising order, and an index such as 5 or -2 calls it for none,
    // so array access stays within the five slots.
    if (slot == kAll)
    {
        for (std::int32_t i = 0; i < kSlots; ++i)
        {
            each(i);
        }
    }
    else if (slot >= 0 && slot < kSlots)
    {
        each(slot);
    }
}
} // namespace

// Makes used slots able to hit, or turns the mode flag on for index 5. The mode switch is handled
// before the state test, so it works in any mi_State.
void fni_WeaponSlots_Ready(ObjRef me, std::int32_t slot)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (slot == kModeSwitch)
    {
        if ((AI_Col_GetZoneMaskA(frame.object()) & kWeaponZoneBit) == 0)
        {
            AI_Col_ChangeZoneMaskA(frame.object(), kWeaponZoneBit, 0);
        }
        Set(self, mi_WeaponSlot_ModeFlag, 1);
        return;
    }
    const std::int32_t state = Get(self, mi_State);
    // Slots become ready only while mi_State is 59 to 76, both ends included; at 58 or 77 the
    // request is dropped.
    if (state < 59 || state > 76)
    {
        return;
    }
    ForSlots(slot,
             [&](std::int32_t i)
             {
                 // An unused slot stays at 0: readying all five must not turn empty slots into
                 // striking ones.
                 if (GetAt(self, mi_WeaponSlot_State, i) != 0)
                 {
                     SetAt(self, mi_WeaponSlot_State, i, kReady);
                 }
             });
}

// Takes used slots out of the hit test. Unlike readying, it has no mi_State condition, so weapons
// can be stowed at any time.
void fn_WeaponSlots_Stow(ObjRef me, std::int32_t slot)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (slot == kModeSwitch)
    {
        Set(self, mi_WeaponSlot_ModeFlag, 0);
        return;
    }
    ForSlots(slot,
             [&](std::int32_t i)
             {
                 if (GetAt(self, mi_WeaponSlot_State, i) == 0)
                 {
                     return;
                 }
                 SetAt(self, mi_WeaponSlot_State, i, kWeaponsStowed);
                 // One slot fades through fn_WeaponSlots_Refresh, which needs the nonzero state
                 // just stored. For -1 the fade is skipped, and fn_WeaponSlots_HideAll hides the
                 // items at once after the loop.
                 if (slot != kAll)
                 {
                     fn_WeaponSlots_Refresh(me, i, 0);
                 }
             });
    if (slot == kAll)
    {
        fn_WeaponSlots_HideAll(me);
    }
}

void fn_WeaponSlots_Refresh(ObjRef me, std::int32_t slot, std::int32_t shown)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    ForSlots(slot,
             [&](std::int32_t i)
             {
                 if (GetAt(self, mi_WeaponSlot_State, i) != 0)
                 {
                     fn_WeaponSlot_SetVisual(me, i, shown != 0 ? kShown : kFading);
                 }
             });
}

// Applies a visual only when it differs from the stored one, so repeated calls do not restart a
// fade. Slots in state 0 are ignored.
void fn_WeaponSlot_SetVisual(ObjRef me, std::int32_t slot, std::int32_t visual)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    ForSlots(slot,
             [&](std::int32_t i)
             {
                 if (GetAt(self, mi_WeaponSlot_State, i) == 0 || GetAt(self, mi_WeaponSlot_Visual, i) == visual)
                 {
                     return;
                 }
                 if (OBJ_GameObject* item = ObjectOf(GetAt(self, o_WeaponSlot, i)))
                 {
                     if (visual == kShown)
                     {
                         // Showing also sets the fade time to 0, which drops what an earlier fade
                         // left there.
                         AI_Mdf_EnableType9(item, 0, 1);
                         AI_Vis_SetLevelHighBits(item, 0, 0, 0);
                         SetAt(self, f_WeaponSlot_Fade, i, 0.0f);
                     }
                     else if (visual == kFading)
                     {
                         SetAt(self, f_WeaponSlot_Fade, i, kFadeOut);
                         AI_Vis_SetLevelHighBits(item, 0, 0, kHigh);
                     }
                 }
                 // Stored even when the slot's object is gone, so the same request is not tried
                 // again on later calls.
                 SetAt(self, mi_WeaponSlot_Visual, i, visual);
             });
}

// Hides without a fade and without looking at the slot state, so items in unused slots are hidden
// too.
void fn_WeaponSlots_HideAll(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t i = 0; i < kSlots; ++i)
    {
        if (OBJ_GameObject* item = ObjectOf(GetAt(self, o_WeaponSlot, i)))
        {
            AI_Vis_SetLevelHighBits(item, 0, 0, kHigh);
            AI_Mdf_EnableType9(item, 0, 0);
            // Recorded as fading so that a later request to show the slot counts as a change,
            // while a request to fade it does nothing.
            SetAt(self, mi_WeaponSlot_Visual, i, kFading);
        }
    }
}

void fn_Weapon_Release(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef weapon = Get(self, o_Weapon);
    if (weapon == kNoObject)
    {
        return;
    }
    Weapon::fn_MainHold_Clear(weapon, 0);
    Weapon::fn_Action_Activate(weapon);
    // Cleared last, after both calls have used the reference; a second release then finds no
    // weapon and returns.
    Set(self, o_Weapon, kNoObject);
}

void fn_Weapon_AttachToHand(ObjRef me, ObjRef weapon)
{
    Procedure frame(me, kModel);
    OBJ_GameObject* item = ObjectOf(weapon);
    OBJ_GameObject* hand = ObjectOf(Get(frame.instance(), o_HandChannel));
    if (!item || !hand)
    {
        return;
    }
    PlaceInHand(item, hand, MATH_Vector{-0.1f, 0.11f, 0.0f});
}

// Runs the death in a fixed order: action and state first, then the weapon and the drop, then the
// bodies. The float argument is not used.
void fn_Die(ObjRef me, std::int32_t action, float)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // -1 keeps the action that is already running.
    if (action != -1)
    {
        fn_Action_Set(me, action, -1, 1, 1);
    }
    // A Disciple already in state 190 keeps it, so a late death call does not bring it back to the
    // dying state.
    if (Get(self, mi_State) != kStateRemoved)
    {
        Set(self, mi_State, kStateDying);
    }
    fn_SteerFlag_Clear(me);
    AI_Col_ChangeZoneMaskA(frame.object(), 0, kWeaponZoneBit);
    fn_Weapon_Release(me);
    // The drop belongs to action 25 alone; other deaths leave the template untouched.
    if (action == 25)
    {
        fn_DeathDrop(me);
    }
    fn_BodyPart_EnableModifiers(me, Get(self, o_BodyCopySeamChannel), 0, 0);
    fn_BodyPart_EnableModifiers(me, Get(self, o_SeamChannel), 0, 0);
    // The copy has to come first. Killing o_BodyChannel sets mi_Dead, and fn_Body_Kill returns at
    // once when that is set, so in the other order the copy would miss its death effects.
    fn_Body_Kill(me, Get(self, o_BodyCopyChannel), 1);
    fn_Body_Kill(me, Get(self, o_BodyChannel), 1);
}

// Takes health, gravity changes and collision from the whole actor, then starts the death effect
// on the given body. A zero flag, no body or an earlier death makes it do nothing.
void fn_Body_Kill(ObjRef me, ObjRef body, std::int32_t flag)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self || body == kNoObject || flag == 0 || Get(self, mi_Dead) != 0)
    {
        return;
    }
    if (body == Get(self, o_BodyChannel))
    {
        Set(self, mi_Dead, 1);
    }
    fn_HP_Set(me, 0);
    fn_Gravity_Reset(me);
    // -1 has every bit set, so the whole zone mask is removed, and the next line does the same for
    // the geometry flags.
    AI_Col_ChangeZoneMaskA(frame.object(), 0, -1);
    AI_Col_ChangeGeometryFlags(frame.object(), 0, -1);
    AI_Mdf_SetDisabled(frame.object(), 6, -1, 1);
    if (OBJ_GameObject* object = ObjectOf(body))
    {
        AI_Mdf_ResetType47(object, 50);
        AI_Mdf_TriggerType47Entry(object, 100);
    }
}

// Leaves at most one drop: the template is cleared at the end whether or not a copy was made, so
// later calls return early.
void fn_DeathDrop(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef dropTemplate = Get(self, o_DeathDrop_Template);
    if (dropTemplate == kNoObject)
    {
        return;
    }
    fn_Grid_RestoreCell(me);
    const MATH_Vector position = Get(self, v_Position);
    MATH_Vector hit{};
    // The ray starts 1 above the position and runs 1.5 down, so it finds ground as far as 0.5
    // below. With the position at height 10 it covers 11 to 9.5.
    fnv_Ground_Probe(me, &hit, COL_Add(position, MATH_Vector{0.0f, 0.0f, 1.0f}), MATH_Vector{0.0f, 0.0f, -1.5f});
    OBJ_GameObject* source = ObjectOf(dropTemplate);
    // A zero vector is how fnv_Ground_Probe reports no ground, and then nothing is dropped.
    if (source && (hit.x != 0.0f || hit.y != 0.0f || hit.z != 0.0f))
    {
        if (OBJ_GameObject* copy =
                AI_Obj_Duplicate(source, COL_Add(position, MATH_Vector{0.0f, 0.0f, 0.5f}), ObjectOf(kMainActor)))
        {
            AI_Obj_SetWorldToMain(copy);
        }
    }
    Set(self, mi_Grid_Marking, 0);
    Set(self, o_DeathDrop_Template, kNoObject);
}

// Casts one ray with an extra zone bit switched on for its duration. The output is zeroed first,
// so a miss or a missing object gives the zero vector.
void fnv_Ground_Probe(ObjRef me, MATH_Vector* out, const MATH_Vector& start, const MATH_Vector& ray)
{
    Procedure frame(me, kModel);
    OBJ_GameObject* object = frame.object();
    *out = {};
    if (!object)
    {
        return;
    }
    const std::int32_t kept = AI_Col_GetZoneMaskB(object);
    AI_Col_SetZoneMaskB(object, kept | kProbeZoneBit);
    const bool hit = AI_Col_RayCast(object, start, ray, -1, 0, 0, 1) != nullptr;
    // The old mask goes back before the result is looked at, so it is restored on a hit and on a
    // miss alike.
    AI_Col_SetZoneMaskB(object, kept);
    if (hit)
    {
        AI_Col_GetLastHitPoint(object, out);
    }
    if (Get(frame.instance(), mi_DebugDisplay) != 0)
    {
        Diag_Hook("", {start.x, start.y, start.z});
        Diag_Hook("", {out->x, out->y, out->z});
    }
}

void fn_SteerFlag_Clear(ObjRef me)
{
    Procedure frame(me, kModel);
    Set(frame.instance(), mi_SteerFlag, 0);
}

void fn_Visual_SetActive(ObjRef me, std::int32_t active)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The modifier entry is triggered on activation only; deactivation just stops the updates.
    if (active != 0)
    {
        if (OBJ_GameObject* body = ObjectOf(Get(self, o_BodyChannel)))
        {
            AI_Mdf_TriggerType47Entry(body, 40);
        }
    }
    const std::int32_t disabled = active != 0 ? 0 : 1;
    AI_Obj_SetUpdateDisabled(frame.object(), disabled);
    if (OBJ_GameObject* item = ObjectOf(GetAt(self, o_WeaponSlot, 0)))
    {
        AI_Obj_SetUpdateDisabled(item, disabled);
    }
    // Runs after the update switches in both directions, so the mirrored channels are set again on
    // each call.
    fn_ShapeSelection_Pick(me);
}

// Keeps one mirrored channel updating and disables the others, for kind 4 only. The choice is
// drawn once and stored, so later calls keep the same look.
void fn_ShapeSelection_Pick(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_Disciple_Kind) != 4)
    {
        return;
    }
    constexpr std::int32_t kMirrors = 5;
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < kMirrors; ++i)
    {
        n += GetAt(self, mi_MirrorChannels, i) != 0 ? 1 : 0;
    }
    // With no channel filled there is nothing to draw from, so the choice stays at -1 for a later
    // call.
    if (n == 0)
    {
        return;
    }
    if (Get(self, mi_ShapeSelection_Chosen) == -1)
    {
        Set(self, mi_ShapeSelection_Chosen, AI_Rand_Int(0, n));
    }
    const std::int32_t chosen = Get(self, mi_ShapeSelection_Chosen);
    for (std::int32_t i = 0; i < kMirrors; ++i)
    {
        const std::int32_t channel = GetAt(self, mi_MirrorChannels, i);
        if (channel == 0)
        {
            continue;
        }
        OBJ_GameObject* object = AI_Ani_GetChannelObject(frame.object(), channel);
        if (!object)
        {
            Diag_Hook("DISCIPLE:: Shape Channel requested is Invalid", {static_cast<float>(channel)});
            continue;
        }
        // The choice is compared with the array index, not the channel number. With five filled
        // entries and choice 2, the third channel updates and the other four are disabled.
        AI_Obj_SetUpdateDisabled(object, i == chosen ? 0 : 1);
    }
}

} // namespace scripts::Disciple
