// The simpler turnable lever: what the interaction search, the player's scripts and the room scripts call
// of it. The actor placement serves both lever models.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_rotatinglever_model.h"

#include <cstdint>

namespace scripts::IO_RotatingLever
{

// How far from the first end of its hit face the actor grabs the lever: 1.2 for the lever types 0 to 2,
// else 1.0 with a diagnostic.
void fn_GetGrabDistance(ObjRef lever, float* out);
// Stands the actor on the lever's sight line, the distance along from the lever and back from the line,
// at the actor's own height, looking at the line.
void fn_PlaceActor(ObjRef lever, ObjRef actor, float along, float back);
// 1 when the owner key is set and a record exists for it.
void fn_HasSavedState(ObjRef lever, std::int32_t* out);

} // namespace scripts::IO_RotatingLever
