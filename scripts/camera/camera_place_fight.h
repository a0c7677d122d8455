// The dramatic shots of fight events 91 and 93: the point the camera will look at, and a fan of spots in
// front of the event's actor at growing angles to either side of its sight, the first clear one taken.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// By the event: between the two actors' aim points (91), above the target's (93), the target (33), above
// the camera's target point (77, 72), else between the target and the main actor; fresh leaves the
// previous point out. Kept in mv_Place_SightPoint.
void fn_Place_ComputeSightPoint(ObjRef camera, MATH_Vector* out, std::int32_t event, ObjRef target, std::int32_t fresh);
// out 1 when a spot of the fan was chosen; events other than 91 and 93 lay out none.
void fn_Place_FightCandidates(ObjRef camera, std::int32_t* out, AI_Message* event);

} // namespace scripts::Camera
