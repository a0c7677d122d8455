// A camera zone: its registration with the camera manager, its messages, and the answers it gives the
// camera (whether the target is inside, the relation toward another zone, its settings). Every procedure
// takes the zone first; an object that is not a zone answers zeros.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Cam_Zone
{

// Registered functions.
int bhv_CheckType();
int bhv_ProcessMessages();
int bhv_InitVolume();
int bhv_Register();
int bhv_OnRemoved();
int bhv_Unregister();

void fnb_Register(ObjRef zone, std::int32_t* out);
void fnb_Unregister(ObjRef zone, std::int32_t* out);
void fni_GetUsedAs(ObjRef zone, std::int32_t* out);
void fni_GetKey(ObjRef zone, std::int32_t* out);
// Only warns about alternate cameras not marked as such.
void fn_CheckAlternates(ObjRef zone);
// Whether the target is inside the zone and the zone may take the camera now; strict asks the hanging or
// jumping main actor of zones with flag 0x2 more.
void fnb_IsActiveFor(ObjRef zone, std::int32_t* out, ObjRef target, std::int32_t strict);
void fni_GetRelationType(ObjRef zone, std::int32_t* out, ObjRef entered);
void fnf_GetTransitionStartRate(ObjRef zone, float* out, ObjRef entered);
void fnf_GetTransitionEndRate(ObjRef zone, float* out, ObjRef entered);
// Whether the zone is one of the first five related zones.
void fnb_IsRelatedZone(ObjRef zone, std::int32_t* out, ObjRef other);

// Plain getters.
void fni_GetZoneType(ObjRef zone, std::int32_t* out);
void fni_GetPriority(ObjRef zone, std::int32_t* out);
void fnb_GetActive(ObjRef zone, std::int32_t* out);
void fnf_GetHoldTime(ObjRef zone, float* out);
void fnf_GetReturnHoldTime(ObjRef zone, float* out);
void fnb_GetNoManualLook(ObjRef zone, std::int32_t* out);
void fnb_GetCameraType3(ObjRef zone, std::int32_t* out);
void fnb_GetKeepCollision(ObjRef zone, std::int32_t* out);
void fnb_GetAllowManual(ObjRef zone, std::int32_t* out);
void fni_GetFlags(ObjRef zone, std::int32_t* out);

} // namespace scripts::Cam_Zone
