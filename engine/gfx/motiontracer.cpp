/*
 * Draws a flat streak from a world point back to where it would be had it kept last frame's place
 * relative to the camera. Creation marks the stored view point as not taken, the first render only
 * records it, and later renders turn it back into world space, replace it and draw the quad
 * between the two. A render returns 0 once the time is up.
 */
#include "engine/gfx/motiontracer.h"

#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/kindrecord.h"
#include "engine/gfx/screensample.h"

#include <cstring>

namespace
{
// The first word of the stored view point before the first frame: a NaN pattern, compared as bits.
constexpr std::uint32_t kNotTaken = 0xFFFFFFFF;

bool Taken(const GFX_MotionTracer* tracer)
{
    std::uint32_t bits;
    // Compared as bits because a NaN never equals itself as a float.
    std::memcpy(&bits, &tracer->lastViewPoint.x, sizeof bits);
    return bits != kNotTaken;
}
} // namespace

void* GFX_CreateMotionTracer(OBJ_GameObject*)
{
    auto* tracer = GFX_NewKindRecord<GFX_MotionTracer>();
    tracer->timeLeft = 1.0f;
    tracer->width = 1.0f;
    tracer->colour = 0xFFFFFFFF;
    std::memcpy(&tracer->lastViewPoint.x, &kNotTaken, sizeof kNotTaken);
    return tracer;
}

int GFX_RenderMotionTracer(GFX_Effect*, void* data)
{
    auto* tracer = static_cast<GFX_MotionTracer*>(data);
    tracer->timeLeft -= TIM_Clock.frameTime;
    if (tracer->timeLeft < 0.0f)
    {
        return 0;
    }
    const MATH_Vector point{tracer->point[0], tracer->point[1], tracer->point[2]};
    if (!Taken(tracer))
    {
        tracer->lastViewPoint = GFX_WorldToView(point);
        return 1;
    }
    if (tracer->lastViewPoint.z < 0.0f)
    {
        return 0;
    }
    MATH_Vector q = tracer->lastViewPoint;
    if (DISP_CurrentContext)
    {
        MATH_TransformPoint(&q, &DISP_CurrentContext->camera.placement, &tracer->lastViewPoint);
    }
    // Replaced only after q has been worked out from the old value.
    tracer->lastViewPoint = GFX_WorldToView(point);
    const GFX_CameraAxes camera = GFX_GetCameraAxes();
    MATH_Vector d;
    MATH_Vec3Sub(&d, &point, &q);
    MATH_Vector e;
    MATH_Vec3Sub(&e, &point, &camera.position);
    MATH_Vector s;
    // The cross product is at right angles to both the motion and the line of sight, so the quad's
    // width faces the camera.
    MATH_Vec3Cross(&s, &d, &e);
    MATH_Vec3Normalize(&s);
    // No motion, or motion along the line of sight: no streak to draw this frame.
    if (MATH_Vec3LengthSq(&s) == 0.0f)
    {
        return 1;
    }
    MATH_Vec3ScaleInPlace(&s, tracer->width / 2.0f);
    MATH_Vector corners[4];
    MATH_Vec3Add(&corners[0], &point, &s);
    MATH_Vec3Add(&corners[1], &q, &s);
    MATH_Vec3Sub(&corners[2], &q, &s);
    MATH_Vec3Sub(&corners[3], &point, &s);
    GFX_DrawQuad(corners, tracer->colour, 0, GFX_DRAW_CLEAR);
    return 1;
}
