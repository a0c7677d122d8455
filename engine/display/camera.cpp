/*
 * Sets up cameras and converts points between screen, camera and world space. The placement is the
 * source: DISP_Camera_SetFromMatrix writes it, and DISP_Camera_ComputeViewMatrix must run
 * afterwards to bring the world-to-view matrix into line. DISP_Camera_ComputeProjection turns the
 * field of view or orthographic size into focal lengths and a centre in pixels, which the
 * conversions in both directions rely on. The view fractions it reads and the current matrix that
 * DISP_Camera_ProjectPoints goes through are not set here, so the caller has to supply them first.
 * The box distances at the end use only the placement.
 */
#include "engine/display/camera.h"

#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/collision/colset.h"
#include "engine/collision/intersect.h"
#include "engine/collision/volume.h"
#include "engine/world/gameobject.h"

#include <cfloat>
#include <cmath>
#include <cstring>

DISP_Camera DISP_ScreenCamera{};

namespace
{
// Height over width, for aspect indices 1 to 7.
constexpr float kAspectTable[8] = {0.0f, 1.0f, 0.75f, 0.5625f, 0.875f, 0.81f, 0.7f, 0.66667f};

bool IsPerspective(const DISP_Camera* camera)
{
    return camera->flags & DISP_CAMERA_PERSPECTIVE;
}
} // namespace

void DISP_InitScreenCamera()
{
    DISP_ScreenCamera = {};
    // The perspective bit 0x1 stays clear, so the conversions take the branch that does not scale
    // x and y by the depth.
    DISP_ScreenCamera.flags = 2;
    DISP_ScreenCamera.nearDistance = 1.0f;
    DISP_ScreenCamera.aspectMultiplier = 1.0f;
    DISP_ScreenCamera.orthoSize = 80.0f;
}

void DISP_Camera_Init(DISP_Camera* camera)
{
    MATH_Matrix& placement = camera->placement;
    placement.flags &= ~(MATH_MF_ROTATION | MATH_MF_SCALE);
    MATH_MatrixSetIdentity(&placement);
    // The rows are the camera's axes in world space: x to the right, y down and forward along
    // world +y. The camera stands 20 units back and 2 up from the origin.
    const MATH_Vector row0{1.0f, 0.0f, 0.0f};
    const MATH_Vector row1{0.0f, 0.0f, -1.0f};
    const MATH_Vector row2{0.0f, 1.0f, 0.0f};
    const MATH_Vector translation{0.0f, -20.0f, 2.0f};
    for (int column = 0; column < 3; ++column)
    {
        placement.m[0][column] = (&row0.x)[column];
        placement.m[1][column] = (&row1.x)[column];
        placement.m[2][column] = (&row2.x)[column];
    }
    MATH_SetTranslation(&placement, &translation);
    placement.flags |= MATH_MF_ROTATION | MATH_MF_TRANSLATION;
    MATH_MatrixSetIdentity(&camera->worldToView);
    MATH_MatrixSetIdentity(&camera->spare);
    camera->flags = DISP_CAMERA_PERSPECTIVE;
    camera->nearDistance = 1.0f;
    camera->farDistance = 500000.0f;
    camera->fieldOfView = 1.5707964f;
    camera->aspectMultiplier = 1.0f;
    camera->orthoSize = 10.0f;
    camera->orthoScale = 1.0f;
    // The angle is half the default field of view, so both focal lengths are about 1. They know no
    // screen size until DISP_Camera_ComputeProjection replaces them with pixel values.
    camera->focalX = camera->focalY = static_cast<float>(1.0 / std::tan(0.7853982f));
    DISP_Camera_ComputeSidePlanes(camera);
}

