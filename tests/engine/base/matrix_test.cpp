/*
 * Checks the matrix functions against plain double arithmetic from the shared helpers, and bit for
 * bit where values should only be copied. In the layout under test, rows 0 to 2 hold the rotation,
 * the fourth column a scale per axis, row 3 the translation, and a flag word tells which parts
 * count. Several tests therefore plant junk in unflagged parts to show that it has no effect, or
 * fill outputs with a pattern to show what gets written. Random inputs come from Rigid, whose
 * generator is shared, so the matrices a test receives depend on the calls made before it.
 */
#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/vec3.h"
#include "tests/engine/base/mathtest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

namespace matrix_test
{
MATH_Matrix Rigid(float scale = 0.0f)
{
    static std::mt19937 rng(1234);
    return RandomTransform(rng, scale);
}

// Leaves out the scale column, so the length of the result is that of the rotation row alone.
MATH_Vector Row(const MATH_Matrix& m, int i)
{
    return {m.m[i][0], m.m[i][1], m.m[i][2]};
}

TEST(MatrixRecord, SixtyEightBytesAreReadFieldByField)
{
    std::uint8_t record[MATH_MATRIX_RECORD_SIZE];
    float values[16];
    for (int i = 0; i < 16; ++i)
    {
        // Multiples of 0.5 from -3 to 4.5 are exact in float and all different, so a swapped or
        // shifted field shows up.
        values[i] = 0.5f * static_cast<float>(i) - 3.0f;
    }
    std::memcpy(record, values, sizeof values);
    // The flag bytes follow the 64 bytes of floats, lowest byte first, and so read as 0x8000000E.
    // Setting the top byte shows that all four are used.
    const std::uint8_t flags[4] = {0x0E, 0x00, 0x00, 0x80};
    std::memcpy(record + 64, flags, 4);

    MATH_Matrix m;
    // A non-zero fill reveals any field the reader leaves unwritten, including the unused words,
    // which must come out as 0.
    std::memset(&m, 0xCD, sizeof m);
    MATH_MatrixFromRecord(&m, record);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(m.m[i / 4][i % 4], values[i]) << i;
    }
    EXPECT_EQ(m.flags, 0x8000000Eu);
    EXPECT_EQ(m.unused[0] | m.unused[1] | m.unused[2], 0u);
}

TEST(MatrixScale, SetScaleDropsUnitAndZeroWithinTolerance)
{
    // The tolerance is 0.0001. A scale is dropped when all axes are close to 1 or all are close to
    // 0, so 1.00005 goes and 1.0002 stays. One axis outside is enough to keep it, as in (0, 0,
    // 0.5).
    struct Case
    {
        MATH_Vector s;
        bool kept;
    } cases[] = {
        {{1.00005f, 1.0f, 1.0f}, false}, {{1.0f, 1.0f, 1.0f}, false}, {{0.00009f, 0.0f, 0.0f}, false},
        {{1.0002f, 1.0f, 1.0f}, true},   {{2.0f, 1.0f, 1.0f}, true},  {{0.0f, 0.0f, 0.5f}, true},
    };
    for (const Case& c : cases)
    {
        MATH_Matrix m = MATH_IdentityMatrix;
        // Stale content in the scale column: dropping the scale has to clear the column as well as
        // the flag.
        m.m[0][3] = 7.0f;
        MATH_MatrixSetScale(&m, &c.s);
        EXPECT_EQ((m.flags & MATH_MF_SCALE) != 0, c.kept) << c.s.x;
        MATH_Vector got;
        MATH_MatrixGetScale(&got, &m);
        if (c.kept)
        {
            EXPECT_EQ(got.x, c.s.x);
            EXPECT_EQ(got.z, c.s.z);
        }
        else
        {
            EXPECT_EQ(m.m[0][3], 0.0f);
            // A dropped scale reads back as 1, even where the value passed in was close to 0.
            EXPECT_EQ(got.x, 1.0f);
        }
    }
}

