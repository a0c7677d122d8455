/*
 * Decodes, scales, multiplies and inverts the engine's matrices and carries vectors through them.
 * Axis scale is held apart from the rotation rows, in the fourth column; a product works it into
 * the rows, multiplies the matrices and splits it out again. The flag word ties the functions
 * together: the vector transforms skip the rows when no bit of MATH_MF_NOT_IDENTITY is set,
 * whatever the rows hold. Code that writes rows directly must therefore set the bits too, or call
 * MATH_MatrixUpdateFlags before transforming.
 */
#include "engine/base/matrix.h"

#include "engine/base/matrixorient.h"
#include "engine/base/vec3.h"

#include <cassert>
#include <cmath>
#include <cstring>

namespace
{
// Absolute and applied per component, so it suits unit axes and scales near 1: 1.00005 passes as
// 1, 1.0002 does not.
constexpr float kEqualTolerance = 0.0001f;

bool NearlyEqual(const MATH_Vector& a, const MATH_Vector& b)
{
    return std::fabs(a.x - b.x) <= kEqualTolerance && std::fabs(a.y - b.y) <= kEqualTolerance &&
           std::fabs(a.z - b.z) <= kEqualTolerance;
}

MATH_Vector Row(const MATH_Matrix& m, int i)
{
    return {m.m[i][0], m.m[i][1], m.m[i][2]};
}

MATH_Vector ScaleColumn(const MATH_Matrix& m)
{
    return {m.m[0][3], m.m[1][3], m.m[2][3]};
}

void ClearScaleColumn(MATH_Matrix* m)
{
    m->m[0][3] = m->m[1][3] = m->m[2][3] = 0.0f;
}

// The full 4 x 4 product out = a x b; out must differ from a and b.
void Multiply4x4(float out[4][4], const float a[4][4], const float b[4][4])
{
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
        }
    }
}

// a x b read as plain affine matrices (scale column 0, w 1) without copying them: the terms of the zero
// column and of w drop out of the sums; out must differ from a and b.
void MultiplyAffine(float out[4][4], const float a[4][4], const float b[4][4])
{
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
        }
        out[i][3] = 0.0f;
    }
    // Row 3 of a has an implied w of 1, so b's translation is added there once; rows 0-2 have an
    // implied 0 and get none.
    for (int j = 0; j < 3; ++j)
    {
        out[3][j] += b[3][j];
    }
    out[3][3] = 1.0f;
}

// Scale comes before rotation: with scale (2, 1, 1) and a row 0 of (0, 1, 0), the vector (3, 0, 0)
// becomes (6, 0, 0) and then (0, 6, 0).
void Transform(MATH_Vector* out, const MATH_Matrix& m, const MATH_Vector& v, bool withScale)
{
    if ((m.flags & MATH_MF_NOT_IDENTITY) == 0)
    {
        *out = v;
        return;
    }
    float c[3] = {v.x, v.y, v.z};
    if (withScale && (m.flags & MATH_MF_SCALE))
    {
        for (int i = 0; i < 3; ++i)
        {
            c[i] *= m.m[i][3];
        }
    }
    *out = {c[0] * m.m[0][0] + c[1] * m.m[1][0] + c[2] * m.m[2][0],
            c[0] * m.m[0][1] + c[1] * m.m[1][1] + c[2] * m.m[2][1],
            c[0] * m.m[0][2] + c[1] * m.m[1][2] + c[2] * m.m[2][2]};
}

// Does not test MATH_MF_TRANSLATION, so a matrix whose flags are 0 still moves points by whatever
// row 3 holds.
void AddTranslation(MATH_Vector* v, const MATH_Matrix& m)
{
    v->x += m.m[3][0];
    v->y += m.m[3][1];
    v->z += m.m[3][2];
}
} // namespace

