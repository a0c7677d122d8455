/*
 * Writes rotations into a matrix from an angle, an axis or a quaternion, reads a quaternion back,
 * and turns an existing matrix in steps. Angles are in radians, and positive ones turn X to Y, Y
 * to Z and Z to X under the row-vector rule. The first group replaces the rows, while the
 * RotateGlobal and RotateLocal functions combine a turn with the rows already there. Each function
 * that writes a matrix sets the rotation bit, without which the vector transforms could skip the
 * rows.
 */
#include "engine/base/matrixrotation.h"

#include "engine/base/d3dxmath.h"

#include <cmath>

namespace
{
void ClearPlacement(MATH_Matrix* m, bool clear)
{
    if (!clear)
    {
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        m->m[i][3] = 0.0f;
        m->m[3][i] = 0.0f;
    }
    m->flags &= ~(MATH_MF_TRANSLATION | MATH_MF_SCALE);
}

void SetRows(MATH_Matrix* m, const float r[3][3])
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            m->m[i][j] = r[i][j];
        }
    }
    m->flags |= MATH_MF_ROTATION;
}

// Turns columns (p, q) of every row: (m_ip, m_iq) = (m_ip c - m_iq s, m_ip s + m_iq c).
void TurnColumns(MATH_Matrix* m, int p, int q, float a)
{
    const float c = std::cos(a);
    const float s = std::sin(a);
    for (int i = 0; i < 3; ++i)
    {
        const float u = m->m[i][p];
        const float v = m->m[i][q];
        m->m[i][p] = u * c - v * s;
        m->m[i][q] = u * s + v * c;
    }
    m->flags |= MATH_MF_ROTATION;
}

// Turns rows (p, q): row p = row p c + row q s, row q = row q c - row p s (old rows).
void TurnRows(MATH_Matrix* m, int p, int q, float a)
{
    const float c = std::cos(a);
    const float s = std::sin(a);
    for (int j = 0; j < 3; ++j)
    {
        // Both old values are saved because the second assignment still needs the one that the
        // first overwrites.
        const float u = m->m[p][j];
        const float v = m->m[q][j];
        m->m[p][j] = u * c + v * s;
        m->m[q][j] = v * c - u * s;
    }
    m->flags |= MATH_MF_ROTATION;
}
} // namespace

void MATH_MatrixRotationX(MATH_Matrix* m, float a, bool clear)
{
    const float c = std::cos(a);
    const float s = std::sin(a);
    // Row 1 is where the Y axis goes: a quarter turn gives (0, 0, 1).
    const float r[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, c, s}, {0.0f, -s, c}};
    ClearPlacement(m, clear);
    SetRows(m, r);
}

void MATH_MatrixRotationY(MATH_Matrix* m, float a, bool clear)
{
    const float c = std::cos(a);
    const float s = std::sin(a);
    // The minus sign sits in row 0, opposite to the X and Z forms, because the cycle runs from Z
    // to X: a quarter turn takes X to (0, 0, -1).
    const float r[3][3] = {{c, 0.0f, -s}, {0.0f, 1.0f, 0.0f}, {s, 0.0f, c}};
    ClearPlacement(m, clear);
    SetRows(m, r);
}

void MATH_MatrixRotationZ(MATH_Matrix* m, float a, bool clear)
{
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float r[3][3] = {{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}};
    ClearPlacement(m, clear);
    SetRows(m, r);
}

// q must have unit length, since it is not normalised here and any other length distorts the rows.
// For q = (0, 0, 0.7071, 0.7071), row 0 comes out as about (0, 1, 0), a quarter turn about Z.
// Scale is dropped and the translation stays.
void MATH_MatrixFromQuaternion(MATH_Matrix* m, const MATH_Quaternion* q)
{
    const float x = q->x;
    const float y = q->y;
    const float z = q->z;
    const float w = q->w;
    const float r[3][3] = {
        {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w)},
        {2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w)},
        {2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y)},
    };
    SetRows(m, r);
    m->m[0][3] = m->m[1][3] = m->m[2][3] = 0.0f;
    m->flags &= ~MATH_MF_SCALE;
}

void MATH_MatrixFromAxisAngle(MATH_Matrix* m, const MATH_Vector* axis, float a, MATH_Quaternion* q, bool clear)
{
    // A quaternion holds the half angle. The axis must already have unit length, or r will not.
    const float s = std::sin(a * 0.5f);
    const MATH_Quaternion r{axis->x * s, axis->y * s, axis->z * s, std::cos(a * 0.5f)};
    // The quaternion step drops the scale in either case, so clear really decides whether the
    // translation survives.
    ClearPlacement(m, clear);
    MATH_MatrixFromQuaternion(m, &r);
    if (q != nullptr)
    {
        *q = r;
    }
}

