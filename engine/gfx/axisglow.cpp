/*
 * Draws a glow as a single quad whose shape follows the angle between its axis and the line of
 * sight. Creation copies the position and axis from the owner's matrix, and each render call
 * rebuilds the four corners from the current camera position. Rendering returns 1 on every path,
 * including those that draw nothing.
 */
#include "engine/gfx/axisglow.h"

#include "engine/base/vec3.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/kindrecord.h"
#include "engine/world/gameobject.h"

#include <cstring>

void* GFX_CreateAxisGlow(OBJ_GameObject* owner)
{
    if (!owner || !owner->matrices)
    {
        return nullptr;
    }
    auto* glow = GFX_NewKindRecord<GFX_AxisGlow>();
    const MATH_Matrix& m = owner->matrices[0];
    glow->position = {m.m[3][0], m.m[3][1], m.m[3][2]};
    glow->axis = {-m.m[1][0], -m.m[1][1], -m.m[1][2]};
    glow->width = 1.0f;
    glow->stretchLimit = 0.8f;
    glow->colour = 0xFFFFFFFF;
    return glow;
}

int GFX_RenderAxisGlow(GFX_Effect* effect, void* data)
{
    const auto* glow = static_cast<const GFX_AxisGlow*>(data);
    if (effect && effect->owner && effect->owner->fadeLevel == 0)
    {
        return 1;
    }
    const GFX_CameraAxes camera = GFX_GetCameraAxes();
    const MATH_Vector& a = glow->axis;
    MATH_Vector v;
    MATH_Vec3Sub(&v, &glow->position, &camera.position);
    MATH_Vec3Normalize(&v);
    MATH_Vector s;
    MATH_Vec3Cross(&s, &a, &v);
    MATH_Vec3Normalize(&s);
    // An axis along the line of sight has no side to spread across: nothing this frame.
    if (MATH_Vec3LengthSq(&s) == 0.0f)
    {
        return 1;
    }
    MATH_Vec3ScaleInPlace(&s, glow->width);
    MATH_Vector t;
    // s already has the glow's width as its length, so with a unit axis t gets the same length.
    MATH_Vec3Cross(&t, &a, &s);
    // For a unit axis the sum runs from 0, with the axis pointing back at the camera, to 2, with
    // it pointing away. At the default limit of 0.8 a right-angle view is already capped: min(1,
    // 0.8).
    const float g = MATH_FMin(1.0f + MATH_Vec3Dot(&v, &a), glow->stretchLimit);
    MATH_Vector c;
    MATH_Vec3AddScaled(&c, &glow->position, &a, g * glow->backOffset);
    MATH_Vector u;
    MATH_Vec3Scale(&u, &a, g * glow->width);
    MATH_Vector back;
    MATH_Vec3Scale(&back, &a, g * glow->backOffset);
    MATH_Vector t1;
    MATH_Vector t2;
    // The stretch u goes to whichever of t and -t points away from the camera. The other corner
    // subtracts back, which cancels the shift already in c and leaves it exactly t's length from
    // the position.
    if (MATH_Vec3Dot(&t, &v) > 0.0f)
    {
        MATH_Vec3Add(&t1, &t, &u);
        MATH_Vector negT;
        MATH_Vec3Neg(&negT, &t);
        MATH_Vec3Sub(&t2, &negT, &back);
    }
    else
    {
        MATH_Vec3Sub(&t1, &t, &back);
        MATH_Vec3Neg(&t2, &t);
        MATH_Vec3AddTo(&t2, &u);
    }
    MATH_Vector corners[4];
    MATH_Vec3Add(&corners[0], &c, &s);
    MATH_Vec3Add(&corners[1], &c, &t1);
    MATH_Vec3Sub(&corners[2], &c, &s);
    MATH_Vec3Add(&corners[3], &c, &t2);
    GFX_DrawQuad(corners, glow->colour, 0, GFX_DRAW_CLEAR);
    return 1;
}
