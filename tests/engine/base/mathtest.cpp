/*
 * Builds random transforms and turns a MATH_Matrix into a plain 4 x 4 of doubles, so matrix
 * functions can be judged by ordinary arithmetic. RandomTransform takes its rotation from
 * RandomUnitQuaternion; Effective folds the flagged scale into the rows, and its results go
 * through Multiply and MaxDifference.
 */
#include "tests/engine/base/mathtest.h"

#include "engine/base/matrixrotation.h"

#include <algorithm>
#include <cmath>

MATH_Quaternion RandomUnitQuaternion(std::mt19937& rng)
{
    // Independent normal components have no preferred direction in four dimensions, so after
    // normalising no rotation is favoured.
    std::normal_distribution<float> n(0.0f, 1.0f);
    MATH_Quaternion q{n(rng), n(rng), n(rng), n(rng)};
    const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / l, q.y / l, q.z / l, q.w / l};
}

MATH_Matrix RandomTransform(std::mt19937& rng, float scale)
{
    std::uniform_real_distribution<float> t(-50.0f, 50.0f);
    std::uniform_real_distribution<float> s(0.5f, 3.0f);
    MATH_Matrix m = MATH_IdentityMatrix;
    const MATH_Quaternion q = RandomUnitQuaternion(rng);
    MATH_MatrixFromQuaternion(&m, &q);
    m.m[3][0] = t(rng);
    m.m[3][1] = t(rng);
    m.m[3][2] = t(rng);
    m.flags |= MATH_MF_TRANSLATION;
    if (scale != 0.0f)
    {
        for (int i = 0; i < 3; ++i)
        {
            // The scale sits in the fourth column, so the rotation rows keep unit length.
            m.m[i][3] = scale > 0.0f ? scale : s(rng);
        }
        m.flags |= MATH_MF_SCALE;
    }
    return m;
}

Mat4d Effective(const MATH_Matrix& m)
{
    Mat4d r = Identity4();
    // Without this flag the stored 3 x 3 is ignored and the identity stays.
    if (m.flags & MATH_MF_NOT_IDENTITY)
    {
        for (int i = 0; i < 3; ++i)
        {
            const double s = (m.flags & MATH_MF_SCALE) ? m.m[i][3] : 1.0;
            for (int j = 0; j < 3; ++j)
            {
                r[i][j] = s * m.m[i][j];
            }
        }
    }
    // The translation row is copied whatever the flags say.
    for (int j = 0; j < 3; ++j)
    {
        r[3][j] = m.m[3][j];
    }
    return r;
}

Mat4d Multiply(const Mat4d& a, const Mat4d& b)
{
    Mat4d r{};
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            for (int k = 0; k < 4; ++k)
            {
                r[i][j] += a[i][k] * b[k][j];
            }
        }
    }
    return r;
}

double MaxDifference(const Mat4d& a, const Mat4d& b)
{
    double d = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            d = std::max(d, std::fabs(a[i][j] - b[i][j]));
        }
    }
    return d;
}

Mat4d Identity4()
{
    Mat4d r{};
    for (int i = 0; i < 4; ++i)
    {
        r[i][i] = 1.0;
    }
    return r;
}
