// Scalar maths, bit and random natives: the C-level functions that compiled scripts call and the
// handlers that take the same arguments from the value stack. Random draws use the game's one
// generator (crt_rand), in the order documented per function.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

float AI_Math_Sin(float angle);
float AI_Math_Cos(float angle);
float AI_Math_ACos(float x);
float AI_Math_Sqrt(float x);
float AI_Math_Log10(float x);
float AI_Math_Pow(float base, float exponent);
std::int32_t AI_Math_MaxInt(std::int32_t a, std::int32_t b);
std::int32_t AI_Math_MinInt(std::int32_t a, std::int32_t b);
// -2^31 stays -2^31.
std::int32_t AI_Math_AbsInt(std::int32_t x);
std::int32_t AI_Math_SignInt(std::int32_t x);
// -1.0 only for a non-zero value with the sign bit set.
float AI_Math_SignFloat(float x);
// Truncated remainder; 0 for b = 0 and for b = -1 (the one quotient that does not fit).
std::int32_t AI_Math_ModInt(std::int32_t a, std::int32_t b);
// a - b * t with t = a / b truncated to an int (saturated when it does not fit).
float AI_Math_ModFloat(float a, float b);
// Strict: |x| < the engine tolerance.
std::int32_t AI_Math_IsZero(float x);
std::int32_t AI_Math_IsNear(float a, float b, float tolerance);
// The maximum when value > maximum, else the minimum when value < minimum, else the value.
float AI_Math_Clamp(float value, float minimum, float maximum);
// t clamped to [0, 1]; a t that is not a number passes through.
float AI_Math_Lerp(float a, float b, float t);
// step * n, n the nearest int (ties to even) to value * (1 / step); a step of 0 gives the value.
float AI_Math_RoundToStep(float value, float step);

// a when a = b (no draw), else one draw.
float AI_Rand_Float(float a, float b);
// a when a = b (no draw), else AI_Rand_Index.
std::int32_t AI_Rand_Int(std::int32_t a, std::int32_t b);
// One draw r: a + ((b - a) * r) / 32767 in 32-bit arithmetic; b becomes b - 1.
std::int32_t AI_Rand_Index(std::int32_t a, std::int32_t b);
// lo + s * (the draws of n = (hi - lo) / s that fall below (m - lo) / s); lo without a draw when n < 1.
float AI_Rand_StepBinomial(float mean, float step, float maximum, float minimum);

extern const AI_NativeRow AI_MathRows[];
extern const std::size_t AI_MathRowCount;
