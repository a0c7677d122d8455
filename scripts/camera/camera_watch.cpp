/*
 * Keeps the camera's stored references from outliving the objects they name. One routine registers
 * a removal listener on an object; when the event comes, the other runs as the camera and clears
 * the references that still point at the leaving object.
 */
#include "scripts/camera/camera_watch.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/camera/camera_framing.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/description.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
namespace
{
void Forget(AI_Instance* self, Var<ObjRef> var, ObjRef leaving)
{
    // A variable that has since been given another object is left alone.
    if (Designates(Get(self, var), leaving))
    {
        Set(self, var, kNoObject);
    }
}
} // namespace

void fn_WatchRemoval(ObjRef camera, ObjRef object)
{
    OBJ_GameObject* me = ObjectOf(camera);
    OBJ_GameObject* watched = ObjectOf(object);
    if (me && watched && watched != me)
    {
        AI_Flow_SetEventListener(me, watched, kEventRemoval, camera::FunctionFor(camera::Key::ForgetRemoved));
    }
}

int bhv_forget_removed()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    const ObjRef leaving = RefOf(AI_EventObject);
    if (!self || leaving == kNoObject)
    {
        return kGoOn;
    }
    // The focus is handled apart from the list below because its active flag has to drop together
    // with the reference.
    if (Designates(Get(self, mo_Focus_Object), leaving))
    {
        Set(self, mo_Focus_Object, kNoObject);
        Set(self, mb_Focus_Active, 0);
    }
    for (const Var<ObjRef> var : {mo_Fight_EventObject, mo_Place_Subject, mo_CurrentAltZone, mo_LastChosenAltZone})
    {
        Forget(self, var, leaving);
    }
    // Slots are emptied in place without closing the gap, and the loop runs on after a match, so a
    // foe held twice is cleared twice.
    for (std::int32_t i = 0; i < kFramedFoes; ++i)
    {
        if (Designates(GetAt(self, mao_Fight_Foes, i), leaving))
        {
            SetAt(self, mao_Fight_Foes, i, kNoObject);
        }
    }
    return kGoOn;
}

} // namespace scripts::Camera
