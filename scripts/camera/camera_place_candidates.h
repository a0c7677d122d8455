// The candidate placements the camera lays out for requests: close shots of an actor (kind 2), shots
// framing the main actor with a point of interest (kinds 6 and 7), and the special shots (31 to 69),
// which the special-shot generator lays out.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// Fills the candidate table for the kind and chooses among it; out 1 when a candidate was chosen. A
// target of 0 chooses nothing.
void fn_Place_BuildCandidates(ObjRef camera, std::int32_t* out, std::int32_t kind, ObjRef target, ObjRef excluded);
// The combat manager's reference point of the target, lowered by 0.5 for indices 1, 5 and 8 and by 0.2
// for 3, 4 and 11.
void fnv_SpecialCut_ActorPoint(ObjRef camera, MATH_Vector* out, std::int32_t index, ObjRef target);

} // namespace scripts::Camera
