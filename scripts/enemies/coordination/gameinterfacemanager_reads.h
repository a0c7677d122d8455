// What the interface reads of the main actor beside its procedures' answers.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::GameInterfaceManager
{

// The weapon the main actor holds (its weapon id 1); none without one.
ObjRef HeldWeapon();
// The number of power icon types the main actor owns (its int at byte 4552).
std::int32_t PlayerIconCount();
// The power gauge's value for the mode: 1 minus the power's fraction for modes 1 to 3, the rewind
// reserve for any other.
float PowerGaugeValue(std::int32_t mode);

} // namespace scripts::GameInterfaceManager
