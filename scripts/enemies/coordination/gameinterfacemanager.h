// The in-game interface manager's activation counter: every model that pauses the game, opens a menu or
// changes the map hides the interface and shows it again afterwards; it shows only when every
// deactivation has been matched, half a second of AI time after the last activation. Every procedure takes
// the interface object first and runs with it as the current object.
#pragma once

#include "scripts/enemies/coordination/gameinterfacemanager_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::GameInterfaceManager
{

// Registered functions.
int bhv_Hidden();
int bhv_Reappear();

// The first deactivation fades the interface out, stops drawing its effect 111, forgets its warning and
// hides it on track 2; every one counts.
void fn_Deactivated(ObjRef manager);
// Counts one deactivation off (never below 0, an extra one reported); at 0 track 2 brings it back.
void fn_Activated(ObjRef manager);

// stand-in: the interface's display (its visibility fade, its refresh from the player's state and the
// stepping of its values) is not built yet. The fade and the refresh log the object (and the refresh's
// full flag) in the stand-ins' log (talvan_calllog.h) while a test records; the step computes its value.
void fn_UpdateFade(ObjRef manager);
void fn_Refresh(ObjRef manager, std::int32_t full);
// out the value moved towards the target by at most the step.
void fn_StepTowards(ObjRef manager, float* out, float from, float target, float step);

} // namespace scripts::GameInterfaceManager
