// The free camera's geometry: its height above the target for a distance, the filter that keeps it from
// swinging round in front of the main actor, the search for a free spot when it is placed anew, and the
// three-ray test between the actor's head and a point.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// The current zone's height curve at the distance (beyond the 8.0 base); the height at the minimum for a
// zone whose distance range is empty.
void fnf_FreeCam_GetHeightForDistance(ObjRef camera, float* out, float distance);
// A direction in front of the actor becomes his side axis once the front-turn delay is over, starting a
// quick transition when that turns it by more than a little.
void fnv_FreeCam_FilterDirection(ObjRef camera, MATH_Vector* out, MATH_Vector direction);
// Writes mv_Cand_ChosenPosition: target + direction raised by the height when the look point sees it,
// else the first 22.5-degree step on either side that does; out is the step, 0 for the first try, -1 when
// none was free (the first try is kept).
void fn_FreeCam_FindInitialPosition(ObjRef camera, std::int32_t* out, MATH_Vector target, MATH_Vector direction,
                                    float height);
// Rays from the actor's head and 0.3 to either side of it toward the point; out is the object the third
// hit when all three are blocked, else none.
void fno_TripleRayCast(ObjRef camera, ObjRef* out, MATH_Vector point, std::int32_t ownCaster, ObjRef excluded,
                       float minWidth, float minHeight);

} // namespace scripts::Camera
