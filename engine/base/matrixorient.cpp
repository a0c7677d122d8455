/*
 * Builds and repairs the three rotation rows of a matrix as a right-handed frame, using cross
 * products. One row is fixed first, a second direction settles the turn around it, and the
 * remaining rows follow, so the second direction may be bent but the first is not. The setters and
 * the three orthonormalisers with a clear argument end in Finish, which keeps the flag word in
 * step with the rows; MATH_MatrixOrthonormalizeKeepX leaves flags to its caller.
 */
#include "engine/base/matrixorient.h"

#include "engine/base/d3dxmath.h"
#include "engine/base/vec3.h"

#include <cmath>

namespace
{
MATH_Vector GetRow(const MATH_Matrix* m, int i)
{
    return {m->m[i][0], m->m[i][1], m->m[i][2]};
}

void PutRow(MATH_Matrix* m, int i, const MATH_Vector& v)
{
    m->m[i][0] = v.x;
    m->m[i][1] = v.y;
    m->m[i][2] = v.z;
}

void Finish(MATH_Matrix* m, bool clear)
{
    if (clear)
    {
        for (int i = 0; i < 3; ++i)
        {
            m->m[i][3] = 0.0f;
            m->m[3][i] = 0.0f;
        }
        m->flags &= ~(MATH_MF_TRANSLATION | MATH_MF_SCALE);
    }
    // Set even when the rows come out as the identity; that costs a multiplication but changes no
    // result.
    m->flags |= MATH_MF_ROTATION;
}

bool AllBelow(const MATH_Vector& v, float bound)
{
    return std::fabs(v.x) < bound && std::fabs(v.y) < bound && std::fabs(v.z) < bound;
}

bool ExactlyZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

MATH_Vector Normalized(const MATH_Vector& v)
{
    MATH_Vector r;
    D3DXVec3Normalize(&r, &v);
    return r;
}

MATH_Vector Cross(const MATH_Vector& a, const MATH_Vector& b)
{
    MATH_Vector r;
    MATH_Vec3Cross(&r, &a, &b);
    return r;
}

// Rebuilds a right-handed frame from the kept row k and the row after it, then normalises every row.
// The two rows computed are (k + 2) = k x (k + 1), then (k + 1) = (k + 2) x k.
void Orthonormalize(MATH_Matrix* m, int k, const MATH_Vector& axis, bool clear)
{
    // For k = 1 the kept row is 1, row 0 = row 1 x row 2, then row 2 = row 0 x row 1. The old row
    // k + 2 is never read, so a mirrored frame comes out right-handed. Row k + 1 must not be zero
    // or parallel to the kept row, or both products vanish.
    const int k1 = (k + 1) % 3;
    const int k2 = (k + 2) % 3;
    MATH_Vector kept = GetRow(m, k);
    if (ExactlyZero(kept))
    {
        kept = axis;
    }
    const MATH_Vector third = Cross(kept, GetRow(m, k1));
    const MATH_Vector second = Cross(third, kept);
    PutRow(m, k, Normalized(kept));
    PutRow(m, k1, Normalized(second));
    PutRow(m, k2, Normalized(third));
    Finish(m, clear);
}
} // namespace

// Sight (0, -1, 0) with up (0, 0, 1) gives row 1 = (0, 1, 0), row 0 = (1, 0, 0) and row 2 = (0, 0,
// 1), the identity.
void MATH_MatrixSetSight(MATH_Matrix* m, const MATH_Vector* sight, const MATH_Vector* up, bool clear)
{
    MATH_Vector row1 = Normalized(*sight);
    MATH_Vec3Neg(&row1, &row1);
    MATH_Vector row0;
    if (up != nullptr)
    {
        MATH_Vector u = Normalized(*up);
        row0 = Cross(*sight, u);
        if (AllBelow(row0, 1e-9f))
        {
            // Sight along up: nudge up so the roll is still defined.
            u.x += 0.0001f;
            row0 = Cross(*sight, u);
        }
        MATH_Vec3Neg(&row0, &row0);
    }
    else
    {
        // Needs a current row 2 that is not parallel to sight, as this branch has no fallback.
        row0 = Cross(row1, GetRow(m, 2));
    }
    row0 = Normalized(row0);
    PutRow(m, 0, row0);
    PutRow(m, 1, row1);
    // Rows 0 and 1 are perpendicular unit vectors here, so their product needs no normalising.
    PutRow(m, 2, Cross(row0, row1));
    Finish(m, clear);
}

void MATH_MatrixSetUp(MATH_Matrix* m, const MATH_Vector* sight, const MATH_Vector* up, bool clear)
{
    const MATH_Vector row2 = Normalized(*up);
    MATH_Vector row1 = GetRow(m, 1);
    if (sight != nullptr)
    {
        row1 = Normalized(*sight);
        MATH_Vec3Neg(&row1, &row1);
    }
    MATH_Vector row0 = Cross(row1, row2);
    // Heading along up leaves no direction for row 0. With sight and up both (0, 0, 1), row 1
    // becomes (1, 0, -1) and row 0 comes out as (0, -1, 0).
    if (AllBelow(row0, 1e-7f))
    {
        MATH_Vec3AddTo(&row1, &MATH_XAxis);
        row0 = Cross(row1, row2);
    }
    row0 = Normalized(row0);
    PutRow(m, 0, row0);
    // Row 1 is rebuilt because the requested heading need not be perpendicular to up.
    PutRow(m, 1, Cross(row2, row0));
    PutRow(m, 2, row2);
    Finish(m, clear);
}

void MATH_SetSight(MATH_Matrix* m, const MATH_Vector* sight, const MATH_Vector* up)
{
    MATH_MatrixSetSight(m, sight, up, false);
}

void MATH_SetUp(MATH_Matrix* m, const MATH_Vector* sight, const MATH_Vector* up)
{
    MATH_MatrixSetUp(m, sight, up, false);
}

void MATH_MatrixGetAxis(MATH_Vector* out, const MATH_Matrix* m, int i)
{
    *out = GetRow(m, (i == 1 || i == 2) ? i : 0);
}

void MATH_MatrixOrthonormalizeXY(MATH_Matrix* m, bool clear)
{
    Orthonormalize(m, 0, MATH_XAxis, clear);
}

void MATH_MatrixOrthonormalizeYZ(MATH_Matrix* m, bool clear)
{
    Orthonormalize(m, 1, MATH_YAxis, clear);
}

void MATH_MatrixOrthonormalizeKeepZ(MATH_Matrix* m, bool clear)
{
    Orthonormalize(m, 2, MATH_ZAxis, clear);
}

// Takes the second direction from row 2 and ignores the old row 1, where
// MATH_MatrixOrthonormalizeXY does the reverse. A zero row 0 is not replaced by an axis here.
void MATH_MatrixOrthonormalizeKeepX(MATH_Matrix* m)
{
    const MATH_Vector row0 = Normalized(GetRow(m, 0));
    const MATH_Vector row1 = Normalized(Cross(GetRow(m, 2), row0));
    PutRow(m, 0, row0);
    PutRow(m, 1, row1);
    PutRow(m, 2, Normalized(Cross(row0, row1)));
}
