// The moving door: what the levers and the tests call.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"
#include "scripts/objects/io_movingdoor_model.h"

#include <cstdint>

namespace scripts::IO_MovingDoor
{

int bhv_Init();
int bhv_Start();
int bhv_Messages();
int bhv_Motion();
int bhv_Refresh();
int bhv_Unregister();
int bhv_Save();

// Puts the door open at its end pose.
void fn_SnapToEnd(ObjRef door);
// Puts the motion function on track 2 unless it runs there.
void fn_StartMotion(ObjRef door);

void fn_Mem_Save(ObjRef door);
void fn_Mem_Load(ObjRef door);
// Event 278 with the door's id to the interactive-object manager, 0.1 s later; nothing for id -1.
void fn_Announce(ObjRef door);
void fn_SetCollision(ObjRef door, std::int32_t on);
// Writes the value into the grid cells along the segment from the point, in steps of 0.2.
void fn_SetGridAlongSegment(ObjRef door, const MATH_Vector& point, const MATH_Vector& vector, std::int32_t value);
void fn_GridOpen(ObjRef door);
void fn_GridClose(ObjRef door);

// The share of the movement from one pose to the other that the pose has covered; 1 when the two poses
// are one (the move ends at once).
float Covered(const MATH_Vector& from, const MATH_Vector& to, const MATH_Vector& at);

} // namespace scripts::IO_MovingDoor
