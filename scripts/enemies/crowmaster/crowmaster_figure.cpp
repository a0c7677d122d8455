// The CrowMaster's visible parts. Every object is tested before use: the copies and channels come from data
// and may be missing.
#include "scripts/enemies/crowmaster/crowmaster_figure.h"

#include "engine/ai/natives/aimdfeffect.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfstrand.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr std::int32_t kEntryShow = 40;
constexpr std::int32_t kEntryDeathLook = 50;
constexpr std::int32_t kEntryParticles = 100;
constexpr std::int32_t kEntryVanish = 30;
constexpr std::int32_t kEntryReappear = 31;
// The same mask serves both ways: passed as the second argument it hides a generator, passed as
// the third it shows it again.
constexpr std::int32_t kSmokeHidden = 0x50000;
constexpr std::int32_t kClothModifier = 18;

// Runs the step on the pelvis (or the given first object) and then on each cloth piece that exists.
template <typename Step> void OnBodyAndCloth(AI_Instance* self, OBJ_GameObject* first, Step step)
{
    // A null first object is allowed: fn_Cloth_Attach passes one to reach the cloth pieces alone.
    if (first)
    {
        step(first);
    }
    for (std::int64_t i = 0; i < kClothPieces; ++i)
    {
        // A missing piece is skipped and does not end the loop, so gaps in the array are fine.
        if (OBJ_GameObject* cloth = ObjectOf(GetAt(self, mao_Cloth, i)))
        {
            step(cloth);
        }
    }
}

// Takes the disabled value, the reverse of the on that callers hold, so they must invert it.
void SetUpdate(ObjRef object, std::int32_t disabled)
{
    if (OBJ_GameObject* o = ObjectOf(object))
    {
        AI_Obj_SetUpdateDisabled(o, disabled);
    }
}
} // namespace

void fn_Visible_Set(ObjRef actor, std::int32_t on)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Any on other than 0 becomes disabled 0, and 0 becomes disabled 1.
    AI_Obj_SetUpdateDisabled(frame.object(), on != 0 ? 0 : 1);
    if (on != 0)
    {
        if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis)))
        {
            AI_Mdf_TriggerType47Entry(pelvis, kEntryShow);
        }
        // The literal 1 matters: the smoke shows for exactly 1, while on may be any value but 0
        // here. The cloth toggle runs the other way round, with 0 on the showing side and 1 on the
        // hiding side.
        fn_RobeSmoke_Toggle(actor, 1);
        fn_Cloth_Toggle(actor, 0);
    }
    else
    {
        fn_RobeSmoke_Toggle(actor, 0);
        fn_Cloth_Toggle(actor, 1);
        // Hiding also resets entry 50 on the pelvis and the cloth, so that entry does not carry
        // over to the next showing.
        fn_Death_VisualStep(actor, 0);
    }
    SetUpdate(GetAt(self, mao_Attachment, 0), on != 0 ? 0 : 1);
}

void fn_RobeSmoke_Toggle(ObjRef actor, std::int32_t on)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis));
    OBJ_GameObject* smoke = ObjectOf(Get(self, mo_FX_RobeSmoke));
    OBJ_GameObject* trail = ObjectOf(Get(self, mo_FX_RobeSmokeTrail));
    // All three are needed before either generator is touched, so smoke and trail never end up in
    // different states.
    if (!pelvis || !smoke || !trail)
    {
        return;
    }
    for (OBJ_GameObject* o : {smoke, trail})
    {
        if (on == 1)
        {
            // The generator is moved before its hidden bits are cleared, so it does not show at
            // its old place first.
            MATH_Vector at{};
            AI_Obj_GetPosition(pelvis, &at);
            AI_Obj_SetPosition(o, at);
            AI_PartGen_ChangeFlags(o, 0, kSmokeHidden);
        }
        else
        {
            AI_PartGen_ChangeFlags(o, kSmokeHidden, 0);
        }
    }
}

void fn_Body_SetParticles(ObjRef actor, ObjRef object, std::int32_t on, std::int32_t force)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // The stored value is compared as it is, so going from 1 to 2 counts as a change. An object
    // handed in while on is unchanged gets nothing unless force is set, for instance on a second
    // call with on 1.
    if (!self || (on == Get(self, mi_Body_Particles) && force == 0))
    {
        return;
    }
    Set(self, mi_Body_Particles, on);
    const auto step = [on](OBJ_GameObject* o)
    {
        if (on != 0)
        {
            AI_Mdf_TriggerType47Entry(o, kEntryParticles);
        }
        else
        {
            AI_Mdf_ResetType47(o, kEntryParticles);
        }
    };
    // The extra object is optional; without it the soul's pelvis and the cloth still get the step.
    if (OBJ_GameObject* o = ObjectOf(object))
    {
        step(o);
    }
    // This works on the soul's pelvis, whereas the other effects in this file use mo_Bone_Pelvis.
    OnBodyAndCloth(self, ObjectOf(Get(self, mo_Soul_Pelvis)), step);
}

