// The alternate cameras: while the camera is in the alternate sub-mode it watches from one of the current
// zone's alternate zones, at that zone's position and field of view, switching to the best active one at
// most once a hold time, by a cut or a blend as the pair of zones asks; the look stick zooms. Also the
// end of every frame, which re-chooses the alternate and ages the one-frame flags.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

int bhv_mode_alternate();
int bhv_end_of_frame();

// None ends the alternate; another one than the current switches to it (through the pair's transition
// while the alternate sub-mode runs).
void fn_SetAlternate(ObjRef camera, ObjRef zone);
// out 1 when the switch started: a cut for relations 0 and 1, a blend of kind 8 for 3 and 4.
void fn_ChangeOfAlternate(ObjRef camera, std::int32_t* out, ObjRef zone);
// Into the alternate sub-mode at the current zone's choice, leaving the free look first.
void fn_Alternate_EnterFromZone(ObjRef camera);
// mv_Cand_ChosenPosition, mv_Cand_ChosenSight, mv_Cand_ChosenUp and mf_FreeCam_FOV from the current
// alternate.
void fn_Tmp_Alternate_ComputePositionAndSight(ObjRef camera, std::int32_t instant);
// The zoom's smallest field of view, from the zone once.
void fn_Alternate_TakeZoomMin(ObjRef camera, ObjRef zone);
void fno_GetLastChosenAltZone(ObjRef camera, ObjRef* out);
void fnb_IsSubModeAlternate(ObjRef camera, std::int32_t* out);

} // namespace scripts::Camera