TEST(MatrixScale, UniformScaleMaxScaleAndRounding)
{
    MATH_Matrix m = MATH_IdentityMatrix;
    MATH_MatrixSetUniformScale(&m, 1.00009f);
    EXPECT_EQ(m.flags & MATH_MF_SCALE, 0u);
    EXPECT_EQ(MATH_MatrixGetMaxScale(&m), 1.0f);
    MATH_MatrixSetUniformScale(&m, 2.5f);
    EXPECT_EQ(m.flags & MATH_MF_SCALE, MATH_MF_SCALE);
    // Written straight into the column; the flag is still set from the 2.5 above, so the larger
    // value on this axis is the one reported.
    m.m[1][3] = 4.0f;
    EXPECT_EQ(MATH_MatrixGetMaxScale(&m), 4.0f);

    // The first component becomes 12345.6 in units of 0.0001 and rounds to 12346. The other two
    // lie at about -0.5 and 1.5 units and go to the even neighbours, 0 and 2.
    MATH_Vector v{1.23456f, -0.00005f, 0.00015f};
    MATH_Vec3Round4(&v);
    EXPECT_FLOAT_EQ(v.x, 1.2346f);
    EXPECT_EQ(v.y, -0.0f); // -0.5 ties to even
    EXPECT_FLOAT_EQ(v.z, 0.0002f);
}

TEST(MatrixScale, ExpandFoldsTheScaleIntoTheRows)
{
    MATH_Matrix m = Rigid(-1.0f);
    MATH_Matrix e;
    MATH_MatrixExpandScale(&e, &m);
    // The rows now carry the scale, so the flag must go; otherwise it would be applied twice.
    EXPECT_EQ(e.flags, m.flags & ~MATH_MF_SCALE);
    EXPECT_LT(MaxDifference(Effective(e), Effective(m)), 1e-5);
    EXPECT_EQ(e.m[0][3], 0.0f);
    EXPECT_EQ(e.m[3][3], 1.0f);
    // Source and destination are the same here, and the values must still equal those of the
    // separate copy exactly.
    MATH_MatrixExpandScale(&m, &m);
    EXPECT_EQ(std::memcmp(&m.m, &e.m, sizeof m.m), 0);
}

// Row and uniform scaling write the 3 x 3 part only: into a distinct matrix or in place.
TEST(MatrixScale, RowAndUniformScalingWriteOnlyTheThreeByThree)
{
    // Each entry pairs a function with the factor expected for each row, so both go through the
    // same checks. The lambdas capture nothing and therefore convert to plain function pointers.
    const struct
    {
        const char* name;
        void (*apply)(MATH_Matrix* dst, const MATH_Matrix* src);
        float k[3];
    } rows[] = {
        {"rows",
         [](MATH_Matrix* dst, const MATH_Matrix* src)
         {
             const MATH_Vector k{2.0f, 3.0f, 0.5f};
             MATH_MatrixScaleRows(dst, src, &k);
         },
         {2.0f, 3.0f, 0.5f}},
        {"uniform",
         [](MATH_Matrix* dst, const MATH_Matrix* src) { MATH_Matrix3x3Scale(dst, src, -1.5f); },
         {-1.5f, -1.5f, -1.5f}},
    };
    for (const auto& row : rows)
    {
        const MATH_Matrix src = Rigid(-1.0f);
        MATH_Matrix dst;
        // Bytes of 0x7F make large but finite floats. With 0xFF they would be NaN, and the
        // comparison of untouched elements would fail because NaN never equals itself.
        std::memset(&dst, 0x7F, sizeof dst);
        const MATH_Matrix before = dst;
        MATH_Matrix inPlace = src;
        row.apply(&dst, &src);
        row.apply(&inPlace, &inPlace);
        for (int i = 0; i < 4; ++i)
        {
            for (int j = 0; j < 4; ++j)
            {
                const bool scaled = i < 3 && j < 3;
                EXPECT_EQ(dst.m[i][j], scaled ? src.m[i][j] * row.k[i] : before.m[i][j]) << row.name;
                EXPECT_EQ(inPlace.m[i][j], scaled ? src.m[i][j] * row.k[i] : src.m[i][j]) << row.name;
            }
        }
        // Neither function updates the flags, so that is left to the caller.
        EXPECT_EQ(dst.flags, before.flags) << row.name;
        EXPECT_EQ(inPlace.flags, src.flags) << row.name;
    }
    // Scaling the rows of a rotation by positive factors gives back those factors as its scale.
    MATH_Matrix turned = Rigid();
    const MATH_Vector k{2.0f, 3.0f, 0.5f};
    MATH_MatrixScaleRows(&turned, &turned, &k);
    MATH_Vector extracted;
    MATH_MatrixExtractScale(&extracted, &turned);
    EXPECT_EQ(extracted.x, 2.0f);
    EXPECT_EQ(extracted.y, 3.0f);
    EXPECT_EQ(extracted.z, 0.5f);
}

