// stand-in: the global script object's model is not built yet. Its environment particles go to the player
// stand-ins' log (talvan_calllog.h) while a test records, and spawn nothing.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Global
{

inline constexpr std::uint32_t kObjectKey = 0x4E000254;

// The ground particles of the kind for the material at the point.
void fn_GenerateEnvironmentParticles(ObjRef global, std::int32_t kind, std::int32_t material,
                                     const MATH_Vector& point, const MATH_Vector& direction);

} // namespace scripts::Global
