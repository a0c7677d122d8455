/*
 * Culls objects, boxes and spheres against one shared frustum, held as plane normals through the
 * camera position plus a single offset. COL_Frustum_SetFromCamera fills that record and must run
 * again after the camera changes; saving and restoring swap it whole around a temporary view. The
 * object tests send round volumes to the sphere test and boxes to a world or camera-relative box
 * test. A box is outside as soon as its farthest corner along a plane's normal is still behind
 * that plane. COL_Frustum_TestBoxInCamera works from the camera passed in instead.
 */
#include "engine/collision/frustum.h"

#include "engine/base/matrix.h"
#include "engine/collision/colvec.h"
#include "engine/collision/volume.h"
#include "engine/display/camera.h"
#include "engine/display/visual.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"

namespace
{
// Until a camera is set, the zero normals give distance 0 against offset 0, which is not below it,
// so nothing is culled.
COL_Frustum g_frustum{};

// Zero counts as not positive, as in Pick; either corner serves on such an axis because its
// product is zero.
void Signs(const MATH_Vector& v, std::uint8_t signs[3])
{
    signs[0] = v.x > 0.0f;
    signs[1] = v.y > 0.0f;
    signs[2] = v.z > 0.0f;
}

// Per component, the second corner where the normal's component is positive (the far corner), else the
// first; near picks the other way.
MATH_Vector Pick(const MATH_Vector& n, const MATH_Vector& first, const MATH_Vector& second, bool far)
{
    // With n = (0.6, -0.8, 0) and the box (0,0,0)..(2,2,2), far is (2,0,0) at distance 1.2 and
    // near is (0,2,2) at -1.6, so a plane through the origin cuts the box.
    return {(n.x > 0.0f) == far ? second.x : first.x, (n.y > 0.0f) == far ? second.y : first.y,
            (n.z > 0.0f) == far ? second.z : first.z};
}

// The animation record takes precedence over the visual one; null means there is nowhere to store
// the bits, which COL_Frustum_TestBox accepts.
std::uint8_t* VisibilityByte(OBJ_GameObject* object)
{
    if ((object->identityFlags & OBJ_ID_ANIMATED) && object->base && object->base->animation)
    {
        return &object->base->animation->visibility;
    }
    if ((object->identityFlags & OBJ_ID_VISUAL) && object->base && object->base->visual)
    {
        return &object->base->visual->visibility;
    }
    return nullptr;
}

// A round volume keeps its local centre in min and its radius in max.x; the radius is passed on
// unscaled.
int TestRound(const OBJ_GameObject* object)
{
    const OBJ_BoundingVolume& v = *object->volume;
    MATH_Vector centre;
    MATH_TransformPointNoScale(&centre, &object->matrices[0], &v.min);
    return COL_Frustum_TestSphere(&centre, v.max.x);
}

MATH_Vector Translation(const OBJ_GameObject* object)
{
    return {object->matrices[0].m[3][0], object->matrices[0].m[3][1], object->matrices[0].m[3][2]};
}
} // namespace

void COL_Frustum_SetFromCamera(const DISP_Camera* camera)
{
    for (int i = 0; i < 4; ++i)
    {
        MATH_TransformVector(&g_frustum.sides[i], &camera->placement, &camera->sidePlanes[i]);
        // The signs must be refreshed together with the normals, since COL_Frustum_TestRelativeBox
        // chooses its corners from them alone.
        Signs(g_frustum.sides[i], g_frustum.sideSigns[i]);
    }
    g_frustum.position = {camera->placement.m[3][0], camera->placement.m[3][1], camera->placement.m[3][2]};
    g_frustum.axis = {camera->placement.m[2][0], camera->placement.m[2][1], camera->placement.m[2][2]};
    Signs(g_frustum.axis, g_frustum.axisSigns);
    // A size of 10 and a scale of 2 give -20: a box is then culled only when its far corner lies
    // more than 20 behind a plane through the camera position.
    g_frustum.offset = (camera->flags & DISP_CAMERA_PERSPECTIVE) ? 0.0f : -(camera->orthoSize * camera->orthoScale);
}

void COL_Frustum_Save(COL_Frustum* record)
{
    *record = g_frustum;
}

void COL_Frustum_Restore(const COL_Frustum* record)
{
    g_frustum = *record;
}

int COL_Frustum_TestBox(const MATH_Vector* first, const MATH_Vector* second, std::uint8_t* visibility)
{
    // Bits set before a later plane culls the box stay in the byte, so a result of 1 can come with
    // a nonzero byte.
    if (visibility)
    {
        *visibility = 0;
    }
    const MATH_Vector* planes[5] = {&g_frustum.axis, &g_frustum.sides[0], &g_frustum.sides[1], &g_frustum.sides[2],
                                    &g_frustum.sides[3]};
    for (int p = 0; p < 5; ++p)
    {
        const MATH_Vector& n = *planes[p];
        const MATH_Vector far = Pick(n, *first, *second, true);
        if (COL_Dot(n, COL_Sub(far, g_frustum.position)) < g_frustum.offset)
        {
            return 1;
        }
        const std::uint8_t bit = p == 0 ? 0x1 : 0x2;
        // One cut side plane settles bit 0x2, so the near corner is not computed for the remaining
        // sides.
        if (visibility && !(*visibility & bit))
        {
            const MATH_Vector near = Pick(n, *first, *second, false);
            if (COL_Dot(n, COL_Sub(near, g_frustum.position)) < g_frustum.offset)
            {
                *visibility |= bit;
            }
        }
    }
    return 0;
}

