// A weapon let go of by its main holder.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Enemies
{

// The weapon's main hold and its applied mark cleared; with the flag its main holder forgotten too. An
// object that is not a weapon changes nothing.
void fn_RequestC_Clear(ObjRef weapon, std::int32_t forgetHolder);

} // namespace scripts::Enemies
