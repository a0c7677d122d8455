// The boss model's own visual, shared with its listed channels, and its head hung on the head bone.
#include "scripts/enemies/boss_fights/sivrena_body.h"

#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/boss_fights/sivrena_vars.h"
#include "scripts/enemies/common/common_body.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"

namespace scripts::Sivrena
{
namespace
{
constexpr float kHeadTilt = -0.314154f;

consteval common::BodyCopy MakeCopy()
{
    common::BodyCopy c = common::BodyCopyOf(kModelKey, kStatedRows);
    c.afterPelvis = fn_Setup_Head;
    return c;
}
constexpr common::BodyCopy kBody = MakeCopy();
} // namespace

void fn_Setup_Pelvis(ObjRef actor)
{
    common::Setup_Pelvis(kBody, actor);
}

void fn_Setup_Head(ObjRef actor)
{
    Procedure frame(actor, kModelKey);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* head = ObjectOf(Get(self, mo_Head));
    OBJ_GameObject* bone = ObjectOf(Get(self, mo_Head_Bone));
    if (!head || !bone)
    {
        Diag_Hook("Unable to Setup the Head of the actor");
        return;
    }
    AI_Obj_SetDeactivated(head, 0);
    AI_Obj_SetUpdateDisabled(head, 0);
    AI_Obj_AttachToFather(head, bone);
    // The placement is reset first, so that a second set-up tilts from the bone again, not further.
    AI_Obj_SetLocalPlacement(head, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    AI_Obj_DetachFromFather(head);
    AI_Obj_RotateLocalX(head, kHeadTilt);
    AI_Obj_AttachToFather(head, bone);
}

void fn_Visual_ShareChannels(ObjRef actor, ObjRef source, ObjRef visual)
{
    common::Visual_ShareChannels(kBody, actor, source, visual);
}

} // namespace scripts::Sivrena
