/*
 * Reads, resizes and samples a game object's bounding volume and lists these operations as rows of
 * natives. Boxes and round volumes keep different things in the same min and max fields, so the
 * helpers test the kind before they read or write them. The wrappers in the anonymous namespace
 * turn the functions with an out parameter into ones that pass vectors by value, which is the form
 * the table takes. Through the table, an object without a volume reads as zero, and a setter meant
 * for another kind changes nothing.
 */
#include "engine/ai/natives/aicolvolume.h"

#include "engine/ai/natives/aicolframe.h"
#include "engine/base/matrix.h"
#include "engine/collision/colpass.h"
#include "engine/collision/sharedfloat.h"
#include "engine/collision/volume.h"
#include "engine/world/gameobject.h"
#include "platform/crtrand.h"

#include <algorithm>

namespace
{
// A sphere keeps its centre in the first corner's place and its radius in the second corner's x; a
// cylinder its half height in the second corner's y.
float Radius(const OBJ_BoundingVolume* volume)
{
    // Meaningful only once a box is ruled out, since the same field is then the x of the maximum
    // corner.
    return volume->max.x;
}

// The null test is part of the contract: SetCorner passes a missing volume straight in.
bool IsBox(const OBJ_BoundingVolume* volume)
{
    return volume && COL_GetVolumeKind(volume) == COL_VOLUME_BOX;
}

bool IsSphere(const OBJ_BoundingVolume* volume)
{
    return volume && COL_GetVolumeKind(volume) == COL_VOLUME_KIND_SPHERE;
}

float Draw()
{
    return static_cast<float>(crt_rand()) / 32767.0f;
}

// Linear between the ends: Between(2, 6) with a draw of 0.25 gives 3. A raw draw of 32767 becomes
// exactly 1, so the upper end can be reached too.
float Between(float low, float high)
{
    return low + (high - low) * Draw();
}

// A box from (-1, -2, 0) to (1, 2, 6) has extents 2, 4 and 6, so the result is 3 for the largest
// and 1 for the smallest.
float HalfExtent(OBJ_GameObject* object, bool largest)
{
    const OBJ_BoundingVolume* volume = object ? object->volume : nullptr;
    if (!volume)
    {
        return 0.0f;
    }
    if (!IsBox(volume))
    {
        return Radius(volume);
    }
    const float x = volume->max.x - volume->min.x;
    const float y = volume->max.y - volume->min.y;
    const float z = volume->max.z - volume->min.z;
    return (largest ? std::max({x, y, z}) : std::min({x, y, z})) * 0.5f;
}

// The member pointer picks which loaded corner a box returns. A round volume ignores it and builds
// the corner from the current radius, so radius 2 with sign -1 gives (-2, -2, -2).
MATH_Vector Corner(OBJ_GameObject* object, float sign, const MATH_Vector OBJ_BoundingVolume::*reference)
{
    const OBJ_BoundingVolume* volume = object ? object->volume : nullptr;
    if (!volume)
    {
        return {};
    }
    if (IsBox(volume))
    {
        return volume->*reference;
    }
    const float r = sign * Radius(volume);
    return {r, r, r};
}

// Both copies change together, because the getters read the loaded corner while the half sizes and
// the random point read the current one. The two corners are not compared, so the caller must keep
// min below max.
void SetCorner(OBJ_GameObject* object, const MATH_Vector* corner, MATH_Vector OBJ_BoundingVolume::*current,
               MATH_Vector OBJ_BoundingVolume::*reference)
{
    OBJ_BoundingVolume* volume = object ? object->volume : nullptr;
    if (IsBox(volume))
    {
        volume->*current = *corner;
        volume->*reference = *corner;
    }
}

// Starts from zero because AI_Col_GetRandomPointInBV leaves its output untouched when there is no
// volume.
MATH_Vector RandomPoint(OBJ_GameObject* object, std::int32_t midHeight)
{
    MATH_Vector v{};
    AI_Col_GetRandomPointInBV(object, midHeight, &v);
    return v;
}

MATH_Vector GetMin(OBJ_GameObject* object)
{
    MATH_Vector v;
    AI_Col_GetBVMin(object, &v);
    return v;
}

MATH_Vector GetMax(OBJ_GameObject* object)
{
    MATH_Vector v;
    AI_Col_GetBVMax(object, &v);
    return v;
}

void SetMin(OBJ_GameObject* object, MATH_Vector corner)
{
    AI_Col_SetBVMin(object, &corner);
}

void SetMax(OBJ_GameObject* object, MATH_Vector corner)
{
    AI_Col_SetBVMax(object, &corner);
}

MATH_Vector GetCentre(OBJ_GameObject* object)
{
    MATH_Vector v;
    AI_Col_GetBVCentre(object, &v);
    return v;
}

void SetCentre(OBJ_GameObject* object, MATH_Vector centre)
{
    AI_Col_SetBVCentre(object, &centre);
}
} // namespace

float AI_Col_GetBVHalfSize(OBJ_GameObject* object)
{
    return HalfExtent(object, true);
}