void MATH_MatrixFromRecord(MATH_Matrix* out, const std::uint8_t* record)
{
    // Sixteen floats and the flag word. Building each word from bytes makes the result independent
    // of the host's byte order and of the record's alignment.
    std::uint32_t words[17];
    for (int i = 0; i < 17; ++i)
    {
        const std::uint8_t* b = record + 4 * i;
        words[i] =
            std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
    }
    // Copied as bit patterns: assigning by value would turn the word 0x3F800000 into about 1.07e9
    // instead of 1.0.
    std::memcpy(out->m, words, sizeof out->m);
    out->flags = words[16];
    out->unused[0] = out->unused[1] = out->unused[2] = 0;
}

void MATH_MatrixGetScale(MATH_Vector* out, const MATH_Matrix* m)
{
    *out = (m->flags & MATH_MF_SCALE) ? ScaleColumn(*m) : MATH_UnitScale;
}

// A scale of zero on all three axes counts as no scale, the same form a cleared column has. A
// single zero axis, as in (0, 1, 1), is stored and flagged.
void MATH_MatrixSetScale(MATH_Matrix* m, const MATH_Vector* s)
{
    if (NearlyEqual(*s, MATH_UnitScale) || NearlyEqual(*s, MATH_ZeroVector))
    {
        ClearScaleColumn(m);
        m->flags &= ~MATH_MF_SCALE;
        return;
    }
    m->m[0][3] = s->x;
    m->m[1][3] = s->y;
    m->m[2][3] = s->z;
    m->flags |= MATH_MF_SCALE;
}

// Unlike MATH_MatrixSetScale, this stores and flags k = 0, and MATH_TransformVector then collapses
// vectors to zero.
void MATH_MatrixSetUniformScale(MATH_Matrix* m, float k)
{
    if (std::fabs(1.0f - k) < kEqualTolerance)
    {
        ClearScaleColumn(m);
        m->flags &= ~MATH_MF_SCALE;
        return;
    }
    m->m[0][3] = m->m[1][3] = m->m[2][3] = k;
    m->flags |= MATH_MF_SCALE;
}

float MATH_MatrixGetMaxScale(const MATH_Matrix* m)
{
    // An unscaled matrix normally has zeros in the column, so its answer has to be 1 and not the
    // stored maximum.
    if ((m->flags & MATH_MF_SCALE) == 0)
    {
        return 1.0f;
    }
    float s = m->m[0][3];
    if (m->m[1][3] > s)
    {
        s = m->m[1][3];
    }
    if (m->m[2][3] > s)
    {
        s = m->m[2][3];
    }
    return s;
}

void MATH_MatrixExpandScale(MATH_Matrix* dst, const MATH_Matrix* src)
{
    if (src->flags & MATH_MF_SCALE)
    {
        for (int i = 0; i < 3; ++i)
        {
            // Read before the column is zeroed, so dst may be src. A row (0, 1, 0) with scale 2
            // becomes (0, 2, 0).
            const float s = src->m[i][3];
            for (int j = 0; j < 3; ++j)
            {
                dst->m[i][j] = src->m[i][j] * s;
            }
            dst->m[i][3] = 0.0f;
            dst->m[3][i] = src->m[3][i];
        }
        // The rows now carry a scale that the flags no longer show. That suits MATH_MatrixMul,
        // whose 4 x 4 product reads the floats and not the flags; Transform would take a matrix
        // that had the scale bit alone for the identity.
        dst->flags = src->flags & ~MATH_MF_SCALE;
    }
    else
    {
        MATH_MatrixCopy(dst, src);
    }
    dst->m[3][3] = 1.0f;
}

void MATH_Vec3Round4(MATH_Vector* v)
{
    float* c[3] = {&v->x, &v->y, &v->z};
    // 1.00004 becomes 10000.4, rounds to 10000 and comes back as 1, which hides the small length
    // errors a product leaves.
    for (float* f : c)
    {
        *f = static_cast<float>(std::nearbyint(static_cast<double>(*f) * 10000.0) * 0.0001);
    }
}

