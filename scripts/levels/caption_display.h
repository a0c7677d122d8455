// stand-in: the caption display is not built yet. Showing a caption logs its key in the stand-ins' log
// (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Caption_Display
{

// The caption object.
inline constexpr std::uint32_t kObjectKey = 0x2f00872c;

void fn_Caption_Show(ObjRef caption, std::int32_t key);

} // namespace scripts::Caption_Display
