// The Pouncer's copies of the enemies' common messages: a request to the camera and a generic dialog line.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Pouncer
{

void fn_Camera_Notify(ObjRef actor, std::int32_t id, std::int32_t value);
void fn_Dialog_RandomPlay(ObjRef actor, std::int32_t index);

} // namespace scripts::Pouncer
