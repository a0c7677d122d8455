/*
 * Measures the zone of a light in coordinates relative to the light's position. The box is taken
 * from a converted copy of the object's volume, and both the extent product and the box distance
 * build on it. The zone distance prefers the points in the light's fog handles and falls back to
 * the box when there are none.
 */
#include "engine/display/zonelight.h"

#include "engine/collision/volume.h"
#include "engine/display/camera.h"
#include "engine/display/light.h"
#include "engine/world/gameobject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Only the translation rows are subtracted, so a rotation or scale of the light does not affect
// the distances.
MATH_Vector CameraRelativeTo(const DISP_Camera* camera, const OBJ_GameObject* light)
{
    const MATH_Matrix& c = camera->placement;
    const MATH_Matrix& m = light->matrices[0];
    return {c.m[3][0] - m.m[3][0], c.m[3][1] - m.m[3][1], c.m[3][2] - m.m[3][2]};
}

float Axis(const MATH_Vector& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

float Length(const MATH_Vector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The cap keeps a larger stored count from taking the loop in DISP_LightZoneDistance past
// DISP_FOG_VOLUME_ENTRIES points.
std::uint32_t ZonePointCount(const OBJ_GameObject* light)
{
    const DISP_Light* record = DISP_ObjectLight(light);
    return record && record->fogHandles ? std::min<std::uint32_t>(record->fogHandles->count, DISP_FOG_VOLUME_ENTRIES)
                                        : 0;
}
} // namespace

bool DISP_ZoneLightBox(const OBJ_GameObject* light, MATH_Vector* min, MATH_Vector* max)
{
    if (!light->volume)
    {
        return false;
    }
    // The small form of the volume: the extended box does not take part.
    OBJ_BoundingVolume box{};
    // Working on a copy keeps the conversion below from changing the object's own volume.
    std::memcpy(&box, light->volume, OBJ_SMALL_VOLUME_SIZE);
    if (COL_GetVolumeKind(&box) != COL_VOLUME_BOX)
    {
        COL_ConvertVolume(&box, COL_VOLUME_BOX);
    }
    *min = box.min;
    *max = box.max;
    return true;
}

float DISP_ZoneLightVolume(const OBJ_GameObject* light)
{
    MATH_Vector min;
    MATH_Vector max;
    if (!DISP_ZoneLightBox(light, &min, &max))
    {
        return 0.0f;
    }
    return (max.x - min.x) * (max.y - min.y) * (max.z - min.z);
}

bool DISP_LightHasZonePoints(const OBJ_GameObject* light)
{
    return ZonePointCount(light) > 0;
}

float DISP_LightBoxDistance(const DISP_Camera* camera, const OBJ_GameObject* light)
{
    MATH_Vector min;
    MATH_Vector max;
    if (!DISP_ZoneLightBox(light, &min, &max))
    {
        return 0.0f;
    }
    const MATH_Vector v = CameraRelativeTo(camera, light);
    MATH_Vector outside{};
    float* out[3] = {&outside.x, &outside.y, &outside.z};
    // Per axis this is how far the camera lies beyond the nearer face, or 0 between the faces:
    // with min -2, max 3 and v 5 the candidates are -7, 2 and 0, giving 2.
    for (int i = 0; i < 3; ++i)
    {
        *out[i] = std::max({Axis(min, i) - Axis(v, i), Axis(v, i) - Axis(max, i), 0.0f});
    }
    return Length(outside);
}

float DISP_LightZoneDistance(const DISP_Camera* camera, const OBJ_GameObject* light)
{
    const std::uint32_t count = ZonePointCount(light);
    if (count == 0)
    {
        return DISP_LightBoxDistance(camera, light);
    }
    const MATH_Vector v = CameraRelativeTo(camera, light);
    // A count above zero already proves that the light record and its fog handles exist.
    const MATH_Vector* points = DISP_ObjectLight(light)->fogHandles->vectors;
    float nearest = INFINITY;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        nearest = std::min(nearest, Length({v.x - points[i].x, v.y - points[i].y, v.z - points[i].z}));
    }
    return nearest;
}
