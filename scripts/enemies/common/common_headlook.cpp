/*
 * Turns a head toward a target by easing a stored look direction and blending it with the
 * animation's forward direction. While looking is possible the weight climbs to 1 and the goal
 * follows the target within yaw and pitch limits; otherwise the weight falls and the goal returns
 * to forward. The state lives in the actor's variables between frames: it is loaded, advanced by
 * one step and stored back before the head's axes are touched.
 */
#include "scripts/enemies/common/common_headlook.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

#include <algorithm>
#include <cmath>

namespace scripts::common
{
namespace
{
bool Zero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

float Angle(const HeadLookFrame& f, const MATH_Vector& a, const MATH_Vector& b, const MATH_Vector& axis)
{
    return f.signedAngle ? f.signedAngle(a, b, axis) : AI_Vec_SignedAngle(&a, &b, &axis);
}

// The direction the head turns toward, within the limits from the body's axes.
MATH_Vector LookGoal(const HeadLookFrame& f)
{
    const MATH_Vector toward = COL_Sub(f.target, f.head);
    const MATH_Vector d = Unit(toward);
    // The horizontal heading toward the target at the body's own tilt.
    MATH_Vector e{d.x, d.y, 0.0f};
    // A target straight above or below leaves no horizontal part, and a zero vector must not be
    // normalized.
    if (e.x != 0.0f || e.y != 0.0f)
    {
        AI_Vec_NormalizeXY(&e);
    }
    if (f.keepsBodyTilt)
    {
        e.z = f.sight.z;
    }
    MATH_Vector axisZ = f.axisZ;
    const float yaw = Angle(f, f.sight, e, axisZ);
    // Each limit applies to its own side. A yaw of -1.5 with yawMin at -1.0 replaces the heading
    // by the body's sight turned by -1.0; a yaw of -0.5 is kept.
    if (yaw < 0.0f && yaw < f.yawMin)
    {
        AI_Vec_RotateAroundAxis(&f.sight, &axisZ, f.yawMin, &e);
    }
    else if (yaw > 0.0f && yaw > f.yawMax)
    {
        AI_Vec_RotateAroundAxis(&f.sight, &axisZ, f.yawMax, &e);
    }
    MATH_Vector axisX = f.axisX;
    // Pitch is measured from the heading already limited in yaw. pitchDown is given as a positive
    // size: at 0.5, an angle of -0.8 becomes -0.5.
    const float pitch = std::clamp(Angle(f, e, d, axisX), -f.pitchDown, f.pitchUp);
    MATH_Vector goal{};
    AI_Vec_RotateAroundAxis(&e, &axisX, pitch, &goal);
    return Unit(goal);
}
} // namespace

bool HeadLook_Update(HeadLook& look, const HeadLookFrame& f, MATH_Vector* forward, MATH_Vector* side)
{
    constexpr float kBlend = 10.0f;
    if (f.possible)
    {
        // An unset look starts from the forward direction, so that the easing has a direction to
        // start from.
        if (Zero(look.look))
        {
            look.look = f.forward;
        }
        look.goal = LookGoal(f);
        // At a dt of 0.02 the weight gains 0.2 a frame, so it is full after about five frames.
        look.weight = std::min(look.weight + kBlend * f.dt, 1.0f);
        look.action = f.action;
    }
    else
    {
        if (look.weight == 0.0f)
        {
            return false;
        }
        // The fade runs only while the action stays the same. A new action during the fade puts
        // the weight back to 1 and the fade starts over.
        if (f.action == look.action)
        {
            look.weight = std::max(look.weight - kBlend * f.dt, 0.0f);
        }
        else
        {
            look.action = f.action;
            look.weight = 1.0f;
        }
        look.goal = f.forward;
    }
    if (!f.hasHead)
    {
        return false;
    }
    MATH_Vector eased{};
    AI_Vec_Slerp(&look.look, &look.goal, 7.0f * f.dt, &eased);
    // Weight 0 gives the plain forward direction and 1 the eased look. The result is stored as the
    // start of the next frame's easing.
    AI_Vec_Slerp(&f.forward, &eased, look.weight, &look.look);
    *forward = {look.look.x, look.look.y, 0.0f};
    *side = COL_Cross(*forward, {0.0f, 0.0f, 1.0f});
    // A vertical look has no flat part, so its side is zero and no axes can be built from it.
    return !Zero(look.look) && !Zero(*side);
}

void HeadLook_Run(AI_Instance* self, const HeadLookVars& vars, HeadLookFrame frame, OBJ_GameObject* body,
                  OBJ_GameObject* head)
{
    AI_Obj_GetSight(body, &frame.sight);
    AI_Obj_GetWorldAxisX(body, &frame.axisX);
    AI_Obj_GetWorldAxisZ(body, &frame.axisZ);
    HeadLook look{Get(self, vars.look), Get(self, vars.goal), Get(self, vars.weight), Get(self, vars.action)};
    MATH_Vector forward{};
    MATH_Vector side{};
    const bool apply = HeadLook_Update(look, frame, &forward, &side);
    // Stored even when the head is not set, so that the weight goes on changing.
    Set(self, vars.look, look.look);
    Set(self, vars.goal, look.goal);
    Set(self, vars.weight, look.weight);
    Set(self, vars.action, look.action);
    if (!apply)
    {
        return;
    }
    // A look of (1, 0, 0) gives side (0, -1, 0), hence up (0, 1, 0) and sight (-1, 0, 0). The
    // first setter gets flat directions only; the look's tilt arrives with the sight set after it.
    const MATH_Vector up = COL_Mul(side, -1.0f);
    const MATH_Vector sight = COL_Mul(look.look, -1.0f);
    if (vars.raw)
    {
        AI_Obj_SetUpAndSightRaw(head, forward, up);
        AI_Obj_SetSightRaw(head, sight);
    }
    else
    {
        AI_Obj_SetUpAndSight(head, forward, up);
        AI_Obj_SetSight(head, sight);
    }
}

} // namespace scripts::common
