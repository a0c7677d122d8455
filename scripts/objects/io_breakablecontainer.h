// The breakable container: its registered functions and what the manager's sweep, the player and the
// tests call.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_breakablecontainer_model.h"

#include <cstdint>

namespace scripts::IO_BreakableContainer
{

// A qualifying hurt (with rumble near the main actor) or 110 breaks an intact container; 7/1 saves.
int bhv_Messages();
int bhv_Init();
int bhv_Sync();
int bhv_Broken();
int bhv_Remove();
int bhv_Save();

void fn_IsBroken(ObjRef container, std::int32_t* out);
// Off the typed list, no collision, the break time set.
void fn_Break(ObjRef container);
// The break by a sweep through the container, with rumble near the main actor.
void fn_BreakBySweep(ObjRef container);
void fn_BlockCell(ObjRef container);
void fn_UnblockCell(ObjRef container);
void fn_GiveContent(ObjRef container);
// Withdraws the hint manager's report of a found item.
void fn_TakeBackContent(ObjRef container);
void fn_GiveObject(ObjRef container);
void fn_GiveWeapon(ObjRef container);
void fn_NotifyHintManager(ObjRef container, std::int32_t value);
// The profile flag of the found item (its range bits select an offset), unless skip.
void fn_SetProgressFlag(ObjRef container, std::int32_t skip);
void fn_ShowReplacement(ObjRef container);
// Broken (1) or intact (0) under the owner key.
void fn_Mem_Save(ObjRef container);
void fn_Mem_Load(ObjRef container);

} // namespace scripts::IO_BreakableContainer
