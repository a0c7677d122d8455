/*
 * Stores what the Pouncer is given, reports its hit points, type and readiness to attack, and
 * handles its weapon. The functions take the actor by reference and reach its variables through a
 * Procedure frame, so they share the model's block and no state of their own. The weapon passes
 * through three of them: it is taken while none is held, forgotten when the object is removed, and
 * released when it is given away.
 */
#include "scripts/enemies/pouncer/pouncer_answers.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/enemies/pouncer/pouncer_behaviours.h"
#include "scripts/enemies/pouncer/pouncer_flags.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Pouncer
{
namespace
{
constexpr std::int32_t kInfoHitPoints = 0x2;
constexpr std::int32_t kInfoMaxHitPoints = 0x4;
constexpr std::int32_t kInfoAlliedType = 0x10;
constexpr std::int32_t kInfoType = 0x1;
constexpr std::int32_t kActorType = 128;
// A squared distance, compared with mf_TargetDistSq without a root: 25 stands for a reach of 5,
// and a target at exactly 5 is out of reach.
constexpr float kAttackReachSq = 25.0f;
constexpr std::int32_t kHeldModifiers = 9;
constexpr std::int32_t kAllModifiers = -1;

constexpr auto kWeaponGripHeld = VarOf<std::int32_t>(Weapon::kVars, "mi_GripHeld");
constexpr auto kWeaponGripApplied = VarOf<std::int32_t>(Weapon::kVars, "mi_GripApplied");

// Writes the value into the variable of the actor's block.
template <class T> void Store(ObjRef pouncer, Var<T> variable, const T& value)
{
    Procedure frame(pouncer, kModel);
    Set(frame.instance(), variable, value);
}

void Forget(AI_Instance* self, Var<ObjRef> variable, ObjRef object)
{
    // The comparison protects a variable that has since been given another object.
    if (Get(self, variable) == object)
    {
        Set(self, variable, kNoObject);
    }
}
} // namespace

void fn_Setup_Location(ObjRef pouncer, ObjRef location)
{
    Store(pouncer, mo_Location, location);
}

void fn_Setup_Flags(ObjRef pouncer, std::int32_t flags)
{
    Store(pouncer, mi_SetupFlags, flags);
}

void fn_Setup_AlliedType(ObjRef pouncer, std::int32_t alliedType)
{
    Store(pouncer, mi_AlliedType, alliedType);
}

void fn_Reference_Add(ObjRef pouncer, ObjRef object)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    // While a weapon is held, a further one is ignored, and so is an object of another model; the
    // caller gets no sign of it.
    if (Get(self, mo_Weapon) == kNoObject && IsOfModel(InstanceOf(object), Weapon::kModel))
    {
        Set(self, mo_Weapon, object);
    }
}

void fn_Reference_Remove(ObjRef pouncer, ObjRef object)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    // Without the kNoObject test, an empty mo_BodyDouble would match and its two channels would be
    // wiped.
    if (!self || object == kNoObject)
    {
        return;
    }
    Forget(self, mo_Location, object);
    Forget(self, mo_Weapon, object);
    Forget(self, mo_Spawner, object);
    if (Get(self, mo_BodyDouble) == object)
    {
        Set(self, mo_BodyDouble, kNoObject);
        Set(self, mo_BodyChannel30, kNoObject);
        Set(self, mo_BodyChannel3, kNoObject);
    }
    Forget(self, mo_RemainsDouble, object);
    Forget(self, mo_Target, object);
    // Not in the model's own list: a removed cinematic source or shield would stay referenced.
    Forget(self, mo_LinkSource, object);
    Forget(self, mo_Shield, object);
}

void fni_GetActorInfo(ObjRef pouncer, std::int32_t* out, std::int32_t code)
{
    Procedure frame(pouncer, kModel);
    const AI_Instance* self = frame.instance();
    // The order decides when several bits are set: code 0x3 yields hit points, because 0x2 is
    // tested before 0x1.
    if (code & kInfoHitPoints)
    {
        *out = Get(self, mi_Flags) & kFlagDeactivated ? Get(self, mi_MaxHP) : Get(self, mi_HP);
    }
    else if (code & kInfoMaxHitPoints)
    {
        *out = Get(self, mi_MaxHP);
    }
    else if (code & kInfoAlliedType)
    {
        *out = Get(self, mi_AlliedType);
    }
    else if (code & kInfoType)
    {
        *out = kActorType;
    }
    else
    {
        *out = 0;
    }
}

void fni_ActorInfo_CanPerformAttack(ObjRef pouncer, std::int32_t* out)
{
    Procedure frame(pouncer, kModel);
    const AI_Instance* self = frame.instance();
    const bool fighting = self && RunsBehaviour(Behaviour::Fight);
    // Either sense bit alone is enough to refuse the attack.
    const bool held = (Get(self, mi_Sense) & (kSenseCinematic | kSenseHoldOff)) != 0;
    *out = fighting && Get(self, mf_TargetDistSq) < kAttackReachSq && !held ? 1 : 0;
}

void fni_ActorInfo_CanAttack(ObjRef pouncer, std::int32_t* out)
{
    fni_ActorInfo_CanPerformAttack(pouncer, out);
}

void fno_ActorInteraction_GiveWeapon(ObjRef pouncer, ObjRef* out)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    const ObjRef weapon = Get(self, mo_Weapon);
    OBJ_GameObject* held = ObjectOf(weapon);
    // The result is already kNoObject here, and mo_Weapon stays as it was.
    if (!held)
    {
        return;
    }
    AI_Instance* block = InstanceOf(weapon);
    // The grip variables are laid out for the Weapon model, so a block of another model is not
    // written.
    if (IsOfModel(block, Weapon::kModel))
    {
        Set(block, kWeaponGripApplied, 0);
        Set(block, kWeaponGripHeld, 0);
    }
    AI_Obj_DetachFromFather(held);
    AI_Mdf_SetDisabled(held, kHeldModifiers, kAllModifiers, 1);
    *out = weapon;
    // Once emptied, the variable lets fn_Reference_Add accept a new weapon.
    Set(self, mo_Weapon, kNoObject);
}

} // namespace scripts::Pouncer
