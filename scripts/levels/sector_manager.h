// The sector manager: what the sectors, the gates, the player's form switch and the bosses call. Every
// procedure takes the manager's object first; without one every call changes nothing.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/levels/sector_manager_model.h"

#include <cstdint>

namespace scripts::Sector_Manager
{

int bhv_Messages();
int bhv_DetectStart();
int bhv_Detect();
int bhv_Setup();
int bhv_Start();
int bhv_Remove();

// The manager's object, resolved once per world generation (0 in a level without one).
ObjRef Object();

// The watched actors: packed, at most five; an actor offered twice or to a full list is reported.
void fn_AddIO(ObjRef manager, ObjRef actor);
void fn_RemoveIO(ObjRef manager, ObjRef actor);
// The switched-on sectors: packed, at most 85; the 86th is reported and refused.
void fn_AddZone(ObjRef manager, ObjRef sector);
void fn_RemoveZone(ObjRef manager, ObjRef sector);
// The active gates: the first empty slot of twelve; a full list refuses silently.
void fn_AddGate(ObjRef manager, ObjRef gate);
void fn_RemoveGate(ObjRef manager, ObjRef gate);
// Tells every listed gate that an actor entered (350) or left (351) sector entry i, with its IO id.
void fn_NotifyGates(ObjRef manager, std::int32_t i, std::int32_t parameter);

} // namespace scripts::Sector_Manager
