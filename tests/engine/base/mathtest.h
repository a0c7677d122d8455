// Shared helpers of the maths tests: random transforms and a plain reference for what a matrix does.
#pragma once

#include "engine/base/mathtypes.h"

#include <array>
#include <random>

using Mat4d = std::array<std::array<double, 4>, 4>;

// A unit quaternion spread over all rotations.
MATH_Quaternion RandomUnitQuaternion(std::mt19937& rng);
// A rigid matrix (rotation and translation) with its flags; with scale > 0 a uniform scale too, with
// scale < 0 a scale per axis in [0.5, 3].
MATH_Matrix RandomTransform(std::mt19937& rng, float scale);
// What the matrix does to a row vector: diag(s) x R, then the translation (only the flagged parts).
Mat4d Effective(const MATH_Matrix& m);
Mat4d Multiply(const Mat4d& a, const Mat4d& b);
// Largest absolute difference between the two.
double MaxDifference(const Mat4d& a, const Mat4d& b);
Mat4d Identity4();
