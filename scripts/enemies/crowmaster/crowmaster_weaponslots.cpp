// The CrowMaster's weapon slot switches and its answers to the combat manager: actor information by code,
// attack toggle and permission, allied type and the weapon it holds.
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/natives/aicolzones.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/crowmaster/crowmaster_membership.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowMaster
{
namespace
{
// Values of mai_Attachment_State. Enable and Disable move a slot between 1 and 2 only; neither of
// them fills a slot that is 0.
constexpr std::int32_t kSlotEmpty = 0;
constexpr std::int32_t kSlotActive = 1;
constexpr std::int32_t kSlotDisabled = 2;
constexpr std::int32_t kWeaponZoneBit = 8;
constexpr std::int32_t kWeaponGeometry = 255;

// The slot's weapon when the slot is in use (state not 0), else null.
OBJ_GameObject* UsedWeapon(AI_Instance* self, std::int64_t slot)
{
    return GetAt(self, mai_Attachment_State, slot) != kSlotEmpty ? ObjectOf(GetAt(self, mao_Attachment, slot))
                                                                 : nullptr;
}

// Works on a slot in any state but 0, so a disabled slot's weapon can have its geometry switched
// too; the slot's state stays as it is.
void Geometry(ObjRef actor, std::int32_t index, bool on)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* weapon = UsedWeapon(frame.instance(), SlotOf(index));
    if (weapon)
    {
        AI_Col_ChangeGeometryFlags(weapon, on ? kWeaponGeometry : 0, on ? 0 : kWeaponGeometry);
    }
}

// The tests run in a fixed order and the first match answers, so a code with several bits gets one
// answer: if Info_Identity gives none, 0x440 returns bit 6 of mi_Word40 and does not reach the
// 0x400 test.
std::int32_t ActorInfo(const AI_Instance* self, std::int32_t code)
{
    // Equality counts as low: with a threshold of 10, 10 hit points give true and 11 give false.
    const bool dyingLow = Get(self, mi_HP_Event_Threshold) >= Get(self, mi_HP);
    if (const auto identity =
            common::Info_Identity(code, {Get(self, mi_Info_FightMode), Get(self, mi_HP), Get(self, mi_HP_Max),
                                         Get(self, mi_AlliedType), Get(self, mi_ActorMode)}))
    {
        return *identity;
    }
    if (code & 0x40)
    {
        return (Get(self, mi_Word40) >> 6) & 1;
    }
    if (code & (0x400 | 0x800 | 0x1000000 | 0x800000))
    {
        return 1;
    }
    if (code & 0x8000)
    {
        return dyingLow ? 1 : 0;
    }
    if (code & 0x10000)
    {
        // Narrower than 0x8000: once mb_Dying is set this answers 0, while 0x8000 still answers 1
        // at the same hit points.
        return dyingLow && Get(self, mb_Dying) == 0 ? 1 : 0;
    }
    if (code & 0x200)
    {
        return 1;
    }
    if (code & 0x1000)
    {
        return InRange(Get(self, mi_State), 84, 86) ? 0 : 1;
    }
    return 0;
}
} // namespace

void fn_WeaponSlot_Enable(ObjRef actor, std::int32_t index)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int64_t slot = SlotOf(index);
    if (GetAt(self, mai_Attachment_State, slot) == kSlotEmpty)
    {
        return;
    }
    SetAt(self, mai_Attachment_State, slot, kSlotActive);
    // The state is already 1 here even if the reference yields no object; Disable, by contrast,
    // changes nothing without one.
    if (OBJ_GameObject* weapon = ObjectOf(GetAt(self, mao_Attachment, slot)))
    {
        AI_Col_ChangeZoneMaskA(weapon, kWeaponZoneBit, 0);
    }
}

void fn_WeaponSlot_Disable(ObjRef actor, std::int32_t index)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int64_t slot = SlotOf(index);
    OBJ_GameObject* weapon = UsedWeapon(self, slot);
    if (weapon)
    {
        SetAt(self, mai_Attachment_State, slot, kSlotDisabled);
        AI_Col_ChangeZoneMaskA(weapon, 0, kWeaponZoneBit);
    }
}

void fn_WeaponSlot_GeometryOn(ObjRef actor, std::int32_t index)
{
    Geometry(actor, index, true);
}

void fn_WeaponSlot_GeometryOff(ObjRef actor, std::int32_t index)
{
    Geometry(actor, index, false);
}

// Reads slot 0 alone and needs state 1: a disabled slot answers 0, although Disable leaves its
// weapon value stored.
void fni_GetActiveWeaponValue(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = GetAt(self, mai_Attachment_State, 0) == kSlotActive ? GetAt(self, mai_Attachment_Weapon, 0) : 0;
}

// A non-zero value is stored as given, not reduced to 1; zero writes no flag here and ends the
// attack through fn_Fight_AttackDone instead.
void fn_ActorInfo_ToggleAttack(ObjRef actor, std::int32_t value)
{
    Procedure frame(actor, kModel);
    if (value != 0)
    {
        Set(frame.instance(), mb_Counter_Ready, value);
    }
    else
    {
        fn_Fight_AttackDone(actor, 0);
    }
}

void fni_ActorInfo_CanAttack(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = 1;
}

void fn_Setup_AlliedType(ObjRef actor, std::int32_t type)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_AlliedType, type);
}

// Copies the reference out without emptying the slot; the state is not checked, so a disabled slot
// answers as well.
void fno_ActorInteraction_TakeWeapon(ObjRef actor, ObjRef* out, std::int32_t index)
{
    Procedure frame(actor, kModel);
    *out = GetAt(frame.instance(), mao_Attachment, index);
}

void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t code)
{
    // The frame can lack an instance; the answer is then 0, the same as for a code that no test
    // matches.
    Procedure frame(actor, kModel);
    *out = frame.instance() ? ActorInfo(frame.instance(), code) : 0;
}

} // namespace scripts::CrowMaster
