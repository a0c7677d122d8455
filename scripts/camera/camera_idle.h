// The idle look: after 150 seconds of the camera clock without input, movement or framed foes the camera
// takes a look-at placement around the main actor and renews it every 35 seconds, holding back the rewind
// recorder while it lasts.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// Every frame: the idle period starts when all is calm and ends (with the idle look) otherwise.
void fn_IdleTimer_Update(ObjRef camera);
// mf_IdleStartTime takes the play time unless an idle period already runs.
void fn_IdleTimer_Start(ObjRef camera);
// out 1 when an idle period runs and has lasted more than the seconds.
void fnb_IdleTimer_Exceeds(ObjRef camera, std::int32_t* out, float seconds);
// The idle period's length; -1 when none runs.
void fnf_IdleTimer_GetElapsed(ObjRef camera, float* out);
void fn_IdleLook_Update(ObjRef camera);
// 1 when an idle placement around the main actor was committed, else -1.
void fni_IdleLook_Take(ObjRef camera, std::int32_t* out);
// A new idle placement in place of the running one; without candidates the running one stays.
void fni_IdleLook_Renew(ObjRef camera, std::int32_t* out);

} // namespace scripts::Camera
