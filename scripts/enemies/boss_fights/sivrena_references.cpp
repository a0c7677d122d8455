// What the boss model lets go of: the references it forgets when an object leaves the game, its spawner
// links, Torveli's orbit objects, and the per-frame updates of its body and attachments.
#include "scripts/enemies/boss_fights/sivrena_life.h"

#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfstrand.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_hooks.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/brute/enemies_fxcarrier_model.h"
#include "scripts/enemies/brute/enemies_projectile_model.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

namespace scripts::Sivrena
{
namespace
{
constexpr std::int32_t kClothModifier = 18;
constexpr std::int32_t kAll = -1;

// The held weapon is looked for first, and the search ends at the first match. For an attachment
// the three arrays are changed together at the same index; effect state 0 is what makes
// fn_FX_SetOn and fn_FX_Fade pass over the slot afterwards.
void ForgetWeapon(AI_Instance* self, ObjRef object)
{
    if (Designates(Get(self, mo_Held), object))
    {
        Set(self, mo_Held, kNoObject);
        return;
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttachments); ++i)
    {
        if (Designates(GetAt(self, mao_Attachment, i), object))
        {
            // Only the detaching needs the object itself; the slot is emptied even when the
            // reference no longer leads to one.
            if (OBJ_GameObject* o = ObjectOf(object))
            {
                AI_Obj_DetachFromFather(o);
            }
            SetAt(self, mao_Attachment, i, kNoObject);
            SetAt(self, mai_FX_State, i, 0);
            SetAt(self, mai_Attachment_Mode, i, 2);
            return;
        }
    }
}

// The first of the plain references that names the object is emptied (the target through its setter).
void ForgetOther(ObjRef actor, AI_Instance* self, ObjRef object)
{
    for (const Var<ObjRef> v : {mo_Focus, mo_Target, mo_Focus2, mo_LookAt_Target, mo_Slide_Toward, mo_SightObject})
    {
        if (Designates(Get(self, v), object))
        {
            // The variables are told apart by their offset in the instance data. The target takes
            // its setter so that the shared target handling learns of the loss.
            if (v.offset == mo_Target.offset)
            {
                fn_SetTarget(actor, kNoObject);
            }
            else
            {
                Set(self, v, kNoObject);
            }
            return;
        }
    }
    Diag_Hook("");
    Diag_Hook("");
}

// Undoes what fn_Orbit_Attach set on the object and then empties the slot. After that
// fn_Orbit_Attach passes over the slot until a new reference is stored in it. The object must
// exist, so callers resolve it first.
void OrbitOff(AI_Instance* self, std::int32_t i, OBJ_GameObject* orbit)
{
    AI_Mdf_SetType18Target(orbit, nullptr);
    AI_Mdf_SetDisabled(orbit, kClothModifier, kAll, 1);
    SetAt(self, mai_Orbit_Word, i, 0);
    SetAt(self, mao_Orbit, i, kNoObject);
}
} // namespace

// The model the object runs decides which references are looked at, and the first model that fits
// ends the search. An object of none of these models is sought among the plain references by
// ForgetOther.
void fn_Reference_Remove(ObjRef actor, ObjRef object)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || object == kNoObject)
    {
        return;
    }
    if (RunsModel(object, Weapon::kModelKey))
    {
        ForgetWeapon(self, object);
    }
    else if (RunsModel(object, kHeadModelKey))
    {
        // The orbit objects are sought under the head's model too, so an object that is not the
        // head itself goes on to the orbit slots. The two channel references are dropped together
        // with the head.
        if (Designates(Get(self, mo_Head), object))
        {
            Set(self, mo_Head, kNoObject);
            Set(self, mo_Head_Channel30, kNoObject);
            Set(self, mo_Head_Channel29, kNoObject);
        }
        else
        {
            fn_Orbit_ReleaseObject(actor, object);
        }
    }
    else if (RunsModel(object, Enemies_Spawner::kModelKey))
    {
        Set(self, mo_Spawner, kNoObject);
    }
    else if (RunsModel(object, Enemies_FXCarrier::kModelKey))
    {
        Set(self, mo_Spawned, kNoObject);
    }
    else if (RunsModel(object, Enemies_Projectile::kModelKey))
    {
        fn_Tornado_Remove(actor, object);
    }
    else if (RunsModel(object, kArenaModelKey))
    {
        Set(self, mo_Arena, kNoObject);
    }
    else
    {
        ForgetOther(actor, self, object);
    }
}

// Cuts the link from both sides: the spawner is told only while the combat manager is in use, but
// the boss's own reference is emptied either way.
void fn_Spawner_Unlink(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef spawner = Get(self, mo_Spawner);
    if (spawner == kNoObject)
    {
        return;
    }
    if (CombatManagerInUse())
    {
        Enemies_Spawner::fn_Child_RemoveReference(spawner, Get(self, mo_Now_Me));
    }
    // Comes last, because the call above still needs the spawner.
    Set(self, mo_Spawner, kNoObject);
}

