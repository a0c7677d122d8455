// The free camera's behaviour on track 2 and the steps it is made of: each frame the placement of the
// free camera, the look point with its height following, the blends that apply both, the ends of a
// transition's parts that have arrived, and the nine probes that the line-of-sight escape sweeps.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

int bhv_mode_freecam();

// mv_Cand_ChosenSight and mv_Cand_ChosenUp from the chosen position (fromNewPosition) or the camera's,
// toward the look point whose height follows the target as the zone's height mode says.
void fn_FreeCam_ComputeSight(ObjRef camera, std::int32_t fromNewPosition);
void fn_FreeCam_SnapFollowBlends(ObjRef camera);
// The probe directions around the main actor's head, at least 4.5 long, and the slave sphere that the
// probes' sweeps leave out, placed there.
void fn_FreeCam_UpdateProbes(ObjRef camera);
// Behind and above the recorded focus position while a focus object is set; zero otherwise.
void fnv_GetFocusLookPoint(ObjRef camera, MATH_Vector* out);
void fn_FreeCam_BlendPosition(ObjRef camera, MATH_Vector* out);
void fn_FreeCam_ApplySight(ObjRef camera, MATH_Vector* out, MATH_Vector sight, MATH_Vector up, MATH_Vector lookOffset,
                           MATH_Vector lookPoint);
// Both collision spheres take the sight and up.
void fn_OrientCameraSpheres(ObjRef camera, MATH_Vector sight, MATH_Vector up);
void fnv_GetUp(ObjRef camera, MATH_Vector* out);

} // namespace scripts::Camera
