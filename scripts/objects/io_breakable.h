// The breakable: its registered functions and procedures.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_breakable_model.h"

#include <cstdint>

namespace scripts::IO_Breakable
{

// A qualifying hurt (or 110) starts the break; 104 shows it broken; 7/1 saves.
int bhv_Messages();
int bhv_Init();
// The waves of debris as the health falls, then the broken parts, no collision, the targets and reports.
int bhv_Break();
int bhv_Unregister();
int bhv_Restore();
int bhv_Register();
int bhv_Save();

// The health and the broken state under the owner key.
void fn_Mem_Save(ObjRef breakable);
void fn_Mem_Load(ObjRef breakable);
// Bursts each debris entry whose wait is over, once; done when every entry has burst.
void fn_SpawnDebris(ObjRef breakable, std::int32_t* done);
void fn_ShowBroken(ObjRef breakable);
void fn_ShowIntact(ObjRef breakable);
void fn_RemoveCollision(ObjRef breakable);
void fn_NotifyTargets(ObjRef breakable);

} // namespace scripts::IO_Breakable
