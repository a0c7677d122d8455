/*
 * Projects a point onto the world-space segment from an object's position to a corner of its zone
 * box, and clamps the result to the segment's ends.
 */
#include "scripts/enemies/coordination/enemies_axis.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"

namespace scripts::Enemies
{
namespace
{
constexpr std::int32_t kAxisZone = 3;
} // namespace

void fnv_GetClosestAxisPoint(ObjRef object, MATH_Vector* out, const MATH_Vector& point)
{
    *out = {};
    OBJ_GameObject* o = ObjectOf(object);
    if (!o)
    {
        return;
    }
    MATH_Vector position{};
    AI_Obj_GetPosition(o, &position);
    *out = position;
    MATH_Vector corner{};
    AI_Col_GetZoneBoxMax(o, kAxisZone, &corner);
    if (corner.x == 0.0f && corner.y == 0.0f && corner.z == 0.0f)
    {
        return;
    }
    MATH_Vector axis{};
    AI_Obj_DirToWorld(o, &corner, &axis);
    const float length = COL_Dot(axis, axis);
    // The negated test also turns away a NaN length before the division.
    if (!(length > 0.0f))
    {
        return;
    }
    // With axis (0, 0, 2) and a point 3 along z from the position, t is 6 / 4 = 1.5, clamped to 1:
    // the corner.
    float t = COL_Dot(COL_Sub(point, position), axis) / length;
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    *out = COL_Add(position, COL_Mul(axis, t));
}

} // namespace scripts::Enemies