// Lengths have no sign, so a mirrored axis reports a positive scale and the mirroring stays in its
// row. Lengths under 0.00005 round to exactly 0, the value MATH_MatrixMul tests for before it
// divides.
void MATH_MatrixExtractScale(MATH_Vector* out, const MATH_Matrix* m)
{
    MATH_Vector rows[3] = {Row(*m, 0), Row(*m, 1), Row(*m, 2)};
    *out = {MATH_Vec3Length(&rows[0]), MATH_Vec3Length(&rows[1]), MATH_Vec3Length(&rows[2])};
    MATH_Vec3Round4(out);
}

// Changes the nine rotation floats alone: dst's scale column, translation and flags are not
// written, and the same holds for MATH_Matrix3x3Scale.
void MATH_MatrixScaleRows(MATH_Matrix* dst, const MATH_Matrix* src, const MATH_Vector* s)
{
    const float k[3] = {s->x, s->y, s->z};
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            dst->m[i][j] = src->m[i][j] * k[i];
        }
    }
}

void MATH_Matrix3x3Scale(MATH_Matrix* dst, const MATH_Matrix* src, float k)
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            dst->m[i][j] = src->m[i][j] * k;
        }
    }
}

// When either input is scaled, the row lengths of the expanded product become the new scale.
// Without rotation, scale 2 times scale 3 gives a row 0 of (6, 0, 0), stored as (1, 0, 0) with
// scale 6; scale 2 times 0.5 gives length 1 and no scale bit.
void MATH_MatrixMul(MATH_Matrix* out, const MATH_Matrix* a, const MATH_Matrix* b)
{
    // The inputs are read into temporaries and never written, so shared and const matrices are safe.
    const std::uint32_t inFlags = a->flags | b->flags;
    float product[4][4];
    if (inFlags & MATH_MF_SCALE)
    {
        MATH_Matrix ea;
        MATH_Matrix eb;
        MATH_MatrixExpandScale(&ea, a);
        MATH_MatrixExpandScale(&eb, b);
        Multiply4x4(product, ea.m, eb.m);
    }
    else
    {
        MultiplyAffine(product, a->m, b->m);
    }
    std::memcpy(out->m, product, sizeof product);
    // Starting from 0 drops the inputs' 0x10 and 0x20 bits.
    out->flags = 0;
    if (inFlags & MATH_MF_SCALE)
    {
        MATH_Vector s;
        MATH_MatrixExtractScale(&s, out);
        MATH_MatrixSetScale(out, &s);
        // MATH_MatrixSetScale clears a scale near 1 or 0; the rows then stay undivided, to match
        // the empty column.
        if (out->flags & MATH_MF_SCALE)
        {
            const float k[3] = {s.x, s.y, s.z};
            for (int i = 0; i < 3; ++i)
            {
                // An axis squashed to nothing keeps its zero row instead of becoming NaN.
                if (k[i] == 0.0f)
                {
                    continue;
                }
                for (int j = 0; j < 3; ++j)
                {
                    out->m[i][j] /= k[i];
                }
            }
        }
    }
    // Inherited and not measured, so a turn times its inverse still counts as rotated.
    out->flags |= inFlags & MATH_MF_ROTATION;
    if (out->m[3][0] != 0.0f || out->m[3][1] != 0.0f || out->m[3][2] != 0.0f)
    {
        out->flags |= MATH_MF_TRANSLATION;
    }
}

// Multiplies the 3 x 3 parts without applying either scale column. An input with no
// MATH_MF_NOT_IDENTITY bit is skipped and the other one's rotation copied; with neither set, b is
// copied.
void MATH_MatrixMul3x3(MATH_Matrix* out, const MATH_Matrix* a, const MATH_Matrix* b, bool merge)
{
    const bool aTurns = (a->flags & MATH_MF_NOT_IDENTITY) != 0;
    const bool bTurns = (b->flags & MATH_MF_NOT_IDENTITY) != 0;
    if (aTurns && bTurns)
    {
        // The product is complete before out is written, so on this path out may be a or b.
        float r[3][3];
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
            {
                r[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j];
            }
        }
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
            {
                out->m[i][j] = r[i][j];
            }
        }
        // Without merge this path leaves out's flags as they were, and the caller has to see that
        // the rotation bit is set.
        if (merge)
        {
            out->flags |= (a->flags | b->flags) & MATH_MF_ROTATION;
        }
        return;
    }
    MATH_MatrixCopyRotation(out, aTurns ? a : b);
}