TEST(MatrixMul, MatchesThePlainProductOnRigidAndScaledMatrices)
{
    for (float scale : {0.0f, 2.0f, -1.0f})
    {
        for (int i = 0; i < 200; ++i)
        {
            const MATH_Matrix a = Rigid(scale);
            // Odd rounds scale both factors and even rounds only the left one.
            const MATH_Matrix b = Rigid(i % 2 ? scale : 0.0f);
            MATH_Matrix out;
            MATH_MatrixMul(&out, &a, &b);
            const Mat4d expected = Multiply(Effective(a), Effective(b));
            // The stored scale is rounded to 0.0001.
            EXPECT_LT(MaxDifference(Effective(out), expected), 2e-3) << scale << " " << i;
            EXPECT_EQ(out.flags & MATH_MF_ROTATION, MATH_MF_ROTATION);
            EXPECT_EQ(out.flags & MATH_MF_TRANSLATION, MATH_MF_TRANSLATION);
            if (out.flags & MATH_MF_SCALE)
            {
                for (int r = 0; r < 3; ++r)
                {
                    // Once the scale flag is set, the row lengths belong in the scale column and
                    // the rows themselves must be unit.
                    const MATH_Vector row = Row(out, r);
                    EXPECT_NEAR(MATH_Vec3Length(&row), 1.0f, 1e-4f);
                }
            }
        }
    }
}

TEST(MatrixMul, ScalesMultiplyAndRowsStayUnit)
{
    MATH_Matrix a = MATH_IdentityMatrix;
    MATH_Matrix b = MATH_IdentityMatrix;
    MATH_MatrixSetUniformScale(&a, 2.0f);
    MATH_MatrixSetUniformScale(&b, 3.0f);
    MATH_Matrix out;
    MATH_MatrixMul(&out, &a, &b);
    // The whole word is compared: a product of two pure scales must not be flagged as turning or
    // moving.
    EXPECT_EQ(out.flags, MATH_MF_SCALE);
    MATH_Vector s;
    MATH_MatrixGetScale(&s, &out);
    EXPECT_EQ(s.x, 6.0f);
    EXPECT_EQ(s.y, 6.0f);
    EXPECT_EQ(s.z, 6.0f);
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            // The factor 6 is held in the scale column alone, so the diagonal stays at exactly 1.
            EXPECT_EQ(out.m[r][c], r == c ? 1.0f : 0.0f);
        }
    }
}

TEST(MatrixMul, LeavesItsInputsUntouched)
{
    // Junk in the scale column and w of unscaled inputs is read as 0 and 1, and never overwritten.
    MATH_Matrix a = Rigid();
    MATH_Matrix b = Rigid();
    a.m[0][3] = 5.0f;
    a.m[3][3] = 0.25f;
    b.m[2][3] = -3.0f;
    const MATH_Matrix a0 = a;
    const MATH_Matrix b0 = b;
    MATH_Matrix out;
    MATH_MatrixMul(&out, &a, &b);
    EXPECT_EQ(std::memcmp(&a, &a0, sizeof a), 0);
    EXPECT_EQ(std::memcmp(&b, &b0, sizeof b), 0);
    MATH_Matrix ca = a;
    MATH_Matrix cb = b;
    ca.m[0][3] = 0.0f;
    ca.m[3][3] = 1.0f;
    cb.m[2][3] = 0.0f;
    EXPECT_LT(MaxDifference(Effective(out), Multiply(Effective(ca), Effective(cb))), 1e-4);
    // The output gets a proper fourth column of its own; the junk planted in the inputs is not
    // passed on.
    EXPECT_EQ(out.m[0][3], 0.0f);
    EXPECT_EQ(out.m[3][3], 1.0f);
}

