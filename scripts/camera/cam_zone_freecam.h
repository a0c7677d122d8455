// A free-camera zone's settings as the free camera reads them: the distance limits and the clamp every
// distance passes through, the height curve (flat or raised while the zone frames a fight), the preferred
// distance and angle, and the look offset for a distance.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Cam_Zone
{

void fnf_FreeCam_GetMinDistance(ObjRef zone, float* out);
void fnf_FreeCam_GetMaxDistance(ObjRef zone, float* out);
void fnf_FreeCam_GetZoomSpan(ObjRef zone, float* out);
// The minimum with the whole zoom span: min + span.
void fnf_FreeCam_GetFullMinDistance(ObjRef zone, float* out);
// Half-way between the full minimum and the maximum.
void fnf_FreeCam_GetMiddleDistance(ObjRef zone, float* out);
void fnf_FreeCam_GetHeightExponent(ObjRef zone, float* out);
// 1 while the zone frames a fight target, the height + 4 after fight event 64, else the height.
void fnf_FreeCam_GetHeightAtMin(ObjRef zone, float* out);
void fnf_FreeCam_GetHeightAtMax(ObjRef zone, float* out);
void fnb_FreeCam_GetUsePreferred(ObjRef zone, std::int32_t* out);
void fnb_FreeCam_GetReapplyPreferred(ObjRef zone, std::int32_t* out);
void fnb_FreeCam_GetAngleFree(ObjRef zone, std::int32_t* out);
void fni_FreeCam_GetHeightMode(ObjRef zone, std::int32_t* out);
void fnb_FreeCam_GetNoLag(ObjRef zone, std::int32_t* out);
void fni_FreeCam_GetOption(ObjRef zone, std::int32_t* out);
// The preferred angle brought into -180..180, written back (a reported data fault when outside).
void fnf_FreeCam_GetPreferredAngle(ObjRef zone, float* out);
// The value within [min (rawMin set) or full minimum, max]; the middle distance + 0.5 while the zone frames
// a fight target, max + 2 after fight event 64.
void fnf_FreeCam_ClampDistance(ObjRef zone, float* out, float value, std::int32_t rawMin);
void fnf_FreeCam_GetPreferredDistance(ObjRef zone, float* out);
// The near offset (raised by 1) at the minimum, the far one at the maximum, blended between.
void fnv_GetLookOffsetForDistance(ObjRef zone, MATH_Vector* out, float distance);

} // namespace scripts::Cam_Zone
