// The pursuing boss's footsteps: the shake its step asks of the effects receiver, graded by the camera's
// distance and quieter in its quiet actions, and the dust its foot or body raises where it hits.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Morvek_FX
{

// Step types 3 and 4 (the feet) and 12 (the pelvis); the effect kind picks the generators.
void fn_FootStep(ObjRef actor, std::int32_t stepType, std::int32_t kind);

} // namespace scripts::Morvek_FX
