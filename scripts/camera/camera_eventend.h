// The end of a special event (a committed placement with its behaviour on track 2) and the camera's
// return to its zone mode; and the delayed placement: a shot around the focus object that a request
// schedules for a later camera time and the main update starts when that time comes.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// out 1 while a placement is in force or track 2 runs the special-event behaviour.
void fnb_IsASpecialCutRunning(ObjRef camera, std::int32_t* out);
// Ends the placement's slow motion and a fight reaction's placement, then the placement itself, and
// brings track 2 back to the zone mode when it runs the special-event behaviour.
void fn_EndSpecialEvent(ObjRef camera);
void fn_ReturnToZoneMode(ObjRef camera);
// Dynamic placements allowed, none in force, no insert, no cinematic, and the zone sub-mode.
void fnb_DelayedPlacement_Allowed(ObjRef camera, std::int32_t* out);
void fn_DelayedPlacement_Update(ObjRef camera);
void fn_DelayedPlacement_Start(ObjRef camera);
// Only kind 51 is built; any other fails.
void fnb_DelayedPlacement_Build(ObjRef camera, std::int32_t* out, std::int32_t kind);

} // namespace scripts::Camera