TEST(MatrixMul, FlagsFollowTheContent)
{
    MATH_Matrix a = MATH_IdentityMatrix;
    MATH_Matrix b = MATH_IdentityMatrix;
    // Bits that describe neither rotation, scale nor translation must not reach the result.
    a.flags = 0x30;
    MATH_Matrix out;
    // With all bits set beforehand, the check fails if the product adds to the old flags instead
    // of replacing them.
    std::memset(&out, 0xFF, sizeof out);
    MATH_MatrixMul(&out, &a, &b);
    EXPECT_EQ(out.flags, 0u);

    // Even a translation this small is flagged by the product, whereas MATH_MatrixComputeFlags
    // below ignores one of 9e-10.
    const MATH_Vector t{0.0f, 0.0f, 1e-30f};
    MATH_SetTranslation(&b, &t);
    MATH_MatrixMul(&out, &a, &b);
    EXPECT_EQ(out.flags, MATH_MF_TRANSLATION);
}

TEST(MatrixMul, AnAxisScaledToZeroStaysFinite)
{
    MATH_Matrix a = Rigid();
    // A zero scale gives the product a first row of length 0, and dividing by that length to make
    // it unit would yield NaN. The other axes stay at 2, so the scale as a whole is kept and the 0
    // can be read back.
    const MATH_Vector s{0.0f, 2.0f, 2.0f};
    MATH_MatrixSetScale(&a, &s);
    MATH_Matrix out;
    MATH_MatrixMul(&out, &a, &MATH_IdentityMatrix);
    for (const auto& row : out.m)
    {
        for (float f : row)
        {
            EXPECT_TRUE(std::isfinite(f));
        }
    }
    MATH_Vector got;
    MATH_MatrixGetScale(&got, &out);
    EXPECT_EQ(got.x, 0.0f);
    EXPECT_EQ(got.y, 2.0f);
}

TEST(MatrixInvert, UndoesRigidAndUniformlyScaledMatrices)
{
    // Only rigid and uniform cases appear. Undoing a scale per axis followed by a rotation means
    // turning back first and scaling afterwards, which a scale applied before the rotation cannot
    // express in general.
    for (float scale : {0.0f, 0.5f, 3.0f})
    {
        for (int i = 0; i < 100; ++i)
        {
            const MATH_Matrix m = Rigid(scale);
            MATH_Matrix inv;
            MATH_MatrixInvert(&inv, &m);
            // The inverse of a matrix that turns, moves or scales does the same, so the flags
            // carry over.
            EXPECT_EQ(inv.flags, m.flags);
            EXPECT_LT(MaxDifference(Multiply(Effective(m), Effective(inv)), Identity4()), 1e-4) << scale;
            const MATH_Vector p{3.0f, -7.0f, 11.0f};
            MATH_Vector q;
            MATH_Vector back;
            MATH_TransformPoint(&q, &m, &p);
            MATH_InverseTransformPoint(&back, &m, &q);
            // Looser than the matrix check above, since the point passes through translations of
            // up to 50 and picks up more rounding error.
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
            EXPECT_NEAR(back.z, p.z, 1e-3f);
        }
    }
}

TEST(MatrixInvert, GeneralThreeByThreeInverse)
{
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    for (int n = 0; n < 100; ++n)
    {
        MATH_Matrix m = MATH_IdentityMatrix;
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
            {
                // Adding 4 to the diagonal puts it between 2 and 6, against at most 2 in size
                // elsewhere, which makes nearly singular matrices unlikely and keeps the tolerance
                // usable.
                m.m[i][j] = d(rng) + (i == j ? 4.0f : 0.0f);
            }
        }
        MATH_Matrix inv = MATH_IdentityMatrix;
        MATH_Matrix3x3Inverse(&inv, &m);
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
            {
                // Element (i, j) of the product of the matrix and its inverse, which should be the
                // identity.
                const float v = m.m[i][0] * inv.m[0][j] + m.m[i][1] * inv.m[1][j] + m.m[i][2] * inv.m[2][j];
                EXPECT_NEAR(v, i == j ? 1.0f : 0.0f, 1e-5f);
            }
        }
    }
}

