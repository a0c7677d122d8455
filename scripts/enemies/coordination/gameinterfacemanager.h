// stand-in: the game-interface manager's model is not built yet. Its deactivation and the upgrade events
// it is told of log the object (and the event) in the stand-ins' log (talvan_calllog.h) while a test
// records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::GameInterfaceManager
{

// The game-interface manager's object.
inline constexpr std::uint32_t kObjectKey = 0x0E00027F;

void fn_Deactivated(ObjRef manager);
// An upgrade was collected (event 0: life).
void fn_OnUpgradeEvent(ObjRef manager, std::int32_t event);
// out the value moved towards the target by at most the step.
void fn_StepTowards(ObjRef manager, float* out, float from, float target, float step);

} // namespace scripts::GameInterfaceManager
