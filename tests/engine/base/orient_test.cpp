/*
 * Checks the functions that build or repair a rotation from a sight and an up vector, or from rows
 * that are no longer perpendicular. Rows 0 to 2 of the matrix hold the axes: row 1 is the negated
 * sight direction and row 2 is up. Each function gives one row priority and derives the others
 * from it, so the tests check that row closely and the whole rotation with a shared helper.
 * Parallel vectors and zero rows have fixed fallbacks, which are tested by hand-worked cases.
 */
#include "engine/base/d3dxmath.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixorient.h"
#include "engine/base/vec3.h"
#include "tests/engine/base/mathtest.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orient_test
{
MATH_Vector Row(const MATH_Matrix& m, int i)
{
    return {m.m[i][0], m.m[i][1], m.m[i][2]};
}

void ExpectOrthonormalRightHanded(const MATH_Matrix& m)
{
    const MATH_Vector r[3] = {Row(m, 0), Row(m, 1), Row(m, 2)};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(MATH_Vec3Length(&r[i]), 1.0f, 1e-5f) << i;
        // The index wraps, so the pairs are 0-1, 1-2 and 2-0.
        EXPECT_NEAR(MATH_Vec3Dot(&r[i], &r[(i + 1) % 3]), 0.0f, 1e-5f) << i;
    }
    MATH_Vector c;
    MATH_Vec3Cross(&c, &r[0], &r[1]);
    // Row 0 x row 1 must equal row 2. A mirrored set of axes would also pass the length and angle
    // checks but gives -1 here.
    EXPECT_NEAR(MATH_Vec3Dot(&c, &r[2]), 1.0f, 1e-5f);
}

bool SameBits(const MATH_Vector& a, const MATH_Vector& b)
{
    // Compares bytes, which is stricter than ==: 0.0 and -0.0 differ here.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(Orientation, SetSightKeepsTheSightExactly)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-3.0f, 3.0f);
    for (int i = 0; i < 200; ++i)
    {
        const MATH_Vector sight{d(rng), d(rng), d(rng)};
        const MATH_Vector up{d(rng), d(rng), d(rng)};
        MATH_Matrix m = MATH_IdentityMatrix;
        MATH_MatrixSetSight(&m, &sight, &up, true);
        ExpectOrthonormalRightHanded(m);
        MATH_Vector expected;
        D3DXVec3Normalize(&expected, &sight);
        MATH_Vec3Neg(&expected, &expected);
        // An exact match requires row 1 to be the normalised, negated sight itself. Recomputing it
        // from the other rows by cross products would change the last bits.
        EXPECT_TRUE(SameBits(Row(m, 1), expected));
        EXPECT_EQ(m.flags, MATH_MF_ROTATION);
        // Row 2 leans toward the given up.
        const MATH_Vector r2 = Row(m, 2);
        EXPECT_GE(MATH_Vec3Dot(&r2, &up), 0.0f);
    }
}

TEST(Orientation, SetSightParallelToUpNudgesUp)
{
    MATH_Matrix m = MATH_IdentityMatrix;
    // The sight runs along the up axis, so their cross product is zero and gives no side direction
    // until up is nudged.
    const MATH_Vector sight{0.0f, 0.0f, -2.0f};
    const MATH_Vector up{0.0f, 0.0f, 1.0f};
    MATH_SetSight(&m, &sight, &up);
    ExpectOrthonormalRightHanded(m);
    // With up moved to (0.0001, 0, 1): row0 = -(sight x up) points along +y, row2 along +x.
    EXPECT_NEAR(m.m[0][1], 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[2][0], 1.0f, 1e-6f);
    EXPECT_EQ(m.m[1][2], 1.0f);
}

TEST(Orientation, SetSightWithoutUpKeepsTheCurrentUp)
{
    MATH_Matrix m = MATH_IdentityMatrix;
    const MATH_Vector t{1, 2, 3};
    MATH_SetTranslation(&m, &t);
    const MATH_Vector sight{1.0f, 1.0f, 0.0f};
    // A null up means the current row 2 is used, here (0, 0, 1). It is already perpendicular to
    // the sight, so it stays as it was. With false as the last argument the translation flag
    // survives and the rotation flag is added to it.
    MATH_MatrixSetSight(&m, &sight, nullptr, false);
    ExpectOrthonormalRightHanded(m);
    EXPECT_NEAR(m.m[2][2], 1.0f, 1e-6f);
    EXPECT_EQ(m.m[3][1], 2.0f);
    EXPECT_EQ(m.flags, MATH_MF_TRANSLATION | MATH_MF_ROTATION);
}