void DISP_Camera_ComputeProjection(const DISP_ProjectionBlock* projection, DISP_Camera* camera, std::int32_t width,
                                   std::int32_t height)
{
    float aspect = 1.0f;
    if (IsPerspective(camera))
    {
        const std::int32_t index = projection->aspectIndex;
        // An index outside 1 to 7 takes the custom aspect, so the 0 in the table's first entry is
        // never read; it would make k zero, and k is a divisor below.
        aspect = index >= 1 && index <= 7 ? kAspectTable[index] : projection->customAspect;
    }
    const float k = projection->pixelAspect * camera->aspectMultiplier * aspect;
    const std::uint32_t fit = projection->fitFlags;
    const bool shrink = fit & DISP_FIT_SHRINK;
    const bool grow = fit & DISP_FIT_GROW;
    std::int32_t viewWidth;
    std::int32_t viewHeight;
    if (fit & DISP_FIT_FROM_HEIGHT)
    {
        viewHeight = height;
        viewWidth = static_cast<std::int32_t>(static_cast<float>(height) / k);
        // Shrink wins when both flags are set. With k = 0.5625 on a 640 x 480 screen, the height
        // from the width is 360; grow alone finds it below 480 and takes 480 with a width of 853,
        // while shrink keeps 640 x 360.
        if ((shrink && viewWidth > width) || (!shrink && grow && viewWidth < width))
        {
            viewWidth = width;
            viewHeight = static_cast<std::int32_t>(static_cast<float>(width) * k);
        }
    }
    else
    {
        viewWidth = width;
        viewHeight = static_cast<std::int32_t>(static_cast<float>(width) * k);
        if ((shrink && viewHeight > height) || (!shrink && grow && viewHeight < height))
        {
            viewHeight = height;
            viewWidth = static_cast<std::int32_t>(static_cast<float>(height) / k);
        }
    }
    // Halving as an integer and doubling again below makes the view's size even: a width of 853
    // gives a half of 426 and a view of 852.
    const std::int32_t halfWidth =
        static_cast<std::int32_t>(static_cast<float>(viewWidth) * camera->viewWidthFraction) / 2;
    const std::int32_t halfHeight =
        static_cast<std::int32_t>(static_cast<float>(viewHeight) * camera->viewHeightFraction) / 2;
    if (shrink || grow)
    {
        camera->viewWidth = static_cast<float>(2 * halfWidth);
        camera->viewHeight = static_cast<float>(2 * halfHeight);
    }
    else
    {
        camera->viewWidth = static_cast<float>(width);
        camera->viewHeight = static_cast<float>(height);
    }
    // In perspective the tangent of the half angle puts the edge of the field of view at the edge
    // of the view; in orthographic mode the scaled size is the number of units from the centre to
    // that edge.
    const float divisor =
        IsPerspective(camera) ? std::tan(camera->fieldOfView / 2.0f) : camera->orthoScale * camera->orthoSize;
    // The field of view spans the height here and the width in the other branch; the aspect evens
    // out the other axis. For a 640 x 480 view with aspect 0.75 and 90 degrees, this branch gives
    // 320 * 0.75 = 240 and 240, the other 320 and 240 / 0.75 = 320.
    if (fit & DISP_FIT_FROM_HEIGHT)
    {
        camera->focalX = static_cast<float>(halfWidth) * aspect / divisor;
        camera->focalY = static_cast<float>(halfHeight) / divisor;
    }
    else
    {
        camera->focalX = static_cast<float>(halfWidth) / divisor;
        camera->focalY = static_cast<float>(halfHeight) / (divisor * aspect);
    }
    camera->centreX = static_cast<float>(width / 2);
    camera->centreY = static_cast<float>(height / 2);
}

// Builds the normals of the four sides in camera space, pointing inward. At 90 degrees c equals s,
// so {-c, 0, s} keeps the points with x <= z. Both pairs use the same half angle, whatever the
// aspect. Call it again after the field of view or the perspective flag changes, since nothing
// else here refreshes the planes.
void DISP_Camera_ComputeSidePlanes(DISP_Camera* camera)
{
    float c = 1.0f;
    float s = 0.0f;
    if (IsPerspective(camera))
    {
        const float half = camera->fieldOfView / 2.0f;
        c = MATH_FastCos(half);
        s = MATH_FastSin(half);
    }
    camera->sidePlanes[0] = {0.0f, c, s};
    camera->sidePlanes[1] = {0.0f, -c, s};
    camera->sidePlanes[2] = {-c, 0.0f, s};
    camera->sidePlanes[3] = {c, 0.0f, s};
}

