/*
 * Vector, quaternion and 4x4 matrix helpers for row vectors, where translation sits in the fourth
 * row and transforms chain from left to right. Each function is a pure computation that writes its
 * result through out and returns out, except that the inverse returns null when there is none.
 * Results are built in locals or temporaries before out is written, so an input may share its
 * storage. The view matrix is built from the file's own cross and dot products and the inline
 * vector normalisation.
 */
#include "engine/base/d3dxmath.h"

#include <cfloat>
#include <cmath>
#include <utility>

MATH_Quaternion* D3DXQuaternionNormalize(MATH_Quaternion* out, const MATH_Quaternion* q)
{
    const float lengthSq = q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w;
    // Written as a negated comparison so that a NaN length also takes the zero branch.
    if (!(lengthSq > FLT_MIN))
    {
        *out = {0.0f, 0.0f, 0.0f, 0.0f};
        return out;
    }
    const float length = std::sqrt(lengthSq);
    *out = {q->x / length, q->y / length, q->z / length, q->w / length};
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    // Every element of the product needs a full row of a and a column of b, so writing straight
    // into out would spoil an operand that shares its storage.
    D3DXMATRIX product;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            product.m[row][column] = a->m[row][0] * b->m[0][column] + a->m[row][1] * b->m[1][column] +
                                     a->m[row][2] * b->m[2][column] + a->m[row][3] * b->m[3][column];
        }
    }
    *out = product;
    return out;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
{
    // Gauss-Jordan elimination with partial pivoting, in double precision.
    double work[4][8];
    // Each work row holds a row of m followed by a row of the identity; reducing the left half to
    // the identity turns the right half into the inverse.
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            work[row][column] = m->m[row][column];
            work[row][column + 4] = row == column ? 1.0 : 0.0;
        }
    }
    double det = 1.0;
    for (int column = 0; column < 4; ++column)
    {
        // The largest remaining entry of the column becomes the pivot, which keeps the divisions
        // below from magnifying rounding errors.
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
        {
            if (std::fabs(work[row][column]) > std::fabs(work[pivot][column]))
            {
                pivot = row;
            }
        }
        // Only an exact zero counts as singular; neither out nor determinant has been written yet.
        if (work[pivot][column] == 0.0)
        {
            return nullptr;
        }
        // A row swap flips the sign of the determinant, which is otherwise the product of the
        // pivots: diagonal 2, 4, 1, 1 gives 8.
        if (pivot != column)
        {
            std::swap(work[pivot], work[column]);
            det = -det;
        }
        const double scale = work[column][column];
        det *= scale;
        for (double& value : work[column])
        {
            value /= scale;
        }
        for (int row = 0; row < 4; ++row)
        {
            if (row == column)
            {
                continue;
            }
            // Copied first, because the loop overwrites this very entry with zero at k == column.
            const double factor = work[row][column];
            for (int k = 0; k < 8; ++k)
            {
                work[row][k] -= factor * work[column][k];
            }
        }
    }
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            out->m[row][column] = static_cast<float>(work[row][column + 4]);
        }
    }
    if (determinant)
    {
        *determinant = static_cast<float>(det);
    }
    return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    D3DXMATRIX transposed;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            transposed.m[row][column] = m->m[column][row];
        }
    }
    *out = transposed;
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar)
{
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    // With zNear 1 and zFar 5 depth is 1.25: view z 1 gives (1.25 - 1.25) / 1 = 0 and view z 5
    // gives (6.25 - 1.25) / 5 = 1.
    const float depth = zFar / (zFar - zNear);
    *out = {{{xScale, 0.0f, 0.0f, 0.0f},
             {0.0f, yScale, 0.0f, 0.0f},
             {0.0f, 0.0f, depth, 1.0f},
             {0.0f, 0.0f, -zNear * depth, 0.0f}}};
    return out;
}

namespace
{
MATH_Vector Cross(const MATH_Vector& a, const MATH_Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const MATH_Vector& a, const MATH_Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    MATH_Vector zAxis{at->x - eye->x, at->y - eye->y, at->z - eye->z};
    D3DXVec3Normalize(&zAxis, &zAxis);
    // An up vector parallel to the viewing direction has a zero cross product, which leaves both
    // the x and y axes zero.
    MATH_Vector xAxis = Cross(*up, zAxis);
    D3DXVec3Normalize(&xAxis, &xAxis);
    // No normalisation is needed: the cross product of two perpendicular unit vectors already has
    // length 1.
    const MATH_Vector yAxis = Cross(zAxis, xAxis);
    *out = {{{xAxis.x, yAxis.x, zAxis.x, 0.0f},
             {xAxis.y, yAxis.y, zAxis.y, 0.0f},
             {xAxis.z, yAxis.z, zAxis.z, 0.0f},
             {-Dot(xAxis, *eye), -Dot(yAxis, *eye), -Dot(zAxis, *eye), 1.0f}}};
    return out;
}
