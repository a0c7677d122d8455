// The step-driven object: what the player's drive behaviour calls. A step is the actor's push at the rate
// over this frame; the object moves by the part of it that fits between its start and its length and
// carries the actor placed at it by the same amount.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/driven_model.h"

#include <cstdint>

namespace scripts::Driven
{

// The step the actor makes on the object at the rate in the direction (+1 or -1): rate x frame time that
// way, 0 once the object has finished or when it cannot move that way.
void fn_GetStep(ObjRef object, float* out, ObjRef actor, float rate, std::int32_t direction);
// The object moves by the step (kept within its start and its length); out 1 when it moved.
void fn_ApplyStep(ObjRef object, std::int32_t* out, float step, std::int32_t flag);
// The actor moves with the object's last step, keeping his place at it.
void fn_PlaceActor(ObjRef object, ObjRef actor, std::int32_t slot, float rate);
// Out 1 when the object has finished (bit 4 of its flags word).
void fnb_IsFinished(ObjRef object, std::int32_t* out);

} // namespace scripts::Driven