void fn_Cloth_Attach(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* skirt = ObjectOf(Get(self, mo_Clothing_Skirt));
    // The skirt is the target given to every cloth piece, so without it no piece is enabled.
    if (!skirt)
    {
        return;
    }
    // With no first object the step reaches only the cloth: each piece has its update and its
    // modifier enabled and is then aimed at the skirt.
    OnBodyAndCloth(self, nullptr,
                   [skirt](OBJ_GameObject* cloth)
                   {
                       AI_Obj_SetUpdateDisabled(cloth, 0);
                       AI_Mdf_SetDisabled(cloth, kClothModifier, -1, 0);
                       AI_Mdf_SetType18Target(cloth, skirt);
                   });
    // A missing robe channel leaves the skirt without a father, but the pieces above already
    // follow it.
    if (OBJ_GameObject* robe = ObjectOf(Get(self, mo_Channel_Robe)))
    {
        AI_Obj_AttachToFather(skirt, robe);
    }
}

void fn_Cloth_TriggerFX(ObjRef actor, std::int32_t vanish)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // One entry is chosen for the whole figure, so the pelvis and all the pieces vanish or
    // reappear together.
    const std::int32_t entry = vanish != 0 ? kEntryVanish : kEntryReappear;
    OnBodyAndCloth(self, ObjectOf(Get(self, mo_Bone_Pelvis)),
                   [entry](OBJ_GameObject* o) { AI_Mdf_TriggerType47Entry(o, entry); });
}

void fn_Death_VisualStep(ObjRef actor, std::int32_t on)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OnBodyAndCloth(self, ObjectOf(Get(self, mo_Bone_Pelvis)),
                   [on](OBJ_GameObject* o)
                   {
                       // The two directions act on different modifiers: on sets an option of type
                       // 28, off resets an entry of type 47.
                       if (on != 0)
                       {
                           AI_Mdf_SetType28Option(o, 1, 3, 1);
                       }
                       else
                       {
                           AI_Mdf_ResetType47(o, kEntryDeathLook);
                       }
                   });
}

void fn_Particles_Emit(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // The position is read once, so the generators all emit at the same point even though each is
    // looked up separately.
    const MATH_Vector at = Get(self, mv_Hurt_Position);
    for (Var<ObjRef> v : {mo_FX_Particles1, mo_FX_Particles2, mo_FX_Particles3})
    {
        if (OBJ_GameObject* generator = ObjectOf(Get(self, v)))
        {
            // The three unit vectors are plain axes, so the particle is not turned with the
            // CrowMaster or with the hit.
            AI_PartGen_AddEntry(generator, at, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, nullptr);
        }
    }
}

void fn_Spawner_Notify(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef spawner = Get(self, mo_Spawner);
    if (spawner == kNoObject)
    {
        return;
    }
    // Health tells a departure from a death, so it must hold its final value before this is
    // called: 35 left removes the child, exactly 0 reports it killed.
    if (Get(self, mi_HP) != 0)
    {
        Enemies_Spawner::fn_Child_Remove(spawner, Get(self, mo_Now_Me));
    }
    else
    {
        Enemies_Spawner::fn_Msg_ChildActorKilled(spawner, Get(self, mo_Now_Me));
    }
}

void fn_Clothing_Release(ObjRef crowMaster, ObjRef skirt)
{
    Procedure frame(crowMaster, kModel);
    AI_Instance* self = frame.instance();
    // The skirt passed in must be the one this CrowMaster holds; a call about another skirt
    // changes nothing.
    if (!self || skirt == kNoObject || !Designates(Get(self, mo_Clothing_Skirt), skirt))
    {
        return;
    }
    // The cloth is reset while mo_Clothing_Skirt still names the skirt; the references are cleared
    // last.
    fn_Cloth_Reset(crowMaster);
    if (OBJ_GameObject* o = ObjectOf(Get(self, mo_Clothing_Skirt)))
    {
        AI_Obj_DetachFromFather(o);
    }
    // Both references are dropped even when the skirt object no longer exists, so no stale one
    // remains.
    Set(self, mo_Clothing_Skirt, kNoObject);
    Set(self, mo_Cloth_Root, kNoObject);
}

} // namespace scripts::CrowMaster
