// stand-in: the spawner's state procedures are not built yet. This one writes the spawner's state word (its
// variable at byte 4); an object of another model is left alone.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::objects
{

void fn_Spawner_SetUsed(ObjRef spawner, std::int32_t value);

} // namespace scripts::objects
