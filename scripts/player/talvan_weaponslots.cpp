// The player's two weapon slots: taking a main weapon and a second weapon (the second one owned by someone
// else is only forgotten), drawing them by layer poses, putting them back on their sockets, and the hidden
// flag the animation asks for.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/coordination/weapon_requestclear.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"

namespace scripts::Talvan
{
namespace
{
// Fills the main and second weapon slots and starts the poses that draw them. A setter switches
// off what the slot held, then writes the new object to the slot, the collider list and the trail
// list, so that code working by index reaches the new weapon. fn_SnapSword comes after that, since
// it finds the weapon through the slot and records the hand position. Drawing only starts a layer
// pose and marks position 1. The glow words are shared with the glow code in the trails, so each
// writer here has to keep the bits it does not own.
constexpr std::int32_t kMainDraw = 1;
constexpr std::int32_t kSecondDraw = 2;
// Entry of the second weapon in mao_TrailObjects; the main weapon is entry 0.
constexpr std::int32_t kSecondTrail = 3;
// Added to the collected slot to get the profile flag: slot 7 records flag 61.
constexpr std::int32_t kFoundFlagBase = 54;
// The same bit as the 8192 passed to AI_Act_TestNextItemBits below; the two must change together.
constexpr std::int32_t kHiddenItem = 0x2000;
constexpr auto mai_WeaponSlotValue = RunOf<std::int32_t>(kVars, "mai_WeaponSlotValue");

ObjRef WeaponslotsGlobalObject()
{
    static KeyCache<1> cache({{type::Object, Global::kObjectKey}});
    cache.Refresh();
    return cache[0];
}

// The hidden bit of a held weapon's glow word, applied to its trail when it changes.
void SetHidden(AI_Instance* instance, Var<std::uint32_t> weapon, Var<std::int32_t> word, bool hidden)
{
    OBJ_GameObject* object = ObjectOf(Get(instance, weapon));
    if (!object)
    {
        return;
    }
    const std::int32_t before = Get(instance, word);
    // Only bit 0 is touched, so the other glow reasons survive: a word of 4 becomes 5 while hidden
    // and goes back to 4.
    const std::int32_t after = hidden ? before | 1 : before & ~1;
    // The modifier is called only when the bit really changes, and it then gets the whole word,
    // not just the hidden bit.
    if (after != before)
    {
        Set(instance, word, after);
        AI_Mdf_SetType9Active(object, 0, after);
    }
}

// Draw by a layer pose: nothing drawn or being drawn changes, a sheathe pose is ended, a sheathed weapon is
// drawn by the action.
template <class Play>
void Draw(AI_Instance* instance, ObjRef actor, Var<std::uint32_t> weapon, Var<std::int32_t> hand, Play play)
{
    if (Get(instance, weapon) == kNoObject)
    {
        return;
    }
    switch (Get(instance, hand))
    {
    case 1:
    case 2:
        break;
    case 3:
        // Ends the sheathe poses of both weapons, so the other weapon, if it is also at 3, goes
        // back to 2 with this one.
        fn_EndWeaponLayerPoses(actor);
        break;
    default:
        play();
        // Marks the pose as running; the weapon is not moved to another socket here. A second call
        // then finds 1 and does not restart the action.
        Set(instance, hand, 1);
        break;
    }
}
} // namespace

void fn_SetMainWeapon(ObjRef actor, ObjRef weapon)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* object = ObjectOf(weapon);
    // A weapon that does not resolve returns before anything is changed, so the held one stays in
    // its slot.
    if (!instance || !object)
    {
        return;
    }
    if (OBJ_GameObject* old = ObjectOf(Get(instance, mo_MainWeapon)))
    {
        // Done before the collider entry is overwritten, while index 0 still stands for the old
        // weapon.
        fn_SetWeaponActivation(actor, 0, 0, 1);
        AI_Obj_SetUpdateDisabled(old, 1);
        AI_Obj_SetDeactivated(old, 1);
    }
    // Stays -1 for a weapon that was not collected, and then no profile flag is recorded.
    std::int32_t slot = -1;
    fn_GetWeaponSlotOfObject(actor, &slot, weapon);
    if (slot >= 0)
    {
        Global::fn_RecordProfileFlag2(WeaponslotsGlobalObject(), slot + kFoundFlagBase, 0);
    }
    SetAt(instance, mao_WeaponColliders, 0, weapon);
    Set(instance, mo_MainWeapon, weapon);
    SetAt(instance, mao_TrailObjects, 0, weapon);
    fn_SetWeaponActivation(actor, 0, 0, 1);
    // Has to follow the switching off of the old weapon: when the same weapon is taken again, it
    // was disabled just above and is enabled again here.
    AI_Obj_SetUpdateDisabled(object, 0);
    AI_Obj_SetDeactivated(object, 0);
    const std::int32_t hand = Get(instance, mi_MainWeaponHandPos);
    // Position 1 counts as in the hand and 3 as sheathed, so a running pose is settled to where it
    // was heading: 3 snaps to the sheath and is stored as 0.
    fn_SnapSword(actor, hand == 1 || hand == 2 ? 1 : 0, kMainDraw);
    const std::int32_t flags = Get(instance, mi_MainWeaponFxFlags);
    // Slot 7 adds bit 2 and keeps the rest; another slot clears the low eight bits. So 0x101
    // becomes 0x105 for slot 7, and 0x100 otherwise.
    Set(instance, mi_MainWeaponFxFlags, slot == 7 ? flags | 4 : flags & ~0xFF);
    // Sent even when the word is unchanged, because the new object has not been given it yet.
    AI_Mdf_SetType9Active(object, 0, Get(instance, mi_MainWeaponFxFlags));
}

