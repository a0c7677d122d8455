// Where a point or a hit lies round an actor, and the reset of the last hurt's description: bodies over
// each copy's variables and tables.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/common/common_navigation.h"

#include <cstdint>

namespace scripts::common
{

// The sector of the point seen from the position along the sight, over the ground: 11 behind, 10 or 6
// behind the side, 9 or 5 beside, 8 or 4 and 7 or 3 ahead of the side (the first number on the right, the
// sight crossed with up), and straight ahead (beyond the last threshold) 1 within the angle a body of
// half-width sqrt(6) spans at the point's distance, else 2.
std::int32_t fni_Direction_Sector(const MATH_Vector& position, const MATH_Vector& sight, const MATH_Vector& point,
                                  float lastThreshold);

// The side a hit came from, by where the target stands (in front within 45 degrees, behind, or beside on
// the right or the left) and the hurt's direction (1, 2 or another): a copy's table of answers.
struct HurtSideCopy
{
    ModelKey model{0};
    Var<MATH_Vector> position = kNone<MATH_Vector>;
    Var<MATH_Vector> targetPosition = kNone<MATH_Vector>;
    Var<MATH_Vector> sight = kNone<MATH_Vector>;
    Var<std::int32_t> direction = kNone<std::int32_t>;
    // [front, behind, right, left][direction 1, direction 2, any other]
    std::int32_t answers[4][3] = {};
};
void GetHurtSide(const HurtSideCopy& copy, ObjRef actor, std::int32_t* out);

// With the hurt flag set: the description of the last hurt cleared (its words to 0, its type to -1, its
// level to 1, its vectors to zero).
struct HurtClearCopy
{
    ModelKey model{0};
    Var<std::int32_t> flag = kNone<std::int32_t>;
    Var<std::int32_t> zeroed[10] = {kNone<std::int32_t>, kNone<std::int32_t>, kNone<std::int32_t>, kNone<std::int32_t>,
                                    kNone<std::int32_t>, kNone<std::int32_t>, kNone<std::int32_t>, kNone<std::int32_t>,
                                    kNone<std::int32_t>, kNone<std::int32_t>};
    Var<std::int32_t> type = kNone<std::int32_t>;
    Var<std::int32_t> level = kNone<std::int32_t>;
    Var<MATH_Vector> vectors[2] = {kNone<MATH_Vector>, kNone<MATH_Vector>};
    Var<float> damage = kNone<float>;
    Var<std::int32_t> extra = kNone<std::int32_t>;
};
void Hurt_Clear(const HurtClearCopy& copy, ObjRef actor);

} // namespace scripts::common
