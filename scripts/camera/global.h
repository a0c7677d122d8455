// stand-in: the global script is not built yet. Its difficulty level is the game state's int at byte 196.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Global
{

// The difficulty level, 0 to 3; the object is not read.
void fni_GetDifficulty(ObjRef object, std::int32_t* out);

} // namespace scripts::Global
