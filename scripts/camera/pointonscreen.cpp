/*
 * Projects a point and tests its screen position against the margins.
 */
#include "scripts/camera/pointonscreen.h"

#include "engine/ai/natives/aiview.h"

namespace scripts::camera
{

void fnb_IsPointOnScreen(ObjRef /*object*/, std::int32_t* out, const MATH_Vector& point, float marginX, float marginY)
{
    // With marginX 0.1, x passes from 0.1 to 0.9, both ends included; a margin above 0.5 lets
    // nothing pass.
    const MATH_Vector screen = AI_View_ProjectPoint(0, point);
    *out = (screen.x >= marginX && screen.x <= 1.0f - marginX && screen.y >= marginY && screen.y <= 1.0f - marginY) ? 1
                                                                                                                    : 0;
}

} // namespace scripts::camera
