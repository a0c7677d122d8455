/*
 * Turns raw stick readings into per-pad vectors and lengths kept in the interface object's arrays,
 * where other scripts read them. SamplePad first moves the last reading into the previous slots,
 * then stores the new one, and in between runs a small timer that decides when the movement
 * reference follows the stick. fn_ResetInput zeroes the same arrays, so a caller that repeats it
 * holds the sticks at rest. The two getters share ReadStick and return the stored sample, not the
 * live stick.
 */
#include "scripts/camera/global_input.h"

#include "engine/ai/natives/aiinputquery.h"
#include "engine/base/vec3.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Global
{
namespace
{
constexpr float kSampleMove = 0.001f;
constexpr float kSampleSeconds = 0.05f;

MATH_Vector Negated(const MATH_Vector& v)
{
    return {-v.x, -v.y, -v.z};
}

float Distance(const MATH_Vector& a, const MATH_Vector& b)
{
    const MATH_Vector d{a.x - b.x, a.y - b.y, a.z - b.z};
    return MATH_Vec3Length(&d);
}

// The pad's entry of the stick array, null for a pad other than 0 and 1.
void ReadStick(ObjRef global, MATH_Vector* out, std::int32_t pad, Array<MATH_Vector> stick)
{
    Procedure frame(global, kModel);
    *out = pad == 0 || pad == 1 ? GetAt(frame.instance(), stick, pad) : MATH_Vector{};
}
} // namespace

void SamplePad(AI_Instance* self, std::int32_t pad, float now)
{
    // Must run before the new sample is stored below, or the previous and current values would be
    // the same.
    SetAt(self, mav_PrevMove, pad, GetAt(self, mav_Move, pad));
    SetAt(self, maf_PrevMoveLen, pad, GetAt(self, maf_MoveLen, pad));
    MATH_Vector raw{};
    AI_Inp_GetMoveStick(pad, &raw);
    MATH_Vector move = Negated(raw);
    float length = MATH_Vec3Length(&move);
    // Diagonals can exceed 1: (1, 1, 0) has length 1.414 and becomes about (0.707, 0.707, 0) with
    // length 1. Shorter vectors keep their length, and a zero vector never reaches the division.
    if (length > 1.0f)
    {
        move = {move.x / length, move.y / length, move.z / length};
        length = 1.0f;
    }
    SetAt(self, mav_Move, pad, move);
    SetAt(self, maf_MoveLen, pad, length);

    if (GetAt(self, mab_MoveSampling, pad) == 0)
    {
        if (Distance(move, GetAt(self, mav_MoveRef, pad)) > kSampleMove)
        {
            SetAt(self, mab_MoveSampling, pad, 1);
            SetAt(self, maf_MoveSampleTime, pad, now);
        }
    }
    else if (now - GetAt(self, maf_MoveSampleTime, pad) >= kSampleSeconds)
    {
        // The reference takes the stick as it is now, not as it was when the timer started, and
        // the old reference is saved before it is overwritten.
        SetAt(self, mab_MoveSampling, pad, 0);
        SetAt(self, mav_MoveRefOld, pad, GetAt(self, mav_MoveRef, pad));
        SetAt(self, maf_MoveRefOldLen, pad, GetAt(self, maf_MoveRefLen, pad));
        SetAt(self, mav_MoveRef, pad, move);
        SetAt(self, maf_MoveRefLen, pad, length);
    }

    SetAt(self, mav_PrevLook, pad, GetAt(self, mav_Look, pad));
    SetAt(self, maf_PrevLookLen, pad, GetAt(self, maf_LookLen, pad));
    AI_Inp_GetCameraStick(pad, &raw);
    const MATH_Vector look = Negated(raw);
    SetAt(self, mav_Look, pad, look);
    SetAt(self, maf_LookLen, pad, MATH_Vec3Length(&look));
}

void fn_ResetInput(ObjRef global)
{
    Procedure frame(global, kModel);
    AI_Instance* self = frame.instance();
    constexpr Array<MATH_Vector> kVectors[] = {mav_PrevLook, mav_MoveRef, mav_MoveRefOld,
                                               mav_PrevMove, mav_Move,    mav_Look};
    constexpr Array<float> kLengths[] = {maf_PrevLookLen, maf_MoveRefOldLen, maf_MoveSampleTime, maf_MoveRefLen,
                                         maf_PrevMoveLen, maf_LookLen,       maf_MoveLen};
    for (std::int32_t pad = 0; pad < static_cast<std::int32_t>(kPads); ++pad)
    {
        for (const Array<MATH_Vector>& v : kVectors)
        {
            SetAt(self, v, pad, MATH_Vector{});
        }
        for (const Array<float>& f : kLengths)
        {
            SetAt(self, f, pad, 0.0f);
        }
        // A flag left at 1 with the start time zeroed would let the next SamplePad take a new
        // reference at once.
        SetAt(self, mab_MoveSampling, pad, 0);
    }
    AI_Inp_ResetButtons(0);
    Set(self, mb_FlushInput, 1);
}

void fnv_GetCameraStick(ObjRef global, MATH_Vector* out, std::int32_t pad)
{
    ReadStick(global, out, pad, mav_Look);
}

void fnv_GetMoveStick(ObjRef global, MATH_Vector* out, std::int32_t pad)
{
    ReadStick(global, out, pad, mav_Move);
}

} // namespace scripts::Global