void MATH_MatrixFromAxisAngleAtPoint(MATH_Matrix* m, const MATH_Vector* point, const MATH_Vector* axis, float a,
                                     MATH_Quaternion* q, bool clearScale)
{
    MATH_MatrixFromAxisAngle(m, axis, a, q, false);
    const float p[3] = {point->x, point->y, point->z};
    for (int j = 0; j < 3; ++j)
    {
        // Chooses the translation p - p x R, which makes point map to itself, so the new rows must
        // be in place first. For point (1, 0, 0) and a quarter turn about Z, p x R is (0, 1, 0)
        // and the translation is (1, -1, 0). The previous translation is overwritten.
        m->m[3][j] = p[j] - (p[0] * m->m[0][j] + p[1] * m->m[1][j] + p[2] * m->m[2][j]);
    }
    if (clearScale)
    {
        m->m[0][3] = m->m[1][3] = m->m[2][3] = 0.0f;
        m->flags &= ~MATH_MF_SCALE;
    }
    m->flags |= MATH_MF_TRANSLATION | MATH_MF_ROTATION;
}

// Expects orthonormal rows and ignores the scale column. It reverses MATH_MatrixFromQuaternion up
// to sign: q and -q describe the same rotation, so the result may be the negative of the original.
void MATH_QuaternionFromMatrix(MATH_Quaternion* out, const MATH_Matrix* m)
{
    const float(*a)[4] = m->m;
    const float trace = a[0][0] + a[1][1] + a[2][2];
    MATH_Quaternion q;
    if (trace > 0.0f)
    {
        // For a rotation, trace + 1 is 4w^2, so s is 2w and k is 1 / (4w). A positive trace keeps
        // w above 0.5 and the division well conditioned.
        const float s = std::sqrt(trace + 1.0f);
        const float k = 0.5f / s;
        q = {(a[1][2] - a[2][1]) * k, (a[2][0] - a[0][2]) * k, (a[0][1] - a[1][0]) * k, s * 0.5f};
    }
    else
    {
        // With w small, the largest diagonal element marks the largest of x, y and z, and dividing
        // by that one avoids a near-zero divisor. A half turn about Z has the diagonal (-1, -1,
        // 1): i becomes 2, s is 2 and q is (0, 0, 1, 0).
        int i = a[0][0] >= a[1][1] ? 0 : 1;
        if (a[2][2] > a[i][i])
        {
            i = 2;
        }
        if (i == 0)
        {
            const float s = std::sqrt(a[0][0] - a[1][1] - a[2][2] + 1.0f);
            const float k = 0.5f / s;
            q = {s * 0.5f, (a[1][0] + a[0][1]) * k, (a[2][0] + a[0][2]) * k, (a[1][2] - a[2][1]) * k};
        }
        else if (i == 1)
        {
            const float s = std::sqrt(a[1][1] - a[0][0] - a[2][2] + 1.0f);
            const float k = 0.5f / s;
            q = {(a[1][0] + a[0][1]) * k, s * 0.5f, (a[2][1] + a[1][2]) * k, (a[2][0] - a[0][2]) * k};
        }
        else
        {
            const float s = std::sqrt(a[2][2] - a[0][0] - a[1][1] + 1.0f);
            const float k = 0.5f / s;
            q = {(a[2][0] + a[0][2]) * k, (a[2][1] + a[1][2]) * k, s * 0.5f, (a[0][1] - a[1][0]) * k};
        }
    }
    // Removes the small length error that rounding in the rows leaves.
    D3DXQuaternionNormalize(out, &q);
}

void MATH_MatrixRotateGlobalX(MATH_Matrix* m, float a)
{
    TurnColumns(m, 1, 2, a);
}

void MATH_MatrixRotateGlobalY(MATH_Matrix* m, float a)
{
    // (m_i0, m_i2) = (m_i0 c + m_i2 s, m_i2 c - m_i0 s): the (2, 0) pair turned by a.
    TurnColumns(m, 2, 0, a);
}

void MATH_MatrixRotateGlobalZ(MATH_Matrix* m, float a)
{
    TurnColumns(m, 0, 1, a);
}

// From the identity this gives the same rows as MATH_MatrixRotationX. Rounding builds up over many
// small turns, as none of the turning functions normalises the rows again.
void MATH_MatrixRotateLocalX(MATH_Matrix* m, float a)
{
    TurnRows(m, 1, 2, a);
}

void MATH_MatrixRotateLocalY(MATH_Matrix* m, float a)
{
    // row0 = row0 c - row2 s, row2 = row0 s + row2 c: the (2, 0) pair turned by a.
    TurnRows(m, 2, 0, a);
}

void MATH_MatrixRotateLocalZ(MATH_Matrix* m, float a)
{
    TurnRows(m, 0, 1, a);
}
