// The crumbling floor: its registered functions and procedures. Every procedure takes the floor's
// controller first; groups and tiles are counted from 0.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_crumblingfloor_model.h"

#include <cstdint>

namespace scripts::IO_CrumblingFloor
{

// Boxes, ground points and states of the groups; the saved groups restored; then the running track
// crumbles when the floor is active, else stops.
int bhv_Init();
// 110 activates (triggering every armed group when the floor falls on its switch), 111 stops, 7/1 saves.
int bhv_Messages();
// One frame of every group's state: trigger, shake, fall, land, done.
int bhv_Crumble();
int bhv_Save();
// The tiles' falling bit, collision and update, and the loop sounds, in line with the groups' states after
// the rewind put them back.
int bhv_Sync();

// One bit per group, group 0 highest: set once the group left its armed state.
void fn_Mem_Save(ObjRef floor);
// The saved groups are done, their tiles at their landing points.
void fn_Mem_Load(ObjRef floor);
// Extended bit 8 of each tile of the group set (flag 1) or cleared (0).
void fn_SetTilesFalling(ObjRef floor, std::int32_t group, std::int32_t flag);
// The tile at its shaking height about its rest position.
void fn_ShakeTile(ObjRef floor, std::int32_t group, std::int32_t tile);

} // namespace scripts::IO_CrumblingFloor
