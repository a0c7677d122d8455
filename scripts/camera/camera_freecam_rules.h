// What the free camera follows of the main actor's state: whether its target height and the height of
// its look point follow the actor this frame, and how far it may pull in toward its minimum distance
// while the player does not zoom.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// mb_FreeCam_HeightLock remembers, across frames, that the actor left the state that holds the height.
void fnb_FreeCam_TargetHeightFollows(ObjRef camera, std::int32_t* out);
void fnb_FreeCam_SightHeightFollows(ObjRef camera, std::int32_t* out);
// 0, 0.5 or 1.0.
void fnf_FreeCam_GetAutoZoomWeight(ObjRef camera, float* out);

} // namespace scripts::Camera
