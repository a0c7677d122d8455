#include "scripts/camera/camera_fixed.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
namespace
{
void RecordPlacement(AI_Instance* self, OBJ_GameObject* camera)
{
    MATH_Vector v{};
    AI_Obj_GetPosition(camera, &v);
    Set(self, mv_Position, v);
    AI_Obj_GetSight(camera, &v);
    Set(self, mv_LastSight, v);
    AI_Obj_GetWorldAxisZ(camera, &v);
    Set(self, mv_LastUp, v);
}
} // namespace

int bhv_mode_fixed()
{
    Procedure frame(AI_CurObject, &kModel);
    RecordPlacement(frame.instance(), frame.object());
    return kGoOn;
}

int bhv_resume_mode()
{
    Procedure frame(AI_CurObject, &kModel);
    const ObjRef me = frame.self();
    RecordPlacement(frame.instance(), frame.object());
    fn_ClearZoneChange(me);
    fn_ClearCut(me);
    fn_SetModeBehavior(me);
    return kGoOn;
}

} // namespace scripts::Camera
