// The camera manager: the registry of camera zones, the selected zone and the zone insert, the mode asked
// of the camera and its switch, and the hand-over of the camera to a cinematic and back. Every procedure
// takes the manager first.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CAM_Manager
{

// Registered functions.
int bhv_Init();
int bhv_Start();
int bhv_OnRemoved();
int bhv_WaitCinematic();
int bhv_WaitReturnDelay();
int bhv_Messages();
int bhv_EndTrack2();
int bhv_ZoneMode();
int bhv_IdleMode();

void fn_ClearZones(ObjRef manager);
// A row above 1 stores nothing.
void fn_SetZoneSlot(ObjRef manager, ObjRef zone, std::int32_t slot, std::int32_t row);
// Row 0 for the zones the camera may choose, row 1 for the others.
void fni_GetZoneRow(ObjRef manager, std::int32_t* out, ObjRef zone);
void fni_GetZoneCount(ObjRef manager, std::int32_t* out, std::int32_t row);
void fn_IncZoneCount(ObjRef manager, std::int32_t* out, std::int32_t row);
void fn_DecZoneCount(ObjRef manager, std::int32_t* out, std::int32_t row);
void fn_RegisterZone(ObjRef manager, ObjRef zone);
// With remove the zone leaves its row (the row's last zone takes its slot) and the camera forgets it.
void fn_UnregisterZone(ObjRef manager, ObjRef zone, std::int32_t remove);
void fn_SetSelectedZone(ObjRef manager, ObjRef zone);
void fn_StartZoneInsert(ObjRef manager, ObjRef zone);
void fn_EndZoneInsert(ObjRef manager);
// The zone of the key in the row, and with retry in the other row when the row has none.
void fno_GetZoneFromKey(ObjRef manager, ObjRef* out, std::int32_t key, std::int32_t row, std::int32_t retry);
void fno_GetCinematic(ObjRef manager, ObjRef* out);
// The camera zone volumes: at most 200, each once; a removed one's slot takes the last entry.
void fn_AddZoneVolume(ObjRef manager, ObjRef volume);
void fn_RemoveZoneVolume(ObjRef manager, ObjRef volume);
void fni_GetRequestedMode(ObjRef manager, std::int32_t* out);
// 1 while the zone mode is asked for.
void fnb_IsZoneModeRequested(ObjRef manager, std::int32_t* out);
void fn_RequestCinematic(ObjRef manager, ObjRef cinematic);
void fn_EndCinematicMode(ObjRef manager);
void fn_ResetFollowedActor(ObjRef manager);
// The followed actor, the main actor when none is set.
void fn_GetFollowedActor(ObjRef manager, ObjRef* out);
// Tells the camera the requested mode and puts the mode's function on the track; out 1 when it did.
void fn_ApplyRequestedMode(ObjRef manager, std::int32_t* changed, std::int32_t track);
// Offers the camera the zones of row 0 that the followed actor is in.
void fn_RefreshZones(ObjRef manager);

} // namespace scripts::CAM_Manager
