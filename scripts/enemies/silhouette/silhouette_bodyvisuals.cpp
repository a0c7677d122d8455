// The Silhouette's visual procedures: the body's graphic elements, its update, its particle and sound
// entries and the weapons it carries shown or hidden with it.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/procedure.h"

namespace scripts::Silhouette
{
namespace
{
constexpr std::int32_t kGraphicObjects = 6;
}

// Only a value of exactly 1 shows the elements; any other hides them. For each of the six, level 0
// alone is switched.
void fn_Visual_ShowElements(ObjRef actor, ObjRef object, std::int32_t show)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* o = ObjectOf(object);
    if (!o)
    {
        return;
    }
    for (std::int32_t n = 0; n < kGraphicObjects; ++n)
    {
        AI_Vis_SetLevelEnabled(o, n, 0, show == 1 ? 1 : 0);
    }
}

void fn_Visual_ShowBodyElements(ObjRef actor, ObjRef object)
{
    fn_Visual_ShowElements(actor, object, 1);
}

// Changes both objects or neither: if one of them is gone, the other keeps its present setting.
// The engine call takes a disabled flag, hence the inversion of on.
void fn_Body_SetUpdate(ObjRef actor, std::int32_t on)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* channel99 = ObjectOf(Get(self, mo_Channel99));
    OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis));
    if (!channel99 || !pelvis)
    {
        return;
    }
    AI_Obj_SetUpdateDisabled(channel99, on == 0 ? 1 : 0);
    AI_Obj_SetUpdateDisabled(pelvis, on == 0 ? 1 : 0);
}

void fn_Body_Particles99(ObjRef actor, std::int32_t on)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* pelvis = ObjectOf(Get(frame.instance(), mo_Bone_Pelvis));
    if (!pelvis)
    {
        return;
    }
    if (on == 1)
    {
        AI_Mdf_TriggerType47Entry(pelvis, 99);
    }
    else
    {
        AI_Mdf_ResetType47(pelvis, 99);
    }
}

// Wakes the actor and its double and switches the shape modifiers and entry 99 on. It does not
// restart the updates of mo_Channel99 and the pelvis that fn_Body_ParticlesOff stops;
// fn_Body_SetUpdate with 1 does that.
void fn_Body_ParticlesOn(ObjRef actor, std::int32_t hideWeapons)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis));
    if (hideWeapons == 1 && pelvis)
    {
        AI_Mdf_TriggerType47Entry(pelvis, 40);
    }
    AI_Obj_SetUpdateDisabled(frame.object(), 0);
    // Both slots are written in either case, so a call without hiding also undoes an earlier call
    // that stopped the weapons' updates.
    for (std::int32_t slot = 0; slot < 2; ++slot)
    {
        AI_Obj_SetUpdateDisabled(ObjectOf(GetAt(self, mao_Attachment, slot)), hideWeapons == 1 ? 1 : 0);
    }
    if (Get(self, mo_Channel30) != kNoObject)
    {
        fn_Shape_Mdf46_Toggle(actor, Get(self, mo_Channel30), 1, 1);
    }
    fn_Body_Particles99(actor, 1);
    AI_Obj_SetUpdateDisabled(ObjectOf(Get(self, mo_Duplicate)), 0);
}

// Takes back what fn_Body_ParticlesOn started on the body, but leaves the weapons and the updates
// of the actor and its double as they are.
void fn_Body_ParticlesOff(ObjRef actor, std::int32_t finalBursts)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (Get(self, mo_FX_Impact) != kNoObject)
    {
        Enemies_FXCarrier::fn_Detach(Get(self, mo_FX_Impact));
    }
    // The double's body and the actor's own get the same treatment, and one that does not exist is
    // passed over.
    for (const Var<ObjRef> body : {mo_DuplicateBody, mo_Bone_Pelvis})
    {
        OBJ_GameObject* o = ObjectOf(Get(self, body));
        if (!o)
        {
            continue;
        }
        AI_Mdf_ResetType47(o, 75);
        // Entry 75 is reset in any case; 50 and 100 only on request, so otherwise they are left as
        // they are.
        if (finalBursts == 1)
        {
            AI_Mdf_ResetType47(o, 50);
            AI_Mdf_ResetType47(o, 100);
        }
    }
    if (Get(self, mo_Duplicate) != kNoObject)
    {
        fn_Shape_Mdf46_Toggle(actor, Get(self, mo_DuplicateChannel30), 0, 0);
    }
    fn_Shape_Mdf46_Toggle(actor, Get(self, mo_Channel30), 0, 0);
    fn_Body_SetUpdate(actor, 0);
    fn_Body_Particles99(actor, 0);
}

} // namespace scripts::Silhouette
