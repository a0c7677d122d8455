// The placement an override object imposes on the free camera: whether it imposes one, whether the angle
// stays free, the distance, the angle about the vertical and the axis it is taken from. Any model whose
// objects carry the five override variables says where they lie through a row of OverrideModels(); an
// object of no listed model imposes nothing (0, 0.0, the null vector).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/description.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// Where a model keeps the five override variables.
struct OverrideVariables
{
    Var<std::int32_t> usesPlacement;
    Var<std::int32_t> angleFree;
    Var<float> distance;
    Var<float> angle;
    Var<MATH_Vector> axis;
};
using OverrideTable = DispatchTable<const OverrideVariables*>;
OverrideTable& OverrideModels();

void fnb_Override_UsesPlacement(ObjRef source, std::int32_t* out);
void fnb_Override_AngleFree(ObjRef source, std::int32_t* out);
void fnf_Override_GetDistance(ObjRef source, float* out);
// The angle brought into -180..180 and written back.
void fnf_Override_GetAngle(ObjRef source, float* out);
void fnv_Override_GetAxis(ObjRef source, MATH_Vector* out);

} // namespace scripts::Camera
