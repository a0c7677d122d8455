// stand-in: the interface object's model is not built yet. Its procedures that the level and object
// models call log what they are handed in the stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Global
{

// The interface object's key.
inline constexpr std::uint32_t kObjectKey = 0x4e000254;

// Enters the game stage of the code.
void fn_EnterArea(ObjRef global, std::int32_t stage);

} // namespace scripts::Global