TEST(MatrixTranspose, CopyAndInPlaceAgree)
{
    const MATH_Matrix m = Rigid();
    MATH_Matrix t = MATH_IdentityMatrix;
    MATH_MatrixTranspose3x3(&t, &m);
    MATH_Matrix u = m;
    MATH_MatrixTranspose3x3InPlace(&u);
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            // Elements are only moved, never computed, so they compare exactly.
            EXPECT_EQ(t.m[i][j], m.m[j][i]);
            EXPECT_EQ(u.m[i][j], m.m[j][i]);
        }
    }
    // The translation row takes no part in the in-place swap.
    EXPECT_EQ(u.m[3][0], m.m[3][0]);
}

TEST(MatrixMul3x3, UsesTheTurningSideOrTheProduct)
{
    const MATH_Matrix a = Rigid();
    const MATH_Matrix b = Rigid();
    MATH_Matrix id = MATH_IdentityMatrix;

    MATH_Matrix out = MATH_IdentityMatrix;
    MATH_MatrixMul3x3(&out, &a, &b, false);
    // With false as the last argument the flags of the output stay as they were; with true the
    // rotation flag is set.
    EXPECT_EQ(out.flags, 0u);
    EXPECT_NEAR(out.m[0][1], a.m[0][0] * b.m[0][1] + a.m[0][1] * b.m[1][1] + a.m[0][2] * b.m[2][1], 1e-6f);
    MATH_MatrixMul3x3(&out, &a, &b, true);
    EXPECT_EQ(out.flags, MATH_MF_ROTATION);

    out = MATH_IdentityMatrix;
    // The identity carries no flags, so the rows of the other factor must arrive bit for bit. The
    // 12 bytes are the three floats of one row, without the scale column.
    MATH_MatrixMul3x3(&out, &id, &b, true);
    EXPECT_EQ(std::memcmp(out.m[1], b.m[1], 12), 0);
    EXPECT_EQ(out.flags, MATH_MF_ROTATION);
    out = MATH_IdentityMatrix;
    // Same shortcut with the identity on the right.
    MATH_MatrixMul3x3(&out, &a, &id, false);
    EXPECT_EQ(std::memcmp(out.m[2], a.m[2], 12), 0);
}

TEST(MatrixFlags, ComputeFlagsSnapsNearIdentityOnly)
{
    MATH_Matrix m = MATH_IdentityMatrix;
    // Both deviations are under 0.0001, so the 3 x 3 is written back as an exact identity and no
    // rotation is reported.
    m.m[0][1] = 0.00005f;
    m.m[2][2] = 1.00005f;
    EXPECT_EQ(MATH_MatrixComputeFlags(&m), 0u);
    EXPECT_EQ(m.m[0][1], 0.0f);
    EXPECT_EQ(m.m[2][2], 1.0f);
    EXPECT_EQ(m.flags, 0u);

    // Twice the tolerance: this now counts as a rotation.
    m.m[0][1] = 0.0002f;
    m.flags = 0x30;
    EXPECT_EQ(MATH_MatrixComputeFlags(&m), MATH_MF_ROTATION);
    EXPECT_EQ(m.flags, 0x30u); // the flag word itself is left alone
    const MATH_Vector r1 = Row(m, 1);
    EXPECT_NEAR(MATH_Vec3Length(&r1), 1.0f, 1e-6f);

    MATH_Matrix t = MATH_IdentityMatrix;
    // The threshold for a translation is 1e-9 and includes that value; 9e-10 just below it does
    // not count.
    t.m[3][2] = 1e-9f;
    EXPECT_EQ(MATH_MatrixComputeFlags(&t), MATH_MF_TRANSLATION);
    t.m[3][2] = 9e-10f;
    EXPECT_EQ(MATH_MatrixComputeFlags(&t), 0u);
}

