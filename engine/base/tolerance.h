// The engine tolerance: the bound of the near-zero tests that display, collision and the script natives
// share. Scripts may replace it; loading a world and starting the engine set it back.
#pragma once

inline constexpr float MATH_kDefaultTolerance = 0.0001f;

extern float MATH_EngineTolerance;

void MATH_ResetEngineTolerance();
