// Vectors of other models' objects that only their models know: the direction a fight event's object
// keeps, and the facing of a focus object. Model-keyed tables whose rows the families that keep such
// vectors add; an object of a model without a row gets the default.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/objref.h"

namespace scripts::camera
{

using ObjectVectorFn = void (*)(ObjRef object, MATH_Vector* out);
DispatchTable<ObjectVectorFn>& EventDirectionTable();
DispatchTable<ObjectVectorFn>& FacingTable();
// The row's answer for the object's model; the null vector without one.
void fnv_GetEventDirection(ObjRef object, MATH_Vector* out);
// The row's answer for the object's model; the object's sight without one.
void fnv_GetFacing(ObjRef object, MATH_Vector* out);

} // namespace scripts::camera
