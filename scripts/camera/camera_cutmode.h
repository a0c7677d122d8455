// The special cut: the camera jumps to a committed placement and takes its time scale, then follows the
// shot's subject by the placement's kind until the kind's hold time has passed, and ends the cut. A cut
// without a hold time is ended by others (the main track's checks, a new request).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// Track 2 while a placement is in force: starting, running and ending, tested in that order in one step.
int bhv_mode_specialcut();
void fn_SpecialCut_Start(ObjRef camera, std::int32_t* done);
void fn_SpecialCut_Update(ObjRef camera, std::int32_t* done);
// out 1 once a hold time above 0 has passed since the cut started.
void fnb_SpecialCut_IsOver(ObjRef camera, std::int32_t* out, std::int32_t kind);
void fn_SpecialCut_SetHoldTime(ObjRef camera, std::int32_t kind);
// Kinds 31 to 69: 51 and 52 by kind, 31 by the event answered and its parameter, the rest 1.5 s.
void fn_SpecialCut_SetSpecialHoldTime(ObjRef camera, std::int32_t kind);
// out 1 when this frame's placement was recomputed (kinds 2, 4 and 31 to 69 of a cut that is not static).
void fn_SpecialCut_Follow(ObjRef camera, std::int32_t* moved, std::int32_t kind);
void fn_SpecialCut_FollowSpecial(ObjRef camera, std::int32_t* moved, std::int32_t kind);
void fn_SpecialCut_Finish(ObjRef camera, std::int32_t* done);

} // namespace scripts::Camera
