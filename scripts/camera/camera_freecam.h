// Where the free camera stands: once a frame, in a free-camera zone, a horizontal orbit around a target
// point at a distance beyond the 8.0 base, raised by the zone's height curve. A re-initialisation places
// it from the zone's preferred distance and angle (or an override, or last frame) at the first free spot;
// the per-frame update moves last frame's placement on with the zoom and orbit input, the recentring, the
// focus framing, the lag and the collision planes. Nothing moves here: the results go to the camera's
// variables, which the behaviour and the transitions apply.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// mv_Cand_ChosenPosition and the mv_FreeCam_Out* results; mb_FreeCam_Placed 1 after a re-initialisation.
void fn_FreeCam_ComputePosition(ObjRef camera, std::int32_t reinitialise);

} // namespace scripts::Camera
