// The camera's mode behaviours and its zone bookkeeping: which behaviour track 2 runs for the requested
// mode and the current zone, the current and previous zone, the zone history and the candidate list.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;

namespace scripts::Camera
{

// Switches track 2 when the requested mode differs from the current one.
void fn_SetModeBehavior(ObjRef camera);
// The behaviour the current zone and sub-mode call for; with zoneOnly the sub-mode's own behaviours are
// passed over.
void fn_GetModeBehavior(ObjRef camera, AI_Function** out, std::int32_t zoneOnly);
void fn_ForceWaypointBehavior(ObjRef camera);
void fn_SetCurrentZone(ObjRef camera, ObjRef zone);
void fn_History_Push(ObjRef camera, ObjRef zone);
void fn_History_SetEntry(ObjRef camera, ObjRef zone, std::int32_t index);
void fn_TargetZ_AddZone(ObjRef camera, std::int32_t* added, ObjRef zone);
void fn_TargetZ_ClearZones(ObjRef camera);
void fn_SetPreviousZone(ObjRef camera, ObjRef zone);
void fn_RequestInstantPlacement(ObjRef camera);
void fn_Restart(ObjRef camera);
// The actor that zones are tested against.
void fn_SetZoneTarget(ObjRef camera, ObjRef target);
// Makes the zone current at once and starts its behaviour; with insert the sub-mode's own behaviours are
// passed over.
void fn_SwitchToZone(ObjRef camera, ObjRef zone, std::int32_t insert);
void fni_GetRequestedMode(ObjRef camera, std::int32_t* out);
// The current zone while the camera is in the zone mode, none otherwise.
void fno_GetZoneModeZone(ObjRef camera, ObjRef* out);

} // namespace scripts::Camera
