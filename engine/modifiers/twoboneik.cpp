// stand-in: see twoboneik.h.
#include "engine/modifiers/twoboneik.h"

#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"

#include <algorithm>


MDF_TwoBoneIKCall MDF_TwoBoneIKLog[MDF_TWO_BONE_IK_LOG_SIZE];
std::size_t MDF_TwoBoneIKLogCount = 0;

namespace
{
void Note(MDF_TwoBoneIKCallKind kind, OBJ_GameObject* object, MDF_TwoBoneIKData* data)
{
    if (MDF_TwoBoneIKLogCount < MDF_TWO_BONE_IK_LOG_SIZE)
    {
        MDF_TwoBoneIKLog[MDF_TwoBoneIKLogCount] = {kind, object, data};
    }
    ++MDF_TwoBoneIKLogCount;
}
} // namespace

void MDF_BindTwoBoneIK(OBJ_GameObject* object, MDF_TwoBoneIKData* data)
{
    data->bound = 1;
    Note(MDF_TwoBoneIKCallKind::Bind, object, data);
}

void MDF_ApplyTwoBoneIK(MDF_TwoBoneIKData* data)
{
    Note(MDF_TwoBoneIKCallKind::Apply, nullptr, data);
}

void MDF_ClearTwoBoneIKLog()
{
    MDF_TwoBoneIKLogCount = 0;
}

namespace
{
MATH_Vector Row(const MATH_Matrix* m, int row)
{
    return {m->m[row][0], m->m[row][1], m->m[row][2]};
}

// Rows 0 to 2 without their scale words.
void SetRow(MATH_Matrix* m, int row, const MATH_Vector& v)
{
    m->m[row][0] = v.x;
    m->m[row][1] = v.y;
    m->m[row][2] = v.z;
}

MATH_Vector Cross(const MATH_Vector& a, const MATH_Vector& b)
{
    MATH_Vector out;
    MATH_Vec3Cross(&out, &a, &b);
    return out;
}

MATH_Vector Normalised(MATH_Vector v)
{
    MATH_Vec3Normalize(&v);
    return v;
}

// Row 2 along the bone, row 0 across it and the old row 1, row 1 completing the frame.
void AimAlong(MATH_Matrix* m, const MATH_Vector& bone)
{
    const MATH_Vector x = Normalised(Cross(Row(m, 1), bone));
    const MATH_Vector z = Normalised(bone);
    SetRow(m, 0, x);
    SetRow(m, 2, z);
    SetRow(m, 1, Cross(z, x));
    MATH_MatrixUpdateFlags(m);
}
} // namespace

void MDF_SolveTwoBoneIK(MATH_Matrix* root, MATH_Matrix* middle, const MATH_Matrix* end, float a, float b)
{
    const MATH_Vector p0 = Row(root, 3);
    const MATH_Vector p2 = Row(end, 3);
    MATH_Vector toEnd;
    MATH_Vec3Sub(&toEnd, &p2, &p0);
    const float d = MATH_Vec3Length(&toEnd);
    if (!(d > 0.0f))
    {
        return;
    }
    // Out of reach the square below turns negative: the first bone then lies straight toward the end.
    const float x = std::clamp((a * a - b * b + d * d) / (2.0f * d), -a, a);
    const float hh = a * a - x * x;
    const float h = hh > 0.0f ? MATH_FastSqrt(hh) : 0.0f;
    MATH_Vector s = Normalised(toEnd);
    MATH_Vec3ScaleInPlace(&s, x);
    MATH_Vector w = Normalised(Cross(s, Cross(Row(root, 2), s)));
    MATH_Vec3ScaleInPlace(&w, h);
    MATH_Vector p1;
    MATH_Vec3Add(&p1, &p0, &s);
    MATH_Vec3AddTo(&p1, &w);
    SetRow(middle, 3, p1);
    MATH_Vector bone;
    MATH_Vec3Sub(&bone, &p1, &p0);
    AimAlong(root, bone);
    MATH_Vec3Sub(&bone, &p2, &p1);
    AimAlong(middle, bone);
}
