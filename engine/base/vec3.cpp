/*
 * Helpers that change part of a matrix adjust the matching flag bits together with the elements,
 * leaving the other bits as they were; the scalar functions are small wrappers.
 */
#include "engine/base/vec3.h"

#include <cmath>
#include <cstring>

#include "platform/crtrand.h"

void MATH_MatrixCopy(MATH_Matrix* dst, const MATH_Matrix* src)
{
    // memcpy between overlapping ranges is undefined, so copying a matrix onto itself is skipped.
    if (dst != src)
    {
        std::memcpy(dst, src, sizeof *dst);
    }
}

MATH_Matrix* MATH_MatrixSetIdentity(MATH_Matrix* m)
{
    std::memcpy(m->m, MATH_IdentityMatrix.m, sizeof m->m);
    m->flags &= ~MATH_MF_NOT_IDENTITY;
    return m;
}

void MATH_MatrixCopyRotation(MATH_Matrix* dst, const MATH_Matrix* src)
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            dst->m[i][j] = src->m[i][j];
        }
    }
    // The bit is only added: one that dst already had stays, even when src lacks it.
    dst->flags |= src->flags & MATH_MF_ROTATION;
}

void MATH_MatrixCopyRotationOnly(MATH_Matrix* dst, const MATH_Matrix* src)
{
    MATH_MatrixCopyRotation(dst, src);
    for (int i = 0; i < 3; ++i)
    {
        dst->m[i][3] = 0.0f;
        dst->m[3][i] = 0.0f;
    }
    dst->flags &= ~MATH_MF_SCALE;
}

MATH_Matrix* MATH_SetTranslation(MATH_Matrix* m, const MATH_Vector* t)
{
    m->m[3][0] = t->x;
    m->m[3][1] = t->y;
    m->m[3][2] = t->z;
    m->flags |= MATH_MF_TRANSLATION;
    return m;
}

float MATH_Vec3Distance(const MATH_Vector* a, const MATH_Vector* b)
{
    return std::sqrt(MATH_Vec3DistanceSq(a, b));
}

float MATH_FAbs(float x)
{
    return std::fabs(x);
}

float MATH_Tan(float x)
{
    return static_cast<float>(std::tan(static_cast<double>(x)));
}

float MATH_RandRange(float a, float b)
{
    // The draw runs from 0 to 32767: with a = 2 and b = 6, a draw of 0 gives 2 and 32767 gives 6.
    return a + (b - a) * static_cast<float>(crt_rand()) / 32767.0f;
}

MATH_Matrix* MATH_MatrixResetRotation(MATH_Matrix* m)
{
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            m->m[row][column] = row == column ? 1.0f : 0.0f;
        }
    }
    m->flags &= ~MATH_MF_ROTATION;
    return m;
}
