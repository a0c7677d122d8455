// The candidate placements the camera lays out for requests: close shots of an actor (kind 2), shots
// framing the main actor with a point of interest (kinds 6 and 7), and the special shots (31 to 69),
// which the special-shot generator lays out.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Instance;

namespace scripts::Camera
{

// Fills the candidate table for the kind and chooses among it; out 1 when a candidate was chosen. A
// target of 0 chooses nothing.
void fn_Place_BuildCandidates(ObjRef camera, std::int32_t* out, std::int32_t kind, ObjRef target, ObjRef excluded);
// Writes candidate i: its position, ray origin, look offset (the origin seen from the position) and
// priority.
void Candidate(AI_Instance* self, std::int32_t i, const MATH_Vector& position, const MATH_Vector& origin,
               std::int32_t priority);
// Every entry of the table back to nothing.
void ClearCandidates(AI_Instance* self);
// The combat manager's reference point of the target, lowered by 0.5 for indices 1, 5 and 8 and by 0.2
// for 3, 4 and 11.
void fnv_SpecialCut_ActorPoint(ObjRef camera, MATH_Vector* out, std::int32_t index, ObjRef target);

} // namespace scripts::Camera
