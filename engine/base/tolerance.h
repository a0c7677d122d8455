// The engine tolerance: the bound of the near-zero tests that display, collision and the script natives
// share. Scripts may replace it; loading a world and starting the engine set it back.
#pragma once

inline constexpr float MATH_kDefaultTolerance = 0.0001f;

inline float MATH_EngineTolerance = MATH_kDefaultTolerance;

inline void MATH_ResetEngineTolerance()
{
    MATH_EngineTolerance = MATH_kDefaultTolerance;
}