void fn_SetSecondWeapon(ObjRef actor, ObjRef weapon, std::int32_t noSnap)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    // A weapon already gone is only forgotten.
    const ObjRef held = Get(instance, mo_SecondWeapon);
    OBJ_GameObject* heldObject = ObjectOf(held);
    ObjRef owner = kNoObject;
    if (heldObject)
    {
        Weapon::fni_GetMainHolder(held, &owner);
    }
    // Only a weapon whose main holder is still the player is detached and switched off. One that
    // has passed to another holder keeps its father and its requests.
    if (heldObject && ObjectOf(owner) == frame.object())
    {
        AI_Obj_DetachFromFather(heldObject);
        Enemies::fn_RequestC_Clear(held, 0);
        // Trail and collider are switched off while their entries still name the old weapon; the
        // writes below replace them.
        fn_SetObjectTrailActivation(actor, kSecondTrail, 0);
        fn_SetWeaponActivation(actor, 1, 0, 1);
    }
    // Written before the new weapon is checked, so passing none empties the slot and both lists.
    SetAt(instance, mao_WeaponColliders, 1, weapon);
    SetAt(instance, mao_TrailObjects, kSecondTrail, weapon);
    Set(instance, mo_SecondWeapon, weapon);
    OBJ_GameObject* object = ObjectOf(weapon);
    if (!object)
    {
        // The hand position is left as it was, so it says nothing about whether a second weapon is
        // held.
        Set(instance, mb_HasSecondWeapon, 0);
        return;
    }
    // Held in the player's main hold, and off the interactive-object manager's list of weapons lying about.
    Weapon::fn_MainHold_Set(weapon, frame.self());
    Weapon::fn_UnRegister(weapon);
    AI_Obj_SetWorldToMain(object);
    AI_Obj_SetUpdateDisabled(object, 0);
    // With noSnap the weapon is neither attached nor given a new hand position here; otherwise it
    // goes straight to the hand, whatever position was stored.
    if (noSnap == 0)
    {
        fn_SnapSword(actor, 1, kSecondDraw);
    }
    fn_SetObjectTrailActivation(actor, kSecondTrail, 0);
    fn_SetWeaponActivation(actor, 1, 0, 1);
    Set(instance, mb_HasSecondWeapon, 1);
    // The blade's trail material is shared with the main weapon's.
    if (OBJ_GameObject* main = ObjectOf(Get(instance, mo_MainWeapon)))
    {
        AI_Mdf_ShareType9Resource(object, main);
    }
}

void fn_SnapWeapons(ObjRef actor, std::int32_t main, std::int32_t second)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (second != 0 && Get(instance, mo_SecondWeapon) != kNoObject)
    {
        // Any position but 0 counts as in the hand, poses included: 3 goes to the hand socket and
        // is stored as 2. This differs from fn_SetMainWeapon, which sheathes at 3.
        fn_SnapSword(actor, Get(instance, mi_SecondWeaponHandPos) != 0, kSecondDraw);
    }
    if (main != 0 && Get(instance, mo_MainWeapon) != kNoObject)
    {
        fn_SnapSword(actor, Get(instance, mi_MainWeaponHandPos) != 0, kMainDraw);
    }
}

