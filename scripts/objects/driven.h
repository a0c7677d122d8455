// stand-in: the step-driven object's model is not built yet. Its step answers what a test set (0 otherwise; a
// backward step has an answer of its own, "Driven::fn_GetStep-"),
// it has finished unless a test set 0, and each call logs its arguments in the player stand-ins' log
// (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Driven
{

// The step the actor makes on the object at the rate in the direction (+1 or -1).
void fn_GetStep(ObjRef object, float* out, ObjRef actor, float rate, std::int32_t direction);
void fn_ApplyStep(ObjRef object, std::int32_t* out, float step, std::int32_t flag);
// Places the actor at the object's slot.
void fn_PlaceActor(ObjRef object, ObjRef actor, std::int32_t slot, float rate);
// Out 1 when the object has finished (bit 4 of its flags word).
void fnb_IsFinished(ObjRef object, std::int32_t* out);

} // namespace scripts::Driven
