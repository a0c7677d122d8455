// A zone's alternate cameras: the one it names, or the best active one of its list of eight.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Cam_Zone
{

// Without flag 0x80 the zone's one alternate; with it, the first active entry of the list, replaced only
// by a later one of strictly higher priority. keepLast keeps the camera's last choice when no entry is
// active and the last choice is listed.
void fno_ChooseAlternate(ObjRef zone, ObjRef* out, ObjRef actor, std::int32_t keepLast);
void fnf_GetZoomMinFOV(ObjRef zone, float* out);

} // namespace scripts::Cam_Zone
