// The identity rotation at a translation, the matrix that modifier tests and benchmarks place objects with.
#pragma once

#include "engine/base/matrix.h"

inline MATH_Matrix MatrixAt(float x, float y, float z)
{
    MATH_Matrix m = MATH_IdentityMatrix;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    MATH_MatrixUpdateFlags(&m);
    return m;
}
