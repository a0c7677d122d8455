/*
 * Starts at the default, so tests made before any reset work.
 */
#include "engine/base/tolerance.h"

float MATH_EngineTolerance = MATH_kDefaultTolerance;

void MATH_ResetEngineTolerance()
{
    MATH_EngineTolerance = MATH_kDefaultTolerance;
}
