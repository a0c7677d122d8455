// stand-in: see collision.h (the sphere test and the bounding centre that the vector and list natives
// call).
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/collision/collision.h"
#include "engine/world/gameobject.h"

#include <cmath>
#include <cstring>

// Projects the centre onto the ray, then steps back by half the chord; direction must have unit
// length for t to be a distance. From the origin along +x, a centre at (10, 3, 0) with radius 5
// gives t = 10, missSq = 9 and entry = 10 - 4 = 6.
int COL_SegmentHitsSphere(const MATH_Vector* start, const MATH_Vector* direction, const COL_Sphere* sphere,
                          MATH_Vector* outPoint, float length, float* outDistance)
{
    MATH_Vector toCentre;
    MATH_Vec3Sub(&toCentre, &sphere->centre, start);
    const float distanceSq = MATH_Vec3LengthSq(&toCentre);
    const float radiusSq = sphere->radius * sphere->radius;
    // A start inside the sphere counts as a hit at distance -1, and outPoint is left unwritten.
    if (radiusSq > distanceSq)
    {
        *outDistance = -1.0f;
        return 1;
    }
    const float t = MATH_Vec3Dot(&toCentre, direction);
    if (t < 0.0f)
    {
        return 0;
    }
    const float missSq = distanceSq - t * t;
    if (radiusSq < missSq)
    {
        return 0;
    }
    const float entry = t - std::sqrt(radiusSq - missSq);
    *outDistance = entry;
    if (entry > length)
    {
        return 0;
    }
    if (outPoint)
    {
        MATH_Vec3AddScaled(outPoint, start, direction, entry);
    }
    return 1;
}

void COL_GetBoundingCentre(const OBJ_GameObject* object, MATH_Vector* out)
{
    const OBJ_BoundingVolume* volume = object->volume;
    const float* t = object->matrices[0].m[3];
    std::uint32_t bits;
    // Both bit patterns accepted below are NaNs, which a float comparison could not pick out, so
    // the raw bits are compared; min is then a local point, not a corner.
    std::memcpy(&bits, &volume->max.z, sizeof bits);
    if (bits >= 0xFFFFFFFEu)
    {
        MATH_TransformPointNoScale(out, &object->matrices[0], &volume->min);
        return;
    }
    *out = {(volume->min.x + volume->max.x) * 0.5f + t[0], (volume->min.y + volume->max.y) * 0.5f + t[1],
            (volume->min.z + volume->max.z) * 0.5f + t[2]};
}