float AI_Col_GetBVHalfMinSize(OBJ_GameObject* object)
{
    return HalfExtent(object, false);
}

void AI_Col_GetRandomPointInBV(OBJ_GameObject* object, std::int32_t midHeight, MATH_Vector* out)
{
    const OBJ_BoundingVolume* volume = object ? object->volume : nullptr;
    if (!volume)
    {
        return;
    }
    // Row 3 of the matrix is the translation. A box is only shifted by it, so the sampled region
    // stays aligned with the world axes however the object is turned.
    const float* position = object->matrices[0].m[3];
    if (IsBox(volume))
    {
        const MATH_Vector min{volume->min.x + position[0], volume->min.y + position[1], volume->min.z + position[2]};
        const MATH_Vector max{volume->max.x + position[0], volume->max.y + position[1], volume->max.z + position[2]};
        out->x = Between(min.x, max.x);
        out->y = Between(min.y, max.y);
        out->z = midHeight != 0 ? min.z + (max.z - min.z) * 0.5f : Between(min.z, max.z);
        return;
    }
    // The centre is stored relative to the object, so it goes through the whole matrix and follows
    // the object's rotation, unlike the box corners above.
    MATH_Vector centre;
    MATH_TransformPointNoScale(&centre, &object->matrices[0], &volume->min);
    const float r = Radius(volume);
    out->x = Between(centre.x - r, centre.x + r);
    out->y = Between(centre.y - r, centre.y + r);
    // The draw a z would have taken still advances the generator; the point keeps the centre's height.
    if (midHeight == 0)
    {
        Draw();
    }
    out->z = centre.z;
}

void AI_Col_GetBVMin(OBJ_GameObject* object, MATH_Vector* out)
{
    *out = Corner(object, -1.0f, &OBJ_BoundingVolume::loadedMin);
}

void AI_Col_GetBVMax(OBJ_GameObject* object, MATH_Vector* out)
{
    *out = Corner(object, 1.0f, &OBJ_BoundingVolume::loadedMax);
}

void AI_Col_SetBVMin(OBJ_GameObject* object, const MATH_Vector* corner)
{
    SetCorner(object, corner, &OBJ_BoundingVolume::min, &OBJ_BoundingVolume::loadedMin);
}

void AI_Col_SetBVMax(OBJ_GameObject* object, const MATH_Vector* corner)
{
    SetCorner(object, corner, &OBJ_BoundingVolume::max, &OBJ_BoundingVolume::loadedMax);
}

// Reads the loaded radius, whereas AI_Col_GetBVHalfSize reads the current one; AI_Col_SetBVRadius
// writes both to keep them equal.
float AI_Col_GetBVRadius(OBJ_GameObject* object)
{
    return object && IsSphere(object->volume) ? object->volume->loadedMax.x : 0.0f;
}

void AI_Col_SetBVRadius(OBJ_GameObject* object, float radius)
{
    if (object && IsSphere(object->volume))
    {
        object->volume->max.x = radius;
        object->volume->loadedMax.x = radius;
    }
}

void AI_Col_GetBVCentre(OBJ_GameObject* object, MATH_Vector* out)
{
    *out = object && IsSphere(object->volume) ? object->volume->loadedMin : MATH_Vector{};
}

void AI_Col_SetBVCentre(OBJ_GameObject* object, const MATH_Vector* centre)
{
    if (object && IsSphere(object->volume))
    {
        object->volume->min = *centre;
        object->volume->loadedMin = *centre;
    }
}

void AI_Col_SetSharedFloat(float value)
{
    COL_SharedFloat = value;
}

float AI_Col_GetSharedFloat()
{
    return COL_SharedFloat;
}

void AI_Col_ResetPassParity()
{
    COL_PassParity = 0;
}

// Rows that use AI_Col_Native have the object as their first parameter; those with
// AI_Col_FreeNative act on shared state and take none.
const AI_NativeRow AI_ColVolumeRows[] = {
    {11201, AI_Col_Native<AI_Col_GetBVHalfSize>},
    {11207, AI_Col_Native<AI_Col_GetBVHalfMinSize>},
    {11202, AI_Col_Native<RandomPoint>},
    {11203, AI_Col_Native<GetMin>},
    {11205, AI_Col_Native<GetMax>},
    {11204, AI_Col_Native<SetMin>},
    {11206, AI_Col_Native<SetMax>},
    {11208, AI_Col_Native<AI_Col_GetBVRadius>},
    {11209, AI_Col_Native<AI_Col_SetBVRadius>},
    {11210, AI_Col_Native<GetCentre>},
    {11211, AI_Col_Native<SetCentre>},
    {11018, AI_Col_FreeNative<AI_Col_SetSharedFloat>},
    {11019, AI_Col_FreeNative<AI_Col_GetSharedFloat>},
    {11136, AI_Col_FreeNative<AI_Col_ResetPassParity>},
};
// Counted here because the header declares the array without a bound, so its size is known only
// where it is defined.
const std::size_t AI_ColVolumeRowCount = std::size(AI_ColVolumeRows);
