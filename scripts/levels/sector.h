// The sector model: what the sector manager, the gates and the level models call.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/levels/sector_model.h"

#include <cstdint>

namespace scripts::Sector
{

int bhv_Messages();
int bhv_Enter();
int bhv_Leave();
int bhv_SyncMembership();
int bhv_Setup();
int bhv_Start();
int bhv_Remove();
int bhv_ReannounceStart();
int bhv_Notify();

// Stores the on state, the membership and the used-up and triggered bits under the owner key; only a
// sector without an IO id saves (the gates give the others their state).
void fn_Sector_SaveState(ObjRef sector);
// Restores the saved state, or announces a sector with an id to the interactive-object manager.
void fn_Sector_Restore(ObjRef sector);
// Event 278 with the sector's id to the interactive-object manager, 0.05 s later; nothing for id -1.
void fn_Sector_Announce(ObjRef sector);
// The first of at most five objects touching the sector's zone 2 that is neither a sector nor a trap.
void fn_Sector_FindZoneActor(ObjRef sector, ObjRef* out);
// The six music requests, then the sector's text.
void fn_Sector_PlayMusicAndText(ObjRef sector);

} // namespace scripts::Sector
