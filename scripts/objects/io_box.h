// The box: what the player, the camera, the gates and the tests call. Every procedure takes the box first;
// an object of another model changes nothing and answers 0.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"
#include "scripts/objects/io_box_model.h"

#include <cstdint>

namespace scripts::IO_Box
{

int bhv_Init();
int bhv_Messages();
int bhv_Fall();
int bhv_Pushed();
int bhv_Remove();
int bhv_Tip();
int bhv_Settle();
int bhv_FallDelay();
int bhv_Save();

// The saved position: the storage object's record when the box has one (and the second storage
// object's too), else the box's own record under its owner key.
void fn_Mem_Save(ObjRef box);
// Puts the box at its saved position, or asks the manager for a default when it has no record.
void fn_Mem_Load(ObjRef box);
// Event 278 with the box's id to the interactive-object manager, at once; nothing for id -1.
void fn_Announce(ObjRef box);
// 2/206 to the event objects and 2/352 with the box's id to the gates.
void fn_NotifyMoved(ObjRef box, std::int32_t trace);
void fn_ClearBlockers(ObjRef box);
// Ends a push, or starts tipping when the box can tip over the edge it stands on.
void fn_Msg103(ObjRef box);
// Keeps the navigation-grid cells under the box marked with its value.
void fn_UpdateGrid(ObjRef box);
// Writes the value into the cells of the rectangle at the box's height that do not hold it yet.
void fn_FillGridRect(ObjRef box, const MATH_Vector& min, const MATH_Vector& max, std::int32_t value);

// The player's box procedures.
void fn_IsAvailable(ObjRef box, std::int32_t* out);
void fn_GrabFace(ObjRef box, float* out);
void fn_CanMove(ObjRef box, std::int32_t* out, const MATH_Vector& direction);
void fn_FilterDirection(ObjRef box, std::int32_t* out, std::int32_t number, std::int32_t fallback);
void fn_Push(ObjRef box, const MATH_Vector& direction);
void fn_GetOtherLength(ObjRef box, float* out, float length);
void fn_GetPushStartSound(ObjRef box, std::uint32_t* out);
void fn_GetPushLoopSound(ObjRef box, std::uint32_t* out);
// The int at byte 204 of any object's block: the camera asks its own objects the same.
void fn_GetPushStopSound(ObjRef object, std::uint32_t* out);
void fn_GetPushParam(ObjRef box, std::int32_t* out);
void fn_HasSavedState(ObjRef box, std::int32_t* out);

// The moving side of the pushed track: 1 when a shove and its pause ended this frame.
std::int32_t fn_Shove(ObjRef box);
void fn_UpdateBlockers(ObjRef box);
void fn_UpdateDust(ObjRef box);

} // namespace scripts::IO_Box
