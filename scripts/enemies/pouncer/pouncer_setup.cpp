/*
 * Fits out a Pouncer from outside: its spawner, its attack switch and the objects it holds. Each
 * call opens a Procedure frame on the actor and works on the variables of that instance. The
 * weapon and the shield both come from one helper that copies a template, and the copy's reference
 * is then kept in the instance, where a non-empty value stops a second copy from being made.
 */
#include "scripts/enemies/pouncer/pouncer_setup.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/pouncer/pouncer_rows.h"
#include "scripts/kit/vars.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"

namespace scripts::Pouncer
{
namespace
{
constexpr std::int32_t kAttackBit = 0x10000;
constexpr std::int32_t kWeaponChannel = 17;
constexpr std::int32_t kZoneBit = 8;

// A copy of the template at the actor's place in its world, out of the first zone's mask bit 8 and held by
// the actor; none without a template.
OBJ_GameObject* Made(ObjRef actor, OBJ_GameObject* object, ObjRef source)
{
    OBJ_GameObject* from = ObjectOf(source);
    OBJ_GameObject* copy = from ? AI_Obj_Duplicate(from, PositionOf(actor), object) : nullptr;
    if (copy)
    {
        AI_Col_ChangeZoneMaskA(copy, 0, kZoneBit);
        Weapon::fn_Grip_Set(RefOf(copy), actor);
    }
    return copy;
}
} // namespace

void fn_ActorInfo_ToggleAttack(ObjRef actor, std::int32_t flag)
{
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    const std::int32_t flags = Get(self, mi_Flags);
    // Only this bit moves: 0x10008 with flag 0 becomes 0x8, and any non-zero flag, a negative one
    // too, sets it.
    Set(self, mi_Flags, flag != 0 ? flags | kAttackBit : flags & ~kAttackBit);
}

void fno_GetWeapon(ObjRef actor, ObjRef* out)
{
    Procedure frame(actor, kModelKey);
    *out = Get(frame.instance(), mo_Weapon);
}

void fn_Setup_Spawner(ObjRef actor, ObjRef spawner)
{
    Procedure frame(actor, kModelKey);
    Set(frame.instance(), mo_Spawner, spawner);
}

void fn_Setup_Weapon(ObjRef actor, ObjRef weaponTemplate)
{
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || !object)
    {
        return;
    }
    // With a weapon already kept nothing is made, so a repeated set-up cannot overwrite the
    // reference to the first copy.
    if (weaponTemplate != kNoObject && Get(self, mo_Weapon) == kNoObject)
    {
        if (OBJ_GameObject* weapon = Made(actor, object, weaponTemplate))
        {
            Set(self, mo_Weapon, RefOf(weapon));
            AI_Obj_SetWorldToMain(weapon);
            if (OBJ_GameObject* hand = AI_Ani_GetChannelObject(object, kWeaponChannel))
            {
                AI_Obj_AttachToFather(weapon, hand);
                // The placement is local, so it comes after the attachment. The offset is zero and
                // the first two unit axes are swapped.
                AI_Obj_SetLocalPlacement(weapon, MATH_Vector{}, MATH_Vector{0.0f, 1.0f, 0.0f},
                                         MATH_Vector{1.0f, 0.0f, 0.0f}, MATH_Vector{0.0f, 0.0f, 1.0f});
            }
        }
    }
    // This does not depend on weaponTemplate: a call with an empty one still makes the shield.
    if (Get(self, mo_ShieldTemplate) != kNoObject && Get(self, mo_Shield) == kNoObject)
    {
        Set(self, mo_Shield, RefOf(Made(actor, object, Get(self, mo_ShieldTemplate))));
    }
}

} // namespace scripts::Pouncer
