/*
 * Takes the values and references an Assassin is set up with and answers questions about it. All
 * but the yes-or-no queries open a Procedure frame on the actor and work on its variable block,
 * the state shared with the tracks and the wall search. The location gives the point and direction
 * that the search begins with, and the weapon is made at the position stored in the block.
 */
#include "scripts/enemies/assassin/assassin_setup.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/assassin/assassin_behaviours.h"
#include "scripts/enemies/assassin/assassin_vars.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Assassin
{
namespace
{
constexpr std::int32_t kHandChannel = 17;
constexpr std::int32_t kMaskStrike = 8;
constexpr std::int32_t kHeldModifiers = 9;
constexpr std::int32_t kSetupAll = -1;
constexpr std::int32_t kLifeValue = 10;
constexpr std::int32_t kActorType = 128;

template <class T> void Store(ObjRef actor, Var<T> var, const T& value)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), var, value);
}

// Compares before it clears, so a variable that names some other object keeps it.
void Forget(AI_Instance* self, Var<ObjRef> var, ObjRef object)
{
    if (Get(self, var) == object)
    {
        Set(self, var, kNoObject);
    }
}
} // namespace

void fn_Setup_Spawner(ObjRef actor, ObjRef spawner)
{
    Store(actor, mo_Spawner, spawner);
}

void fn_Setup_Weapon(ObjRef actor, ObjRef weaponTemplate)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    OBJ_GameObject* made = ObjectOf(weaponTemplate);
    if (!self || !made || Get(self, mo_Weapon) != kNoObject)
    {
        return;
    }
    OBJ_GameObject* weapon = AI_Obj_Duplicate(made, Get(self, mv_Pos), object);
    if (!weapon)
    {
        return;
    }
    Set(self, mo_Weapon, RefOf(weapon));
    AI_Obj_SetWorldToMain(weapon);
    if (OBJ_GameObject* hand = AI_Ani_GetChannelObject(object, kHandChannel))
    {
        AI_Obj_AttachToFather(weapon, hand);
        AI_Obj_SetLocalPlacement(weapon, MATH_Vector{}, MATH_Vector{0.0f, 1.0f, 0.0f}, MATH_Vector{1.0f, 0.0f, 0.0f},
                                 MATH_Vector{0.0f, 0.0f, 1.0f});
    }
    AI_Col_ChangeZoneMaskA(weapon, 0, kMaskStrike);
    // fn_Flags_Apply acts only on bits that change, so the weapon has to begin in the state of a
    // clear kFlagWeaponStrikes, with these modifiers disabled.
    AI_Mdf_SetDisabled(weapon, kHeldModifiers, kSetupAll, 1);
    Weapon::fn_Grip_Set(RefOf(weapon), actor);
    // An actor already hidden brings no further change of that bit, so a weapon made now must take
    // the hidden state here or it would go on updating.
    AI_Obj_SetUpdateDisabled(weapon, (Get(self, mi_Flags) & kFlagHidden) ? 1 : 0);
}

void fn_Setup_Location(ObjRef actor, ObjRef location)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* place = ObjectOf(location);
    if (!self || !place || Get(self, mo_Location) != kNoObject)
    {
        return;
    }
    Set(self, mo_Location, location);
    MATH_Vector at{};
    AI_Obj_GetPosition(place, &at);
    MATH_Vector sight{};
    AI_Obj_GetSight(place, &sight);
    // These two outlast the placement below: the edge search starts from the point, a successful
    // search replaces both, and a reactivation by the spawner returns the actor to them.
    Set(self, mv_WallPoint, at);
    Set(self, mv_WallDir, sight);
    AI_Obj_SetPosition(frame.object(), at);
    AI_Obj_SetSight(frame.object(), sight);
}

void fn_Setup_Flags(ObjRef actor, std::int32_t flags)
{
    Store(actor, mi_SetupFlags, flags);
}

void fn_Setup_AlliedType(ObjRef actor, std::int32_t alliedType)
{
    Store(actor, mi_AlliedType, alliedType);
}

void fn_Reference_Add(ObjRef actor, ObjRef object)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mo_Weapon) == kNoObject && IsOfModel(InstanceOf(object), Weapon::kModel))
    {
        Set(self, mo_Weapon, object);
    }
}

void fn_Reference_Remove(ObjRef actor, ObjRef object)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || object == kNoObject)
    {
        return;
    }
    for (const Var<ObjRef> var : {mo_Location, mo_WallZone, mo_Target, mo_LinkSource, mo_Weapon, mo_Spawner})
    {
        Forget(self, var, object);
    }
}

void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t code)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    // The first matching bit wins: a code of 0x12 is answered as 0x2 and the allied type is left
    // out.
    if (code & 0x2)
    {
        // A deactivated actor is switched to the death behaviour too, so the flag tells it from
        // one that is dying, and it still reports 10.
        const bool dying = RunsBehaviour(Behaviour::Death) && !(Get(self, mi_Flags) & kFlagDeactivated);
        *out = dying ? 0 : kLifeValue;
    }
    else if (code & 0x4)
    {
        *out = kLifeValue;
    }
    else if (code & 0x10)
    {
        *out = Get(self, mi_AlliedType);
    }
    else if (code & 0x1)
    {
        *out = kActorType;
    }
}

void fnm_ActorComm_Queries(ObjRef, AI_Message* answer, const AI_Message& request)
{
    AI_Msg_Reset(answer);
    const auto id = static_cast<std::uint32_t>(request.id);
    // Each question needs its kind bit and a subject bit: 0x1000004 is a yes, 0x1000010 a no as
    // 0x10 lies outside 0x20E, and 0x2000004 a no because a may-act question counts 0x2 alone.
    const bool yes = ((id & 0x1000000) && (id & (0xE | 0x200))) || ((id & 0x2000000) && (id & 0x2));
    answer->id = yes ? 1 : 0;
}

} // namespace scripts::Assassin
