/*
 * Copies the camera object's position, sight and Z axis into its model variables without moving
 * it; the resume path then clears the zone change and the cut before it sets the mode's behaviour.
 */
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
void fn_RecordPlacement(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    // One scratch vector serves all three reads, so each Set must come before the next read
    // overwrites it.
    MATH_Vector v{};
    AI_Obj_GetPosition(frame.object(), &v);
    Set(self, mv_Position, v);
    AI_Obj_GetSight(frame.object(), &v);
    Set(self, mv_LastSight, v);
    AI_Obj_GetWorldAxisZ(frame.object(), &v);
    Set(self, mv_LastUp, v);
}

int bhv_mode_fixed()
{
    fn_RecordPlacement(RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_resume_mode()
{
    Procedure frame(AI_CurObject, &kModel);
    const ObjRef me = frame.self();
    fn_RecordPlacement(me);
    fn_ClearZoneChange(me);
    fn_ClearCut(me);
    fn_SetModeBehavior(me);
    return kGoOn;
}

} // namespace scripts::Camera
