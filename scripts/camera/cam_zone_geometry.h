// Where a zone tells the camera to stand and look: the point made to follow the zone's reference object
// along chosen axes, the point kept in the zone's box and the zone's sight point. Every procedure takes
// the zone first; references 1 and 2 are the objects of global slots 0 and 1, resolved at each use.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Cam_Zone
{

// The point's components in the reference's axes that the kind names (0 all, 1 y z, 2 x z, 3 x y, 4 z,
// 5 x, 6 y, others none) are taken from the reference position; the reference position is written back
// in the reference's axes. Without a reference the point comes back as it is.
void fnv_ApplyReferenceAxes(ObjRef zone, MATH_Vector* out, ObjRef reference, MATH_Vector point,
                            MATH_Vector* referencePosition, std::int32_t kind);
// The camera position's axis rule: mo_Reference and mi_WaypointAxes. An invalid zone type gives the point.
void fnv_FollowReference(ObjRef zone, MATH_Vector* out, MATH_Vector point);
// Clamped into the box and its margins while mb_KeepInBox is set, the upper bound tested first.
void fnv_ClampToBox(ObjRef zone, MATH_Vector* out, MATH_Vector point);
// The camera's target point under the sight target's axis rule, plus the look offset; (1, 1, 1) without
// a sight target or with an invalid zone type.
void fnv_GetSightPoint(ObjRef zone, MATH_Vector* out);
// (0, 0, 1) for a waypoint zone, mv_TargetOffset for a free-camera zone, else the null vector.
void fnv_GetLookOffset(ObjRef zone, MATH_Vector* out);

} // namespace scripts::Cam_Zone