void MATH_MatrixTranspose3x3(MATH_Matrix* out, const MATH_Matrix* m)
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            out->m[i][j] = m->m[j][i];
        }
    }
}

void MATH_MatrixTranspose3x3InPlace(MATH_Matrix* m)
{
    for (int i = 0; i < 3; ++i)
    {
        // Starting at i + 1 swaps each off-diagonal pair once; a loop from 0 would swap it back.
        for (int j = i + 1; j < 3; ++j)
        {
            const float t = m->m[i][j];
            m->m[i][j] = m->m[j][i];
            m->m[j][i] = t;
        }
    }
}

// The transpose undoes the rotation if the rows are orthonormal. The inverse scale is applied
// before that transpose, though undoing the matrix calls for it after; the two orders agree when
// the three scales are equal. Scale 2 with translation (4, 0, 0) gives scale 0.5 and translation
// (-2, 0, 0), so (6, 0, 0) goes back to (1, 0, 0).
void MATH_MatrixInvert(MATH_Matrix* out, const MATH_Matrix* m)
{
    MATH_Matrix r;
    MATH_MatrixTranspose3x3(&r, m);
    // Must precede MATH_TransformVector below, which returns negT unturned when the bits are
    // clear.
    r.flags = m->flags;
    for (int i = 0; i < 3; ++i)
    {
        // With the scale bit set, each axis scale must be nonzero, or the reciprocal is infinite.
        r.m[i][3] = (m->flags & MATH_MF_SCALE) ? 1.0f / m->m[i][3] : 0.0f;
    }
    r.m[3][3] = 1.0f;
    const MATH_Vector negT{-m->m[3][0], -m->m[3][1], -m->m[3][2]};
    MATH_Vector t;
    MATH_TransformVector(&t, &r, &negT);
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    std::memcpy(out->m, r.m, sizeof r.m);
    out->flags = r.flags;
}