// Takes the camera's axes from the object's rows: x is the negated row 0, y the negated row 2,
// forward the negated row 1. An identity matrix thus gives a camera looking along -y with its y
// axis down. Swapping two rows and negating all three keeps the handedness.
void DISP_Camera_SetFromMatrix(DISP_Camera* camera, const MATH_Matrix* world)
{
    MATH_Matrix& placement = camera->placement;
    MATH_MatrixCopyRotationOnly(&placement, world);
    const MATH_Vector translation{world->m[3][0], world->m[3][1], world->m[3][2]};
    MATH_SetTranslation(&placement, &translation);
    const MATH_Vector r0{world->m[0][0], world->m[0][1], world->m[0][2]};
    const MATH_Vector r1{world->m[1][0], world->m[1][1], world->m[1][2]};
    const MATH_Vector r2{world->m[2][0], world->m[2][1], world->m[2][2]};
    MATH_Vec3Neg(reinterpret_cast<MATH_Vector*>(placement.m[0]), &r0);
    MATH_Vec3Neg(reinterpret_cast<MATH_Vector*>(placement.m[1]), &r2);
    MATH_Vec3Neg(reinterpret_cast<MATH_Vector*>(placement.m[2]), &r1);
}

// Inverts the placement by transposing its rotation, which holds only while its rows are
// perpendicular and of unit length; a scaled placement would give a wrong view. The translation is
// the negated position seen along the camera's axes: for the default placement at (0, -20, 2) it
// is (0, 2, 20), the world origin 20 ahead and 2 below.
void DISP_Camera_ComputeViewMatrix(DISP_Camera* camera)
{
    const MATH_Matrix& placement = camera->placement;
    MATH_Matrix& view = camera->worldToView;
    for (int row = 0; row < 3; ++row)
    {
        view.m[row][3] = 0.0f;
        for (int column = 0; column < 3; ++column)
        {
            view.m[row][column] = placement.m[column][row];
        }
    }
    view.flags = MATH_MF_ROTATION | MATH_MF_TRANSLATION;
    const MATH_Vector negated{-placement.m[3][0], -placement.m[3][1], -placement.m[3][2]};
    MATH_Vector translation;
    MATH_TransformVector(&translation, &view, &negated);
    view.m[3][0] = translation.x;
    view.m[3][1] = translation.y;
    view.m[3][2] = translation.z;
    view.m[3][3] = 1.0f;
}

void DISP_Camera_ScreenToWorld(const DISP_Camera* camera, MATH_Vector* out, const MATH_Vector* screen)
{
    MATH_Vector local;
    if (IsPerspective(camera))
    {
        // Multiplying by the depth undoes the perspective division: with centre and focal length
        // 320, pixel 480 at depth 10 gives 160 * 10 / 320 = 5. Here y grows downward, as the
        // placement's y axis does.
        local.x = (screen->x - camera->centreX) * screen->z / camera->focalX;
        local.y = (screen->y - camera->centreY) * screen->z / camera->focalY;
    }
    else
    {
        local.x = (screen->x - camera->centreX) / camera->focalX;
        local.y = (screen->y - camera->centreY) / camera->focalY;
    }
    local.z = screen->z;
    MATH_TransformPoint(out, &camera->placement, &local);
}

namespace
{
void ScreenToCameraFrom(const DISP_Camera* camera, MATH_Vector* out, const MATH_Vector* screen, float originX,
                        float originY)
{
    if (IsPerspective(camera))
    {
        out->x = (screen->x + originX - camera->centreX) * screen->z / camera->focalX;
        // The sign is the reverse of DISP_Camera_ScreenToWorld, so y comes out positive above the
        // centre: row 120 with centre 240, focal length 320 and depth 8 gives 3.
        out->y = (camera->centreY - (originY + screen->y)) * screen->z / camera->focalY;
    }
    else
    {
        out->x = (screen->x - camera->centreX) / camera->focalX;
        out->y = (camera->centreY - screen->y) / camera->focalY;
    }
    out->z = screen->z;
}
} // namespace

void DISP_Camera_ScreenToCamera(const DISP_Camera* camera, MATH_Vector* out, const MATH_Vector* screen)
{
    ScreenToCameraFrom(camera, out, screen, 0.0f, 0.0f);
}

void DISP_Camera_ViewToCamera(const DISP_Camera* camera, MATH_Vector* out, const MATH_Vector* screen)
{
    ScreenToCameraFrom(camera, out, screen, static_cast<float>(camera->originX), static_cast<float>(camera->originY));
}

MATH_Vector* DISP_Camera_ProjectCameraPoints(MATH_Vector* out, const MATH_Vector* in, std::int32_t count,
                                             const DISP_Camera* camera)
{
    const bool perspective = IsPerspective(camera);
    for (std::int32_t i = 0; i < count; ++i, ++out)
    {
        const MATH_Vector& p = in[i];
        // The reciprocal is kept in a local before z is overwritten, so out may be the same array
        // as in.
        const float r = MATH_FastReciprocal(p.z);
        out->z = r;
        out->x = camera->focalX * p.x * (perspective ? r : 1.0f) + camera->centreX;
        out->y = camera->centreY - (perspective ? r : 1.0f) * (camera->focalY * p.y);
    }
    return out;
}

