// stand-in: the game-interface manager's model is not built yet. Its deactivation logs the object in the
// stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::GameInterfaceManager
{

// The game-interface manager's object.
inline constexpr std::uint32_t kObjectKey = 0x0E00027F;

void fn_Deactivated(ObjRef manager);
// out the value moved towards the target by at most the step.
void fn_StepTowards(ObjRef manager, float* out, float from, float target, float step);

} // namespace scripts::GameInterfaceManager
