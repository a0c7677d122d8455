// The three universe options the camera reads: the inverted rotation and free look (set only by 1) and
// whether the interface shows (set by any value but 0); a value other than 0 and 1 is reported.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

void fnb_Univ_GetInterfaceEnabled(ObjRef camera, std::int32_t* out);
void fnb_Univ_GetInverseRotation(ObjRef camera, std::int32_t* out);
void fnb_Univ_GetInverseFreeLook(ObjRef camera, std::int32_t* out);

} // namespace scripts::Camera