// Divides the adjugate by the determinant; the cofactors of row 0 serve both the determinant and
// column 0 of the result. Translation, scale column and flags are not touched.
bool MATH_Matrix3x3TryInverse(MATH_Matrix* out, const MATH_Matrix* m)
{
    const float(*a)[4] = m->m;
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    // The finite test is needed for NaN, which would pass the size comparison. The bound keeps 1 /
    // det finite: a uniform 1e-6 gives 1e-18 and is inverted, 1e-7 gives 1e-21 and is refused.
    if (!std::isfinite(det) || std::fabs(det) < 1e-20f)
    {
        return false;
    }
    const float k = 1.0f / det;
    const float r[3][3] = {
        {c00 * k, (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * k, (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * k},
        {c01 * k, (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * k, (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * k},
        {c02 * k, (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * k, (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * k},
    };
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            out->m[i][j] = r[i][j];
        }
    }
    return true;
}

void MATH_Matrix3x3Inverse(MATH_Matrix* out, const MATH_Matrix* m)
{
    // Where NDEBUG removes the assert, a singular m leaves out unchanged and nothing is reported.
    [[maybe_unused]] const bool inverted = MATH_Matrix3x3TryInverse(out, m);
    assert(inverted && "MATH_Matrix3x3Inverse of a singular matrix");
}

void MATH_MatrixSet(MATH_Matrix* m, const MATH_Vector* row0, const MATH_Vector* row1, const MATH_Vector* row2,
                    const MATH_Vector* translation, const MATH_Vector* scale, std::uint32_t flags)
{
    // Stored as given, not checked against the content: scale (2, 2, 2) without MATH_MF_SCALE is
    // ignored by the transforms.
    m->flags = flags;
    const MATH_Vector* rows[4] = {row0, row1, row2, translation};
    const float s[4] = {scale->x, scale->y, scale->z, 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        m->m[i][0] = rows[i]->x;
        m->m[i][1] = rows[i]->y;
        m->m[i][2] = rows[i]->z;
        m->m[i][3] = s[i];
    }
}

// Takes scale from the fourth column, never from row lengths. Rows away from the identity are
// normalised, so a row (2, 0, 0) becomes (1, 0, 0) and its length is lost. Rows within tolerance
// of the unit axes are snapped onto them, so Transform loses nothing by skipping them.
std::uint32_t MATH_MatrixComputeFlags(MATH_Matrix* m)
{
    std::uint32_t flags = 0;
    const MATH_Vector s = ScaleColumn(*m);
    if (!NearlyEqual(s, MATH_UnitScale) && !NearlyEqual(s, MATH_ZeroVector))
    {
        flags |= MATH_MF_SCALE;
    }
    if (NearlyEqual(Row(*m, 0), MATH_XAxis) && NearlyEqual(Row(*m, 1), MATH_YAxis) &&
        NearlyEqual(Row(*m, 2), MATH_ZAxis))
    {
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
            {
                m->m[i][j] = MATH_IdentityMatrix.m[i][j];
            }
        }
    }
    else
    {
        MATH_MatrixOrthonormalizeKeepX(m);
        flags |= MATH_MF_ROTATION;
    }
    for (int i = 0; i < 3; ++i)
    {
        // A smaller offset gets no bit but stays in row 3, where AddTranslation still adds it.
        if (std::fabs(m->m[3][i]) >= 1e-9f)
        {
            flags |= MATH_MF_TRANSLATION;
        }
    }
    return flags;
}

// Replaces the whole word, so 0x10 and 0x20 are dropped as well.
void MATH_MatrixUpdateFlags(MATH_Matrix* m)
{
    m->flags = MATH_MatrixComputeFlags(m);
    if ((m->flags & MATH_MF_SCALE) == 0)
    {
        ClearScaleColumn(m);
    }
}

void MATH_TransformVector(MATH_Vector* out, const MATH_Matrix* m, const MATH_Vector* v)
{
    Transform(out, *m, *v, true);
}

void MATH_RotateVector(MATH_Vector* out, const MATH_Matrix* m, const MATH_Vector* v)
{
    Transform(out, *m, *v, false);
}

void MATH_RotateVectorThunk(MATH_Vector* out, const MATH_Matrix* m, const MATH_Vector* v)
{
    MATH_RotateVector(out, m, v);
}

void MATH_TransformPoint(MATH_Vector* out, const MATH_Matrix* m, const MATH_Vector* p)
{
    Transform(out, *m, *p, true);
    AddTranslation(out, *m);
}

void MATH_TransformPoints(MATH_Vector* out, const MATH_Matrix* m, const MATH_Vector* in, std::int32_t n)
{
    // A copy of the matrix lets the compiler keep it in registers: out may point anywhere.
    const MATH_Matrix local = *m;
    for (std::int32_t i = 0; i < n; ++i)
    {
        Transform(&out[i], local, in[i], true);
        AddTranslation(&out[i], local);
    }
}

void MATH_TransformPointNoScale(MATH_Vector* out, const MATH_Matrix* m, const MATH_Vector* p)
{
    Transform(out, *m, *p, false);
    AddTranslation(out, *m);
}

void MATH_InverseRotateVector(MATH_Vector* out, const MATH_Matrix* m, const MATH_Vector* v)
{
    MATH_Matrix inverse;
    MATH_MatrixTranspose3x3(&inverse, m);
    // Without the flags Transform would return v unturned. The fourth column and row 3 of the
    // temporary stay unset, which is fine because this call reads neither.
    inverse.flags = m->flags;
    Transform(out, inverse, *v, false);
}

// Inverts the matrix on each call and shares the scale limits of MATH_MatrixInvert; for many
// points, invert once and use MATH_TransformPoints.
void MATH_InverseTransformPoint(MATH_Vector* out, const MATH_Matrix* m, const MATH_Vector* p)
{
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, m);
    MATH_TransformPoint(out, &inverse, p);
}
