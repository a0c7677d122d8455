// The Pouncer's way into the fight: free grid lines and the cell it reserves next to its target, the
// lurking that waits until the target cannot see it come, and the leaps in and out.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

#include <cstdint>

namespace scripts::Pouncer
{

int bhv_Lurk();
int bhv_Leap();

// 1 when the cells at the point and at the next count - 1 steps are not blocked; then the destination is
// the point moved by reserve steps. The point is advanced in place and stays on the first blocked cell.
void fni_Grid_FindFreeLine(ObjRef pouncer, std::int32_t* out, MATH_Vector* point, const MATH_Vector& step,
                           std::int32_t count, std::int32_t reserve);
// A free line of three cells from the target backwards, to its left, to its right, then ahead; the cell
// one step along it becomes the destination.
void fni_FindArrivalCell(ObjRef pouncer, std::int32_t* out);
// The free-line search from one of the actor's point variables, which is left where the search stopped.
bool FindFreeLineFrom(ObjRef pouncer, AI_Instance* self, Var<MATH_Vector> point, const MATH_Vector& step,
                      std::int32_t count, std::int32_t reserve);
// The destination on its cell's centre, dropped onto the ground below the target's height, and marked.
void fn_Destination_Reserve(ObjRef pouncer);
// 1 unless the point 9 units above the given one projects into viewport 0.
void fni_IsOffScreen(ObjRef pouncer, std::int32_t* out, const MATH_Vector& point);
void fn_Arrival_Announce(ObjRef pouncer);
// The spawner's state word set, the fight manager told the actor is there and whom it goes for.
void fn_FightManager_Update(ObjRef pouncer);

} // namespace scripts::Pouncer