TEST(MatrixFlags, UpdateFlagsDropsAUnitScaleColumn)
{
    MATH_Matrix m = MATH_IdentityMatrix;
    m.m[0][3] = m.m[1][3] = m.m[2][3] = 1.00001f;
    // Every low bit is set on purpose, as the flags must be rebuilt from the content and none of
    // the old ones kept.
    m.flags = 0xFF;
    MATH_MatrixUpdateFlags(&m);
    EXPECT_EQ(m.flags, 0u);
    EXPECT_EQ(m.m[1][3], 0.0f);
    // The scale flag was cleared by the call above, yet the column still counts. The update goes
    // by the stored values, so leftover values in an unflagged scale column would turn into a real
    // scale.
    m.m[0][3] = m.m[1][3] = m.m[2][3] = 2.0f;
    MATH_MatrixUpdateFlags(&m);
    EXPECT_EQ(m.flags, MATH_MF_SCALE);
    EXPECT_EQ(m.m[1][3], 2.0f);
}

TEST(MatrixSet, StoresRowsScaleTranslationAndFlags)
{
    const MATH_Vector r0{1, 2, 3}, r1{4, 5, 6}, r2{7, 8, 9}, t{10, 11, 12}, s{0.5f, 0.25f, 2};
    MATH_Matrix m;
    // The flag word is stored as given and not derived from the values.
    MATH_MatrixSet(&m, &r0, &r1, &r2, &t, &s, 0x2C);
    const float expected[4][4] = {{1, 2, 3, 0.5f}, {4, 5, 6, 0.25f}, {7, 8, 9, 2}, {10, 11, 12, 1}};
    EXPECT_EQ(std::memcmp(m.m, expected, sizeof expected), 0);
    EXPECT_EQ(m.flags, 0x2Cu);
}

TEST(MatrixTransform, WithoutFlagsTheThreeByThreeIsIgnored)
{
    MATH_Matrix m;
    const MATH_Vector junk{5, 6, 7}, s{2, 2, 2}, t{1, 2, 3};
    // The rows and the scale hold values that would visibly change a vector, but only the
    // translation is flagged. The point therefore just moves: 1.5 + 1 = 2.5 and 4 + 3 = 7.
    MATH_MatrixSet(&m, &junk, &junk, &junk, &t, &s, MATH_MF_TRANSLATION | 0x01);
    const MATH_Vector v{1.5f, -2.0f, 4.0f};
    MATH_Vector out;
    MATH_TransformVector(&out, &m, &v);
    EXPECT_EQ(std::memcmp(&out, &v, sizeof v), 0);
    MATH_RotateVector(&out, &m, &v);
    EXPECT_EQ(std::memcmp(&out, &v, sizeof v), 0);
    MATH_TransformPoint(&out, &m, &v);
    EXPECT_EQ(out.x, 2.5f);
    EXPECT_EQ(out.z, 7.0f);
}

// The callback form of MATH_RotateVector behaves as it does, in place too.
TEST(MatrixTransform, TheRotateThunkIsRotateVector)
{
    MATH_Matrix unflagged;
    const MATH_Vector junk{5, 6, 7}, s{2, 2, 2}, t{1, 2, 3};
    MATH_MatrixSet(&unflagged, &junk, &junk, &junk, &t, &s, 0);
    // Covers the unflagged path as well as rotation without scale, with a uniform one and with one
    // per axis.
    const MATH_Matrix matrices[] = {MATH_IdentityMatrix, unflagged, Rigid(), Rigid(2.0f), Rigid(-1.0f)};
    const MATH_Vector v{1.5f, -2.0f, 4.0f};
    for (const MATH_Matrix& m : matrices)
    {
        MATH_Vector expected;
        MATH_Vector got;
        MATH_RotateVector(&expected, &m, &v);
        MATH_RotateVectorThunk(&got, &m, &v);
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0);
        got = v;
        // Output and input are the same vector, so a component written before the others are read
        // would spoil the result.
        MATH_RotateVectorThunk(&got, &m, &got);
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0);
    }
}

