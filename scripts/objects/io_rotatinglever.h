// The simpler turnable lever: what the interaction search, the player's scripts and the room scripts call
// of it. Every procedure takes the lever first; a lever of another model changes nothing and answers 0.
// The actor placement serves both lever models.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"
#include "scripts/objects/io_rotatinglever_model.h"

#include <cstdint>

namespace scripts::IO_RotatingLever
{

int bhv_Init();
int bhv_Start();
int bhv_Messages();
int bhv_Watch();
int bhv_ActivationTimer();
int bhv_Removal();
int bhv_Save();

// How far from the first end of its hit face the actor grabs the lever: 1.2 for the lever types 0 to 2,
// else 1.0 with a diagnostic.
void fn_GetGrabDistance(ObjRef lever, float* out);
// The player takes the lever: 0 when it is already held, else 1.
void fn_Activate(ObjRef lever, std::int32_t* out);
// The signed turn of this frame for the actor pushing (1) or pulling (-1); 0 while locked.
void fn_GetTurnSpeed(ObjRef lever, float* out, ObjRef actor, float unused, std::int32_t push);
// Turns the lever by the change within its limits or to its quarter stop and reports its angle to the
// GPs; out is the change applied. Forward 1 also turns the slaves.
void fn_Rotate(ObjRef lever, float* out, float change, std::int32_t forward);
// 4 when a quarter stop was reached, else 0.
void fn_IsAtStop(ObjRef lever, std::int32_t* out);
// Whether the lever may turn towards the direction: not while locked or past the limit on that side.
void fn_CanTurn(ObjRef lever, std::int32_t* out, const MATH_Vector& direction);
// Stands the actor on the lever's sight line, the distance along from the lever and back from the line,
// at the actor's own height, looking at the line.
void fn_PlaceActor(ObjRef lever, ObjRef actor, float along, float back);
// The player lets go; out is always 1.
void fn_Release(ObjRef lever, std::int32_t* out);
// Room scripts: puts the lever at the angle (snapped to a quarter in quarter mode) and marks a limit it
// lands within 0.1 of, also a full turn away.
void fn_SetAngle(ObjRef lever, float angle);
// 1 when the owner key is set and a record exists for it.
void fn_HasSavedState(ObjRef lever, std::int32_t* out);

void fn_Mem_Save(ObjRef lever);
void fn_Mem_Load(ObjRef lever);
// Event 278 with the lever's id to the manager at once; nothing for id -1.
void fn_Announce(ObjRef lever);
// The step value to the event objects when they take step values.
void fn_SendStepValue(ObjRef lever, std::int32_t value);
// Kind 0 upper limit, 1 lower limit, 2 stop.
void fn_SendLimitMessages(ObjRef lever, std::int32_t kind);
// The value to each event object, after its delay.
void fn_SendEventValue(ObjRef lever, std::int32_t value);

} // namespace scripts::IO_RotatingLever
