// The lever with step tables: what the player's scripts, the room scripts and the tests call. Every
// procedure takes the lever first; a lever of another model changes nothing and answers 0.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"
#include "scripts/objects/rotatingleverex_model.h"

#include <cstdint>

namespace scripts::RotatingLeverEx
{

int bhv_Init();
int bhv_Start();
int bhv_Messages();
int bhv_Watch();
int bhv_ActivationTimer();
int bhv_Removal();
int bhv_Save();

// How far from the first end of its hit face the actor grabs the lever: always 1.2.
void fn_GetGrabDistance(ObjRef lever, float* out);
// The player takes the lever: 0 when it is already held, else 1.
void fn_Activate(ObjRef lever, std::int32_t* out);
// The signed turn of this frame for the actor pushing (1) or pulling (-1); 0 while locked.
void fn_GetTurnSpeed(ObjRef lever, float* out, ObjRef actor, float unused, std::int32_t push);
// Turns the lever by the change within its limits or to its quarter stop; out is the change applied.
// Forward 1 also turns the slaves.
void fn_Rotate(ObjRef lever, float* out, float change, std::int32_t forward);
// 4 when a quarter stop was reached, else 0.
void fn_IsAtStop(ObjRef lever, std::int32_t* out);
// Whether the lever may turn towards the direction: not while locked or past the limit on that side.
void fn_CanTurn(ObjRef lever, std::int32_t* out, const MATH_Vector& direction);
// The player lets go; out is always 1.
void fn_Release(ObjRef lever, std::int32_t* out);
// Room scripts: puts the lever at the angle (snapped to a quarter in quarter mode).
void fn_SetAngle(ObjRef lever, float angle);
// 1 when the owner key is set and a record exists for it.
void fn_HasSavedState(ObjRef lever, std::int32_t* out);

void fn_Mem_Save(ObjRef lever);
void fn_Mem_Load(ObjRef lever);
// Event 278 with the lever's id to the manager, 0.1 s later; nothing for id -1.
void fn_Announce(ObjRef lever);
// The step value to the event objects, then, when due, the step tables of the direction and quarter.
void fn_SendStepMessages(ObjRef lever, std::int32_t value, std::int32_t refresh);
// Kind 0 upper limit, 1 lower limit, 2 stop; release marks a stop by letting go.
void fn_SendLimitMessages(ObjRef lever, std::int32_t kind, std::int32_t release);
// The value with the angle to each event object, after its delay.
void fn_SendEventValue(ObjRef lever, std::int32_t value);

} // namespace scripts::RotatingLeverEx