void fn_CheckWeaponSockets(ObjRef actor, std::int32_t main, std::int32_t second)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    // One row for each weapon, so both go through the same test. Sockets 50 and 51 must match the
    // hand sockets fn_SnapSword uses, or the check would compare against a socket the weapon is
    // never put on.
    const struct
    {
        bool asked;
        Var<std::uint32_t> weapon;
        Var<std::int32_t> hand;
        std::int32_t socket;
        std::int32_t drawType;
    } weapons[] = {{second != 0, mo_SecondWeapon, mi_SecondWeaponHandPos, 50, kSecondDraw},
                   {main != 0, mo_MainWeapon, mi_MainWeaponHandPos, 51, kMainDraw}};
    for (const auto& w : weapons)
    {
        OBJ_GameObject* object = ObjectOf(Get(instance, w.weapon));
        if (!w.asked || !object)
        {
            continue;
        }
        // Only the hand socket is compared. A weapon at position 0 on any father other than that
        // socket is therefore left where it is.
        const bool inHandSocket = AI_Obj_GetFatherOrNull(object) == AI_Ani_GetChannelObject(player, w.socket);
        const bool sheathed = Get(instance, w.hand) == 0;
        if (sheathed && inHandSocket)
        {
            fn_SnapSword(actor, 0, w.drawType);
        }
        else if (!sheathed && !inHandSocket)
        {
            fn_SnapSword(actor, 1, w.drawType);
        }
    }
}

void fn_DrawMainWeapon(ObjRef actor, std::int32_t action)
{
    Procedure frame(actor, kModel);
    Draw(frame.instance(), actor, mo_MainWeapon, mi_MainWeaponHandPos, [&] { fn_SetLayerAction(actor, action); });
}

void fn_DrawMainWeaponBySide(ObjRef actor, std::int32_t side)
{
    fn_DrawMainWeapon(actor, side != 0 ? 508 : 507);
}

void fn_DrawSecondWeapon(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    Draw(instance, actor, mo_SecondWeapon, mi_SecondWeaponHandPos,
         [&]
         {
             std::int32_t kind = 0;
             fn_GetWeaponObjectKind(actor, &kind, Get(instance, mo_SecondWeapon));
             // Kinds 0 and 1 share one action, the same split that picks sheath 65 or 66. The kind
             // is read only when the pose is really started.
             fn_SetLayer1Action(actor, kind == 0 || kind == 1 ? 791 : 792);
         });
}

void fn_UpdateWeaponHiddenFlag(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    // The queries below take no layer number, so the layer is chosen first.
    AI_Act_SelectLayer(player, 0);
    // The next item is tested as well as the current one, so the weapons can already be hidden as
    // the flagged item comes up. The current item counts only while the layer's action has not
    // ended.
    const bool hidden = AI_Act_TestNextItemBits(player, 8192) != 0 ||
                        (!AI_Act_IsLayerActionEnded(player) && (AI_Act_GetLayerItemFlags(player) & kHiddenItem) != 0);
    SetHidden(instance, mo_MainWeapon, mi_MainWeaponFxFlags, hidden);
    SetHidden(instance, mo_SecondWeapon, mi_SecondWeaponFxFlags, hidden);
}

void fn_GetMainWeaponTableValue(ObjRef actor, std::int32_t* out, std::int32_t flag)
{
    Procedure frame(actor, kModel);
    // Stays below 0 for an uncollected weapon, which keeps the table from being read at a negative
    // index.
    std::int32_t slot = -1;
    fn_GetMainWeaponSlot(actor, &slot);
    *out = flag != 0 || slot < 0 ? 10 : GetAt(frame.instance(), mai_WeaponSlotValue, slot);
}

void fn_ActivateWeaponForAttachPoint(ObjRef actor, std::int32_t point, std::int32_t active)
{
    std::int32_t weapon = 2;
    if (point == 0)
    {
        weapon = 0;
    }
    else if (point == 3)
    {
        weapon = 1;
    }
    else
    {
        // The object is placed whether the damage goes on or off: point 6 with active 0 still puts
        // it on mo_Hand1Effector, then switches collider 2 off.
        fn_AttachSlot2ObjectToBody(actor, point);
    }
    fn_SetWeaponActivation(actor, weapon, active, 0);
}

} // namespace scripts::Talvan