int COL_Frustum_TestRelativeBox(const MATH_Vector* first, const MATH_Vector* second)
{
    const std::uint8_t* signs[5] = {g_frustum.axisSigns, g_frustum.sideSigns[0], g_frustum.sideSigns[1],
                                    g_frustum.sideSigns[2], g_frustum.sideSigns[3]};
    const MATH_Vector* planes[5] = {&g_frustum.axis, &g_frustum.sides[0], &g_frustum.sides[1], &g_frustum.sides[2],
                                    &g_frustum.sides[3]};
    for (int p = 0; p < 5; ++p)
    {
        const MATH_Vector far{signs[p][0] ? second->x : first->x, signs[p][1] ? second->y : first->y,
                              signs[p][2] ? second->z : first->z};
        if (COL_Dot(*planes[p], far) < g_frustum.offset)
        {
            return 1;
        }
    }
    return 0;
}

int COL_Frustum_TestSphere(const MATH_Vector* centre, float radius)
{
    for (const MATH_Vector& n : g_frustum.sides)
    {
        // This is the far corner of the cube around the sphere, so the test errs toward keeping:
        // for n = (0.6, 0.8, 0) and radius 1 the reach is 1.4, not 1.
        const MATH_Vector point{centre->x + (n.x > 0.0f ? radius : -radius),
                                centre->y + (n.y > 0.0f ? radius : -radius),
                                centre->z + (n.z > 0.0f ? radius : -radius)};
        if (COL_Dot(n, COL_Sub(point, g_frustum.position)) < 0.0f)
        {
            return 1;
        }
    }
    return 0;
}

int COL_Frustum_TestObject(OBJ_GameObject* object)
{
    // Leaves before the visibility byte is touched, so it keeps its previous value; round volumes
    // do not write it either.
    if (!object->volume || COL_IsVolumeEmpty(object))
    {
        return 0;
    }
    if (COL_GetVolumeKind(object->volume) != COL_VOLUME_BOX)
    {
        return TestRound(object);
    }
    // Only the translation is added, so the volume's corners must already follow the world axes.
    const MATH_Vector t = Translation(object);
    const MATH_Vector first = COL_Add(object->volume->min, t);
    const MATH_Vector second = COL_Add(object->volume->max, t);
    return COL_Frustum_TestBox(&first, &second, VisibilityByte(object));
}

int COL_Frustum_TestObjectBounds(const OBJ_GameObject* object)
{
    if (!object->volume)
    {
        return 0;
    }
    if (COL_GetVolumeKind(object->volume) != COL_VOLUME_BOX)
    {
        return TestRound(object);
    }
    const MATH_Vector shift = COL_Sub(Translation(object), g_frustum.position);
    const MATH_Vector first = COL_Add(object->volume->min, shift);
    const MATH_Vector second = COL_Add(object->volume->max, shift);
    return COL_Frustum_TestRelativeBox(&first, &second);
}

int COL_Frustum_TestBoxInCamera(const MATH_Vector* a, const MATH_Vector* b, const MATH_Matrix* objectMatrix,
                                const DISP_Camera* camera)
{
    MATH_Matrix m;
    MATH_MatrixMul(&m, objectMatrix, &camera->worldToView);
    float maxZ = -10000.0f;
    float maxSide[4] = {-10000.0f, -10000.0f, -10000.0f, -10000.0f};
    for (int i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of i choose x, y and z, so i = 5 takes a.x, b.y, a.z. All eight
        // combinations are visited, so a and b need not be ordered as minimum and maximum.
        const MATH_Vector corner{(i & 1 ? a : b)->x, (i & 2 ? a : b)->y, (i & 4 ? a : b)->z};
        MATH_Vector c;
        MATH_TransformPoint(&c, &m, &corner);
        maxZ = c.z > maxZ ? c.z : maxZ;
        for (int s = 0; s < 4; ++s)
        {
            const float d = COL_Dot(camera->sidePlanes[s], c);
            maxSide[s] = d > maxSide[s] ? d : maxSide[s];
        }
    }
    // A negative maximum means that all eight corners are behind the plane. Distances below the
    // -10000 start value leave it in place, which is negative too and gives the same answer.
    if (maxZ < 0.0f)
    {
        return 1;
    }
    for (const float side : maxSide)
    {
        if (side < 0.0f)
        {
            return 1;
        }
    }
    return 0;
}
