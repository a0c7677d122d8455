// Row access to the engine's matrices and the few vector steps that the modifiers which build an
// orientation row by row share.
#pragma once

#include "engine/base/mathtypes.h"

inline MATH_Vector MDF_Row(const MATH_Matrix* m, int row)
{
    return {m->m[row][0], m->m[row][1], m->m[row][2]};
}

inline void MDF_SetRow(MATH_Matrix* m, int row, const MATH_Vector& v)
{
    m->m[row][0] = v.x;
    m->m[row][1] = v.y;
    m->m[row][2] = v.z;
}

MATH_Vector MDF_Cross(const MATH_Vector& a, const MATH_Vector& b);
MATH_Vector MDF_Sub(const MATH_Vector& a, const MATH_Vector& b);
// False, and out untouched, for a vector too short to give a direction.
bool MDF_Normalised(const MATH_Vector& v, MATH_Vector* out);