// Reports the boss to its spawner as removed while it has health, as killed when it has none. The
// link itself is kept, so fn_Spawner_Unlink can follow; the other way round this would find no
// spawner and report nothing.
void fn_Spawner_Leave(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef spawner = Get(self, mo_Spawner);
    if (spawner == kNoObject || !CombatManagerInUse())
    {
        return;
    }
    if (Get(self, mi_HP) > 0)
    {
        Enemies_Spawner::fn_Child_Remove(spawner, Get(self, mo_Now_Me));
    }
    else
    {
        Enemies_Spawner::fn_Msg_ChildActorKilled(spawner, Get(self, mo_Now_Me));
    }
}

// Makes the boss the owner and the type 18 target of each orbit object that still exists, then
// switches its modifier and its updates on. The slots keep their references, so a second call
// repeats the same settings.
void fn_Orbit_Attach(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!IsTorveli(self))
    {
        return;
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kOrbits); ++i)
    {
        const ObjRef orbit = GetAt(self, mao_Orbit, i);
        if (OBJ_GameObject* o = ObjectOf(orbit))
        {
            Enemies::fn_SetOwner(orbit, actor);
            AI_Mdf_SetType18Target(o, frame.object());
            AI_Mdf_SetDisabled(o, kClothModifier, kAll, 0);
            AI_Obj_SetUpdateDisabled(o, 0);
            SetAt(self, mai_Orbit_Word, i, 0);
        }
    }
}

void fn_Orbit_Release(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!IsTorveli(self))
    {
        return;
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kOrbits); ++i)
    {
        const ObjRef orbit = GetAt(self, mao_Orbit, i);
        if (OBJ_GameObject* o = ObjectOf(orbit))
        {
            // The updates are stopped and the ownership given up before OrbitOff empties the slot;
            // the loop works on its own copy of the reference throughout.
            AI_Obj_SetUpdateDisabled(o, 1);
            Enemies::fn_ReleaseOwner(orbit, actor);
            OrbitOff(self, i, o);
        }
    }
}

void fn_Orbit_SetUpdate(ObjRef actor, std::int32_t on)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!IsTorveli(self))
    {
        return;
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kOrbits); ++i)
    {
        if (OBJ_GameObject* o = ObjectOf(GetAt(self, mao_Orbit, i)))
        {
            // The engine call takes a disabled flag, so on is turned round: 1 becomes 0.
            AI_Obj_SetUpdateDisabled(o, on != 0 ? 0 : 1);
        }
    }
}

void fn_Orbit_Retarget(ObjRef actor, std::int32_t free)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!IsTorveli(self))
    {
        return;
    }
    // With free set, or when the boss's own reference leads to no object, the target is null.
    // Unlike OrbitOff this keeps the slot and leaves the modifier enabled, so a later call with
    // free at 0 ties the objects to the boss again.
    OBJ_GameObject* target = free != 0 ? nullptr : ObjectOf(Get(self, mo_Now_Me));
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kOrbits); ++i)
    {
        if (OBJ_GameObject* o = ObjectOf(GetAt(self, mao_Orbit, i)))
        {
            AI_Mdf_SetType18Target(o, target);
        }
    }
}

// Empties the slots that name this object. Unlike fn_Orbit_Release it touches neither the owner
// nor the object's updates.
void fn_Orbit_ReleaseObject(ObjRef actor, ObjRef object)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!IsTorveli(self))
    {
        return;
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kOrbits); ++i)
    {
        const ObjRef orbit = GetAt(self, mao_Orbit, i);
        // The loop goes on after a match, so a reference held in two slots is removed from both.
        if (Designates(orbit, object))
        {
            if (OBJ_GameObject* o = ObjectOf(orbit))
            {
                OrbitOff(self, i, o);
            }
            else
            {
                // OrbitOff needs an object for its modifier calls; when there is none, the two
                // fields it would have emptied are emptied here.
                SetAt(self, mai_Orbit_Word, i, 0);
                SetAt(self, mao_Orbit, i, kNoObject);
            }
        }
    }
}

// Starts or stops the boss as a whole: orbit objects, body, head and attachments follow the same
// switch, so no part keeps moving while the rest stands still.
void fn_Updates_Enable(ObjRef actor, std::int32_t on)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Takes on unturned and does its own turning round; it returns at once for a boss other than
    // Torveli.
    fn_Orbit_SetUpdate(actor, on);
    if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis)))
    {
        // Entries 1 to 3 are reset on switching on as well as off, so none that request 165
        // triggered carries over the change.
        for (const std::int32_t entry : {1, 2, 3})
        {
            AI_Mdf_ResetType47(pelvis, entry);
        }
    }
    const std::int32_t disabled = on != 0 ? 0 : 1;
    AI_Obj_SetUpdateDisabled(frame.object(), disabled);
    if (OBJ_GameObject* head = ObjectOf(Get(self, mo_Head)))
    {
        AI_Obj_SetUpdateDisabled(head, disabled);
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttachments); ++i)
    {
        // An empty slot or a lost attachment gives no object and is passed over.
        if (OBJ_GameObject* attachment = ObjectOf(GetAt(self, mao_Attachment, i)))
        {
            AI_Obj_SetUpdateDisabled(attachment, disabled);
        }
    }
}

} // namespace scripts::Sivrena
