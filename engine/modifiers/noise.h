// The engine's one-dimensional noises on an integer hash: a value noise, and a jittered wave whose knots
// are shifted at random and whose levels rise and fall between random bounds.
#pragma once

// In [0, 1): the hash of the lattice points at floor(x) and floor(x) + 1, blended linearly.
float MDF_ValueNoise(float x);
// In [0, 1]: bias bends the rise of each cell, jitter shifts the knots by up to half its amount, and
// amplitudeJitter lifts the low level and cuts the high level at random.
float MDF_JitterNoise(float x, float bias, float jitter, float amplitudeJitter);