// The array form gives each point exactly what MATH_TransformPoint gives it, into another array and in
// place, and a count of 0 writes nothing.
TEST(MatrixTransform, TransformPointsIsTransformPointPerPoint)
{
    MATH_Matrix unflagged;
    const MATH_Vector junk{5, 6, 7}, s{2, 2, 2}, t{1, 2, 3};
    MATH_MatrixSet(&unflagged, &junk, &junk, &junk, &t, &s, MATH_MF_TRANSLATION | 0x01);
    const MATH_Matrix matrices[] = {MATH_IdentityMatrix, unflagged, Rigid(), Rigid(2.0f), Rigid(-1.0f)};
    const MATH_Vector points[] = {{1.5f, -2.0f, 4.0f}, {0, 0, 0}, {-3.25f, 7.0f, 0.125f}, {1e4f, -1e-3f, 2.0f}};
    constexpr int n = sizeof points / sizeof points[0];
    for (const MATH_Matrix& m : matrices)
    {
        MATH_Vector expected[n];
        for (int i = 0; i < n; ++i)
        {
            MATH_TransformPoint(&expected[i], &m, &points[i]);
        }
        MATH_Vector got[n + 1];
        const MATH_Vector guard{-9, -9, -9};
        // One element past the end, to catch a loop that writes too far.
        got[n] = guard;
        MATH_TransformPoints(got, &m, points, n);
        EXPECT_EQ(std::memcmp(got, expected, sizeof expected), 0);
        EXPECT_EQ(std::memcmp(&got[n], &guard, sizeof guard), 0);
        std::memcpy(got, points, sizeof points);
        MATH_TransformPoints(got, &m, got, n);
        EXPECT_EQ(std::memcmp(got, expected, sizeof expected), 0);
        // The buffer still holds the transformed points, so a count of 0 must leave exactly those.
        MATH_TransformPoints(got, &m, points, 0);
        EXPECT_EQ(std::memcmp(got, expected, sizeof expected), 0);
    }
}

TEST(MatrixTransform, ScaleAppliesAlongTheLocalAxesBeforeTheRotation)
{
    MATH_Matrix m = MATH_IdentityMatrix;
    MATH_MatrixRotationZ(&m, std::numbers::pi_v<float> / 2, true);
    const MATH_Vector s{2.0f, 3.0f, 4.0f};
    // Set after the rotation but still applied before it, because the scale is stored apart from
    // the rows.
    MATH_MatrixSetScale(&m, &s);
    const MATH_Vector t{10.0f, 0.0f, 0.0f};
    MATH_SetTranslation(&m, &t);
    const MATH_Vector v{1.0f, 0.0f, 0.0f};
    MATH_Vector out;
    MATH_TransformVector(&out, &m, &v); // x scaled by 2, then x -> y
    EXPECT_NEAR(out.x, 0.0f, 1e-6f);
    EXPECT_NEAR(out.y, 2.0f, 1e-6f);
    // Rotation alone ignores the scale, so the length stays 1 instead of 2.
    MATH_RotateVector(&out, &m, &v);
    EXPECT_NEAR(out.y, 1.0f, 1e-6f);
    MATH_TransformPointNoScale(&out, &m, &v);
    EXPECT_NEAR(out.x, 10.0f, 1e-6f);
    EXPECT_NEAR(out.y, 1.0f, 1e-6f);
    // The input is (10, 1, 0). Only the quarter turn is undone, not the translation, which gives
    // (1, -10, 0).
    MATH_Vector in = out;
    MATH_InverseRotateVector(&out, &m, &in);
    EXPECT_NEAR(out.x, 1.0f, 1e-5f);
    EXPECT_NEAR(out.y, -10.0f, 1e-5f);
    MATH_Vector p = v;
    MATH_TransformPoint(&p, &m, &p); // in place
    EXPECT_NEAR(p.y, 2.0f, 1e-6f);
}

} // namespace matrix_test
