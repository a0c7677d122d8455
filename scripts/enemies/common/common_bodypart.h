// Where an actor's body part is, for the combat manager's vector queries, and the choice by the slope of
// the ground under it: bodies over each copy's variable or channel and tolerance.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/common/common_navigation.h"

#include <cstdint>

namespace scripts::common
{

// The part: the object in the copy's variable, or (none) the object of the animation channel.
struct BodyPartCopy
{
    ModelKey model{0};
    Var<ObjRef> part = kNone<ObjRef>;
    std::int32_t channel = 0;
};
// The part's position; the zero vector without one.
void BodyPart_Position(const BodyPartCopy& copy, ObjRef actor, MATH_Vector* out);

// onSlope when the actor's ground contact (report 64) has a normal whose z is off 1 by more than the
// tolerance, else onFlat (no ground contact included).
void SelectByGroundNormal(ModelKey model, ObjRef actor, std::int32_t* out, std::int32_t onFlat, std::int32_t onSlope,
                          float tolerance);

} // namespace scripts::common
