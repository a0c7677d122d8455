/*
 * Hangs objects on an actor's skeleton and lets them go again. A carried weapon is kept in one
 * variable and placed on one of two holders, while attachments fill numbered slots whose object,
 * state and weapon are kept side by side. The remains are duplicated from a template whose
 * variable is then cleared. Handles are resolved to objects on each call, and a missing holder,
 * bone or template ends the work early.
 */
#include "scripts/enemies/common/common_held.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/assassin/assassin.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"

namespace scripts::common
{
namespace
{
constexpr std::int32_t kDestroyed = 1000;
constexpr std::int32_t kBossKindActive = 0x40000;

void Detach(const HeldCopy& copy, OBJ_GameObject* object)
{
    if (copy.detachByNoFather)
    {
        AI_Obj_AttachToFather(object, nullptr);
    }
    else
    {
        AI_Obj_DetachFromFather(object);
    }
}

// The object hangs on the holder at the local axes, then moves by the offset in its own axes.
void HangOn(const HeldCopy& copy, OBJ_GameObject* object, OBJ_GameObject* holder, const MATH_Vector (&axes)[3],
            const MATH_Vector& offset)
{
    AI_Obj_SetPositionFromObject(object, holder);
    AI_Obj_AttachToFather(object, holder);
    // The axes are local to the holder, so they are written while attached. The object is then
    // detached for the move by the offset, and the second attach hangs it where it ended up.
    AI_Obj_SetLocalPlacement(object, {}, axes[0], axes[1], axes[2]);
    Detach(copy, object);
    AI_Obj_TranslateLocal(object, offset);
    AI_Obj_AttachToFather(object, holder);
}
} // namespace

void Weapon_AttachToHand(const HeldCopy& copy, ObjRef actor, ObjRef weapon)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The old weapon must be dropped while the variable still names it. The drop function is
    // called without a check, so a copy whose variable can be filled has to supply one.
    if (Get(self, copy.held) != kNoObject)
    {
        copy.drop(actor);
    }
    // Passing no weapon is thus the way to only drop what is carried.
    if (weapon == kNoObject)
    {
        return;
    }
    if (Has(copy.pelvis))
    {
        AI_Mdf_TriggerType47Entry(ObjectOf(Get(self, copy.pelvis)), 1);
    }
    // Stored before the holder is checked, so a weapon that could not be hung is still found by
    // Hold_Attach and dropped by the next call here.
    Set(self, copy.held, weapon);
    OBJ_GameObject* object = ObjectOf(weapon);
    OBJ_GameObject* holder = ObjectOf(Get(self, copy.hand));
    if (!holder || !object)
    {
        return;
    }
    static constexpr MATH_Vector kAxes[3] = {{0.0f, 0.0f, -1.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    HangOn(copy, object, holder, kAxes, {0.0f, 0.2f, -0.4f});
    if (copy.type9Off)
    {
        AI_Mdf_EnableType9(object, 0, 0);
    }
    Weapon::fn_MainHold_Set(weapon, Get(self, copy.me));
}

void Hold_Attach(const HeldCopy& copy, ObjRef actor, std::int32_t doIt)
{
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* holder = ObjectOf(Get(self, copy.secondHolder));
    OBJ_GameObject* object = ObjectOf(Get(self, copy.held));
    // The held variable is not changed by the move, and asking with no weapon carried does
    // nothing.
    if (doIt == 0 || !holder || !object)
    {
        return;
    }
    static constexpr MATH_Vector kAxes[3] = {{-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}};
    HangOn(copy, object, holder, kAxes, {-0.1f, 0.11f, 0.0f});
}

void Attachment_Create(const AttachmentCopy& copy, ObjRef actor, std::int32_t slot, std::int32_t channel,
                       ObjRef templateObject)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* source = ObjectOf(templateObject);
    // The slot's range is tested before its content, so GetAt is not reached with an index outside
    // the run. A filled slot is refused and keeps its copy.
    if (!self || !source || slot < 0 || slot >= static_cast<std::int32_t>(copy.slots.count) ||
        GetAt(self, copy.slots, slot) != kNoObject)
    {
        return;
    }
    OBJ_GameObject* bone = AI_Ani_GetChannelObject(frame.object(), channel);
    // The bone is looked up before anything is duplicated, so a missing channel leaves no stray
    // copy behind and the slot can be tried again.
    if (!bone)
    {
        Diag_Hook("Shape Channel is not set", {static_cast<float>(channel)});
        return;
    }
    MATH_Vector at{};
    AI_Obj_GetPosition(bone, &at);
    OBJ_GameObject* owner = ObjectOf(Get(self, copy.me));
    OBJ_GameObject* made = AI_Obj_Duplicate(source, at, owner ? owner : frame.object());
    if (!made)
    {
        return;
    }
    AI_Obj_SetWorldToMain(made);
    // From here on the slot counts as taken, and a second create for it returns early.
    SetAt(self, copy.slots, slot, RefOf(made));
    AI_Obj_AttachToFather(made, bone);
    AI_Obj_SetLocalPlacement(made, {}, {1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    // Clearing bit 8 goes with the state 2 stored at the end: the copy starts disarmed, as
    // HitSlots_Switch would leave it.
    AI_Col_ChangeZoneMaskA(made, 0, 8);
    AI_Obj_SetUpdateDisabled(made, 0);
    AI_Mdf_EnableType9(made, 0, 0);
    if (Has(copy.bossKind) && Get(self, copy.bossKind) == kBossKindActive)
    {
        AI_Mdf_SetType9Active(made, 0, 1);
    }
    Weapon::fn_Grip_Set(RefOf(made), Get(self, copy.me));
    ObjRef weapon = kNoObject;
    Assassin::fno_GetWeapon(RefOf(made), &weapon);
    SetAt(self, copy.weapons, slot, weapon);
    SetAt(self, copy.states, slot, 2);
}

void Attachment_Release(const AttachmentCopy& copy, ObjRef actor, std::int32_t slot, std::int32_t destroy)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    const ObjRef held = GetAt(self, copy.slots, slot);
    OBJ_GameObject* object = ObjectOf(held);
    if (!self || held == kNoObject)
    {
        return;
    }
    // Without destroy the object stays in its slot, disarmed by state only, so a later
    // Attachment_Create for the slot does nothing.
    if (destroy == 0)
    {
        SetAt(self, copy.states, slot, 2);
        if (copy.keptOutOfUpdate)
        {
            AI_Obj_SetUpdateDisabled(object, 1);
        }
        AI_Mdf_EnableType9(object, 0, 0);
        return;
    }
    SetAt(self, copy.slots, slot, kNoObject);
    if (!object)
    {
        return;
    }
    // The grip is cleared and the father removed before the destruction, while the handle still
    // names an existing object.
    Weapon::fn_Grip_Clear(held, 1);
    AI_Obj_DetachFromFather(object);
    // The state goes to 0, and the glow to 2 where the copy has one, only after the destruction
    // answers 1000; another answer leaves both as they were.
    if (AI_Obj_Destroy(object) != kDestroyed)
    {
        return;
    }
    SetAt(self, copy.states, slot, 0);
    if (copy.glow.count != 0)
    {
        SetAt(self, copy.glow, slot, 2);
    }
}

void Template_SpawnAtActor(const RemainsCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* source = ObjectOf(Get(self, copy.templateObject));
    OBJ_GameObject* holder = ObjectOf(Get(self, copy.worldHolder));
    // A copy with a ground ray can do without the world holder; a null holder is then passed on to
    // the duplication.
    if (!self || !source || (!copy.groundRay && !holder))
    {
        return;
    }
    // The cell is released as soon as the template is known to exist, even if the ray then finds
    // no ground.
    copy.releaseCell(actor);
    const MATH_Vector at = Get(self, copy.position);
    bool ground = true;
    if (copy.groundRay)
    {
        MATH_Vector hit{};
        // The ray starts one unit above the actor's position. The hit starts as zero, the value
        // that stands for no ground.
        copy.groundRay(actor, &hit, {at.x, at.y, at.z + 1.0f}, {0.0f, 0.0f, -1.5f});
        ground = hit.x != 0.0f || hit.y != 0.0f || hit.z != 0.0f;
    }
    if (ground)
    {
        AI_Obj_Duplicate(source, {at.x, at.y, at.z + 0.5f}, holder);
    }
    Set(self, copy.flag, 0);
    // With the template cleared, the next call stops at the source check. This happens without
    // ground too, so there is a single attempt.
    Set(self, copy.templateObject, kNoObject);
}

} // namespace scripts::common