TEST(Orientation, SetUpKeepsTheUpExactly)
{
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> d(-3.0f, 3.0f);
    for (int i = 0; i < 200; ++i)
    {
        const MATH_Vector sight{d(rng), d(rng), d(rng)};
        const MATH_Vector up{d(rng), d(rng), d(rng)};
        MATH_Matrix m = MATH_IdentityMatrix;
        MATH_MatrixSetUp(&m, &sight, &up, true);
        ExpectOrthonormalRightHanded(m);
        MATH_Vector expected;
        D3DXVec3Normalize(&expected, &up);
        // Here up has priority: row 2 must be the normalised up bit for bit, and the sight is what
        // gives way.
        EXPECT_TRUE(SameBits(Row(m, 2), expected));
    }
}

TEST(Orientation, SetUpParallelToTheSightTurnsTowardX)
{
    MATH_Matrix m = MATH_IdentityMatrix;
    const MATH_Vector sight{0.0f, 0.0f, 1.0f};
    const MATH_Vector up{0.0f, 0.0f, 1.0f};
    MATH_SetUp(&m, &sight, &up);
    ExpectOrthonormalRightHanded(m);
    // row1 = (0, 0, -1) + X: row0 = row1 x up = (0, -1, 0), row1 = up x row0 = (1, 0, 0).
    EXPECT_NEAR(m.m[0][1], -1.0f, 1e-6f);
    EXPECT_NEAR(m.m[1][0], 1.0f, 1e-6f);
}

TEST(Orientation, GetAxisPicksRowsOneAndTwoElseZero)
{
    MATH_Matrix m = MATH_IdentityMatrix;
    // Makes row 1 differ from the identity, so that a wrong row would show.
    m.m[1][0] = 9.0f;
    MATH_Vector v;
    MATH_MatrixGetAxis(&v, &m, 1);
    EXPECT_EQ(v.x, 9.0f);
    MATH_MatrixGetAxis(&v, &m, 2);
    EXPECT_EQ(v.z, 1.0f);
    // An index other than 1 or 2 selects row 0, not a zero vector: x is 1 from the identity's
    // first row.
    MATH_MatrixGetAxis(&v, &m, 7);
    EXPECT_EQ(v.x, 1.0f);
}

TEST(Orientation, OrthonormalizersKeepTheirRowAndReplaceAZeroRow)
{
    struct Case
    {
        void (*fix)(MATH_Matrix*, bool);
        // Index of the row whose direction the function must preserve; the other two are rebuilt
        // around it.
        int kept;
    } cases[] = {
        {MATH_MatrixOrthonormalizeXY, 0},
        {MATH_MatrixOrthonormalizeYZ, 1},
        {MATH_MatrixOrthonormalizeKeepZ, 2},
    };
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> d(-0.3f, 0.3f);
    for (const Case& c : cases)
    {
        MATH_Matrix m = MATH_IdentityMatrix;
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
            {
                // Offsets of at most 0.3 skew the rows but keep them well away from parallel, so a
                // valid rotation can still be derived.
                m.m[i][j] += d(rng);
            }
        }
        MATH_MatrixSetUniformScale(&m, 2.0f);
        // Taken after the scaling, so its length is not 1. Only its direction has to survive,
        // which is why it is normalised before the dot product.
        const MATH_Vector before = Row(m, c.kept);
        c.fix(&m, true);
        ExpectOrthonormalRightHanded(m);
        MATH_Vector dir;
        D3DXVec3Normalize(&dir, &before);
        const MATH_Vector after = Row(m, c.kept);
        EXPECT_NEAR(MATH_Vec3Dot(&dir, &after), 1.0f, 1e-6f);
        EXPECT_EQ(m.flags, MATH_MF_ROTATION);

        MATH_Matrix z = MATH_IdentityMatrix;
        // A zero row has no direction to keep, so it is replaced by the unit axis of its own
        // index, such as (0, 1, 0) for row 1.
        z.m[c.kept][0] = z.m[c.kept][1] = z.m[c.kept][2] = 0.0f;
        c.fix(&z, false);
        ExpectOrthonormalRightHanded(z);
        EXPECT_EQ(z.m[c.kept][c.kept], 1.0f);
    }
}

TEST(Orientation, KeepXLeavesTheFlags)
{
    MATH_Matrix m = MATH_IdentityMatrix;
    m.m[0][0] = 2.0f;
    // Tilts row 1 toward row 0, so it has to be corrected while row 0 only shrinks from length 2
    // to 1.
    m.m[1][0] = 0.3f;
    // This function has no flag argument, and whatever bits are set must come through unchanged.
    m.flags = 0x22;
    MATH_MatrixOrthonormalizeKeepX(&m);
    ExpectOrthonormalRightHanded(m);
    EXPECT_EQ(m.m[0][0], 1.0f);
    EXPECT_EQ(m.flags, 0x22u);
}

} // namespace orient_test
