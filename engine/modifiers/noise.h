// The engine's one-dimensional noises: a gradient noise over the shared noise tables, an integer-hash
// value noise, and a jittered ping-pong wave built on the hash; and the two-dimensional gradient noise.
#pragma once

#include <cstdint>

// About [-1, 1]; 0 at every integer, period 256.
float MATH_GradientNoise1(float x);
// [0, 1).
float MATH_HashNoise01(std::int32_t n);
// [-1, 1]: the hash of n smoothed with its two neighbours.
float MATH_SmoothHashNoise(std::int32_t n);
// [-1, 1]: the smoothed hash of the integers around x, blended linearly.
float MATH_ValueNoise1(float x);
// [0, 1]: rises from a random low level at even knots to a random high level at odd ones and falls
// back; bias bends each rise, jitter moves the knots by up to half its amount.
float MATH_JitterWave(float x, float bias, float jitter, float amplitudeJitter);
// About [-1, 1]: the two-dimensional gradient noise over the same tables.
float MDF_GradientNoise2D(float x, float y);
