// The Disciple becoming an active fighter: its collision and gravity, its membership of the three enemy
// managers, its start action and timers, and the weapon objects of its slots.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/assassin/assassin.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/enemies.h"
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
// Switches on a Disciple's gravity, collision zones and updates, joins it to the managers, starts
// its first action and fills its empty weapon slots. fn_Setup_Active drives the sequence: it calls
// fn_Managers_Register, which goes by the actor mode stored at that moment, and later
// fn_WeaponSlot_Create for the slots that have a template but no object yet. They share the
// instance's variables, and the slot references double as the guard against building a weapon
// twice. The templates have to be stored before activation for the weapons to appear.
constexpr std::int32_t kActiveZoneBits = 0x405;
constexpr std::int32_t kInactiveZoneBit = 0x2;
// Slot i hangs on shape channel 10 + i, so slot 1 uses channel 11.
constexpr std::int32_t kFirstSlotChannel = 10;
constexpr std::int32_t kStowed = 2;

common::ManagerSet Managers()
{
    return {Keys()[kActorManager], Keys()[kCombatManager], Keys()[kFightManager], Keys()[kGameState]};
}
} // namespace

// A join value of 1 joins unless the mode is already kModeActive; other values leave unless the
// mode is kModeRemoved or kModeOffline. The mode is not written here, so a caller that stores
// kModeActive before this call gets no join.
void fn_Managers_Register(ObjRef me, std::int32_t join)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t mode = Get(self, mi_ActorMode);
    if (join == 1)
    {
        if (mode != kModeActive)
        {
            common::Managers_Join(Managers(), Get(self, o_Me), Get(self, mi_AlliedType));
        }
        return;
    }
    if (mode != kModeRemoved && mode != kModeOffline)
    {
        common::Managers_Leave(Managers(), Get(self, o_Me), Get(self, mi_AlliedType));
    }
}

void fn_Setup_Active(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    fn_Gravity_Set(me, 1, MATH_Vector{0.0f, 0.0f, -25.0f});
    const std::int32_t mask = AI_Col_GetZoneMaskA(object);
    // The mask is changed when a bit of 0x405 is missing or 0x2 is still set: 0x407 needs the
    // change, 0x405 does not.
    if ((mask & kActiveZoneBits) != kActiveZoneBits || (mask & kInactiveZoneBit) != 0)
    {
        AI_Col_ChangeZoneMaskA(object, kActiveZoneBits, kInactiveZoneBit);
    }
    AI_Col_ChangeGeometryFlags(object, 255, 0);
    AI_Col_SetZoneCenter(object, 1, MATH_Vector{0.0f, 0.0f, 1.35f});
    AI_Obj_SetUpdateDisabled(object, 0);
    if (Get(self, mi_HP) > 0)
    {
        Set(self, mi_SteerFlag, 1);
    }
    fn_Managers_Register(me, 1);
    if (Get(self, mi_Cinematic_StartNow) == 0)
    {
        fn_Action_Set(me, (Get(self, mi_Disciple_Options) & 0x4000) != 0 ? 146 : 2, -1, 1, 1);
    }
    // The random amount is added to what the variable holds. From 0 it lands between 10 and 12.5,
    // past the 0.5 that the special attack checks ask for.
    Set(self, f_StateElapsed, Get(self, f_StateElapsed) + AI_Rand_Float(10.0f, 12.5f));
    Set(self, f_GuardStance_Timer, Get(self, f_GuardStance_Timer) + AI_Rand_Float(0.0f, 2.5f));
    Set(self, f_IdleTimer, Get(self, f_IdleTimer) + AI_Rand_Float(0.0f, 2.5f));
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kWeaponSlots); ++i)
    {
        const ObjRef slotTemplate = GetAt(self, o_WeaponSlot_Template, i);
        if (slotTemplate != kNoObject && GetAt(self, o_WeaponSlot, i) == kNoObject)
        {
            fn_WeaponSlot_Create(me, i, i + kFirstSlotChannel, slotTemplate);
        }
    }
    if (OBJ_GameObject* body = ObjectOf(Get(self, o_BodyChannel)))
    {
        AI_Mdf_ResetType47(body, 50);
        AI_Mdf_ResetType47(body, 100);
        AI_Mdf_TriggerType47Entry(body, 40);
    }
    AI_Mdf_SetDisabled(object, 6, -1, 0);
    fn_BodyPart_EnableModifiers(me, Get(self, o_SeamChannel), 1, 1);
}

void fn_WeaponSlot_Create(ObjRef me, std::int32_t slot, std::int32_t channel, ObjRef slotTemplate)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // The null and range tests stand before GetAt, so a bad slot number is never used as an index.
    if (!self || slotTemplate == kNoObject || slot < 0 || slot >= static_cast<std::int32_t>(kWeaponSlots) ||
        GetAt(self, o_WeaponSlot, slot) != kNoObject)
    {
        return;
    }
    OBJ_GameObject* holder = AI_Ani_GetChannelObject(frame.object(), channel);
    if (!holder)
    {
        Diag_Hook("Shape Channel is not set", {static_cast<float>(channel)});
        return;
    }
    const ObjRef owner = Get(self, o_Me);
    OBJ_GameObject* source = ObjectOf(slotTemplate);
    // A template that does not resolve to an object gives no copy, and the slot stays empty for a
    // later attempt.
    OBJ_GameObject* copy = source ? AI_Obj_Duplicate(source, PositionOf(RefOf(holder)), ObjectOf(owner)) : nullptr;
    if (!copy)
    {
        return;
    }
    const ObjRef item = RefOf(copy);
    SetAt(self, o_WeaponSlot, slot, item);
    AI_Obj_SetWorldToMain(copy);
    AI_Obj_AttachToFather(copy, holder);
    AI_Obj_SetLocalPlacement(copy, MATH_Vector{}, MATH_Vector{1.0f, 0.0f, 0.0f}, MATH_Vector{0.0f, -1.0f, 0.0f},
                             MATH_Vector{0.0f, 0.0f, 1.0f});
    AI_Col_ChangeZoneMaskA(copy, 0, 8);
    AI_Obj_SetUpdateDisabled(copy, 0);
    AI_Mdf_EnableType9(copy, 0, 0);
    Weapon::fn_Grip_Set(item, owner);
    Enemies::fn_Weapon_SetChannel(item, channel);
    ObjRef weapon = kNoObject;
    Assassin::fno_GetWeapon(item, &weapon);
    // The slot keeps two references: the duplicated item, and the weapon the item reports, which
    // fni_Weapon_GetAttackValue reads. The second stays kNoObject if the item reports none.
    SetAt(self, o_WeaponSlot_Weapon, slot, weapon);
    SetAt(self, mi_WeaponSlot_State, slot, kStowed);
}

} // namespace scripts::Disciple
