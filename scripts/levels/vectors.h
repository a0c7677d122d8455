// stand-in: the level scripts are not built yet. Their vector equality compares component by component,
// so that +0 and -0 are equal.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

namespace scripts::levels
{

std::int32_t AI_Vec_IsEqual(const MATH_Vector& a, const MATH_Vector& b);

} // namespace scripts::levels
