// The special shots' candidates (kinds 31 to 69): a fight event's actor framed with the main actor (31), a
// high shot from the focus object toward the player's look-at point (51), a high shot behind the focus
// object along the asked direction (52), and a shot near the target for the other kinds.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// Fills the candidate table for the kind and chooses among four; out 1 when one was chosen. A target of 0
// leaves the table as it is and chooses nothing.
void fn_Place_SpecialCandidates(ObjRef camera, std::int32_t* out, std::int32_t kind, ObjRef target, ObjRef excluded);

} // namespace scripts::Camera
