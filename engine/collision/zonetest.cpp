// stand-in: see zonetest.h.
#include "engine/collision/zonetest.h"

#include "engine/collision/volume.h"
#include "engine/world/gameobject.h"

// Brings the object's bounding centre into the zone object's frame by subtracting its position
// only, then compares axis by axis with the box; the zone object's rotation takes no part.
bool COL_ZoneTestObject(const OBJ_GameObject* zoneObject, const OBJ_GameObject* object,
                        const MATH_Vector* size)
{
    if (!zoneObject->volume || !object->volume)
    {
        return false;
    }
    const MATH_Vector half = size ? MATH_Vector{size->x * 0.5f, size->y * 0.5f, size->z * 0.5f}
                                  : MATH_Vector{0.005f, 0.005f, 0.005f};
    MATH_Vector centre;
    COL_GetBoundingCentre(object, &centre);
    // Bounding boxes are relative to the position, in world axes.
    const float* t = zoneObject->matrices[0].m[3];
    const MATH_Vector relative = {centre.x - t[0], centre.y - t[1], centre.z - t[2]};
    const MATH_Vector& min = zoneObject->volume->min;
    const MATH_Vector& max = zoneObject->volume->max;
    // Touching counts as overlap: with max.x = 1 and size->x = 0.5, a centre at 1.25 still passes,
    // since 1.25 - 0.25 = 1.
    return relative.x + half.x >= min.x && relative.x - half.x <= max.x && relative.y + half.y >= min.y &&
           relative.y - half.y <= max.y && relative.z + half.z >= min.z && relative.z - half.z <= max.z;
}
