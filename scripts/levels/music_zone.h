// The music zone: its registered functions and procedures.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/levels/music_zone_model.h"

#include <cstdint>

namespace scripts::Music_Zone
{

int bhv_Messages();
int bhv_Setup();
int bhv_Start();
int bhv_Save();
int bhv_ZoneTest();

// The saved value under the owner key (nothing without one).
void fn_MusicZone_Save(ObjRef zone);
void fn_MusicZone_Load(ObjRef zone);
// out 1 unless a linked object, taken in order, reports activity.
void fn_MusicZone_AreLinksIdle(ObjRef zone, std::int32_t* out);

} // namespace scripts::Music_Zone