MATH_Vector DISP_Camera_ProjectPointInRows(const DISP_Camera* camera, const MATH_Vector& point)
{
    MATH_Vector out;
    DISP_Camera_ProjectPoints(&out, &point, 1, camera);
    // The mark must skip the mirroring, which would flip its sign and hide it from a caller
    // comparing with DISP_BEHIND_CAMERA. Other rows mirror about the centre: with centre 240, 200
    // becomes 280.
    if (out.y != DISP_BEHIND_CAMERA)
    {
        out.y = 2.0f * camera->centreY - out.y;
    }
    return out;
}

void DISP_Camera_ProjectPoints(MATH_Vector* out, const MATH_Vector* in, std::int32_t count, const DISP_Camera* camera)
{
    for (std::int32_t i = 0; i < count; ++i)
    {
        MATH_Vector p;
        MATH_TransformPoint(&p, camera->currentMatrix, &in[i]);
        // Only perspective needs this test, since it divides by the depth. A marked point keeps a
        // depth of 0 or less in z, where the others get a reciprocal.
        if (IsPerspective(camera) && p.z <= 0.0f)
        {
            out[i] = {DISP_BEHIND_CAMERA, DISP_BEHIND_CAMERA, p.z};
            continue;
        }
        DISP_Camera_ProjectCameraPoints(&out[i], &p, 1, camera);
    }
}

namespace
{
constexpr float kFarProbe = 1000.0f;

MATH_Vector RowOf(const MATH_Matrix& m, int row)
{
    return {m.m[row][0], m.m[row][1], m.m[row][2]};
}

// Where the ray from start along direction enters the object's world box; false when it misses.
bool EntersWorldBox(const OBJ_GameObject* object, const MATH_Vector& start, const MATH_Vector& direction,
                    MATH_Vector* hit)
{
    if (!object->volume)
    {
        return false;
    }
    // The conversion to a box works on a local copy, so the object's own volume keeps its kind.
    OBJ_BoundingVolume box{};
    std::memcpy(&box, object->volume, OBJ_SMALL_VOLUME_SIZE);
    COL_ConvertVolume(&box, COL_VOLUME_BOX);
    // Only the position is added; the box stays in world axes however the object is turned.
    const MATH_Vector at = RowOf(object->matrices[0], 3);
    COL_AxisBox world;
    MATH_Vec3Add(&world.min, &box.min, &at);
    MATH_Vec3Add(&world.max, &box.max, &at);
    return COL_RayHitsBox(&start, &direction, &world, hit, FLT_MAX, nullptr) != 0;
}
} // namespace

float DISP_Camera_BoxEntryDepth(const DISP_Camera* camera, const OBJ_GameObject* object)
{
    const MATH_Vector eye = RowOf(camera->placement, 3);
    const MATH_Vector at = RowOf(object->matrices[0], 3);
    MATH_Vector direction;
    MATH_Vec3Sub(&direction, &at, &eye);
    MATH_Vector hit;
    if (!EntersWorldBox(object, eye, direction, &hit))
    {
        return 0.0f;
    }
    const MATH_Vector forward = RowOf(camera->placement, 2);
    MATH_Vector offset;
    MATH_Vec3Sub(&offset, &hit, &eye);
    // The depth is the part of the offset along forward, not the ray's length: an offset of 3
    // sideways and 4 ahead gives 4, not 5.
    return MATH_Vec3Dot(&offset, &forward);
}

float DISP_Camera_BoxFarDistance(const DISP_Camera* camera, const OBJ_GameObject* object)
{
    const MATH_Vector eye = RowOf(camera->placement, 3);
    const MATH_Vector forward = RowOf(camera->placement, 2);
    MATH_Vector start;
    // Starting beyond the box and looking back makes the entry point its far side: a box from 10
    // to 14 units ahead is entered at 14.
    MATH_Vec3AddScaled(&start, &eye, &forward, kFarProbe);
    MATH_Vector back;
    MATH_Vec3Sub(&back, &eye, &start);
    MATH_Vector hit;
    return EntersWorldBox(object, start, back, &hit) ? MATH_Vec3Distance(&eye, &hit) : 0.0f;
}
