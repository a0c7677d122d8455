/*
 * Turns an actor about the vertical axis, by a limited step, by a blend, or at once, and turns its
 * velocity with it. The velocity is put into the object's local frame before the sight changes and
 * brought back to world space afterwards, so it keeps its angle to the body. The two functions at
 * the top only work out numbers: a factor from a squared distance, and a step that grows while
 * driven and decays otherwise.
 */
#include "scripts/enemies/common/common.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vectors.h"

#include <algorithm>

namespace scripts::common
{
namespace
{
constexpr float kDecay = 90.0f;
} // namespace

// The input is squared, so the bounds 2 and 5 are distances of about 1.41 and 2.24. Between them
// the result falls in a straight line: 3.5 gives 1.
float fnf_Turn_PathFactor(float distanceSq)
{
    if (distanceSq <= 2.0f)
    {
        return 4.0f;
    }
    return distanceSq <= 5.0f ? (5.0f - distanceSq) / 3.0f * 2.0f : 1.0f;
}

float fnf_Turn_Step(float step, bool driven, float speed, float dt, bool* turns, float most)
{
    if (!driven)
    {
        // Without drive the step loses 90 a second and stops at 0: 6 after 0.05 s is 1.5. A step
        // of 0 or less comes back unchanged and counts as not turning.
        const float left = step > 0.0f ? std::max(step - kDecay * dt, 0.0f) : step;
        *turns = left > 0.0f;
        return left;
    }
    *turns = true;
    return std::min(step + speed * dt, most);
}

bool fnb_Turn_Toward(OBJ_GameObject* object, const MATH_Vector& wanted, const MATH_Vector& sight, float* step,
                     const char* negativeZ)
{
    const float side = AI_Vec_SignedAngle(&wanted, &sight, &MATH_ZAxis);
    if (side == 0.0f)
    {
        *step = 0.0f;
        return false;
    }
    MATH_Vector axis = MATH_ZAxis;
    MATH_Vector facing{};
    AI_Vec_RotateAroundAxis(&sight, &axis, side < 0.0f ? *step : -*step, &facing);
    // A change of sign means the step went past the wanted direction, as a step of 15 does over a
    // gap of 10, so the turn ends exactly on it.
    if (AI_Math_SignFloat(AI_Vec_SignedAngle(&wanted, &facing, &MATH_ZAxis)) != AI_Math_SignFloat(side))
    {
        facing = wanted;
    }
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(object, &speed);
    MATH_Vector local{};
    // Must run before the new sight is set, since the local frame turns with the object.
    AI_Obj_DirToLocal(object, &speed, &local);
    AI_Vec_NormalizeXY(&facing);
    if (negativeZ && facing.z < 0.0f)
    {
        Diag_Hook(negativeZ);
    }
    AI_Obj_SetSightAndUp(object, facing, MATH_ZAxis);
    MATH_Vector world{};
    AI_Obj_DirToWorld(object, &local, &world);
    AI_Dyn_SetSpeed(object, &world);
    return true;
}

bool fnb_Turn_Eased(OBJ_GameObject* object, const MATH_Vector& sight, const MATH_Vector& wanted, float t,
                    const MATH_Vector& carried)
{
    MATH_Vector d{};
    AI_Vec_Slerp(&sight, &wanted, t, &d);
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
    {
        return false;
    }
    MATH_Vector local{};
    AI_Obj_DirToLocal(object, &carried, &local);
    if (d.z < 0.0f)
    {
        Diag_Hook("AI Error: Worst Error - The Z Should always be Positive, otherwise we can get a bad sight");
    }
    // A purely vertical result cannot be made a horizontal sight, so the object keeps its sight
    // and speed although the answer is true.
    if (d.x == 0.0f && d.y == 0.0f)
    {
        return true;
    }
    AI_Vec_NormalizeXY(&d);
    AI_Obj_SetSightAndUp(object, d, MATH_ZAxis);
    MATH_Vector world{};
    AI_Obj_DirToWorld(object, &local, &world);
    AI_Dyn_SetSpeed(object, &world);
    return true;
}

namespace
{
} // namespace

// The turned velocity is handed back rather than applied, and it is written only when the answer
// is true; direction is written either way.
bool fnb_Turn_Instant(OBJ_GameObject* object, const InstantTurn& turn, const MATH_Vector& point, MATH_Vector* direction,
                      MATH_Vector* velocity, const char* noDirection)
{
    MATH_Vector d = COL_Sub(point, turn.position);
    const bool none = turn.nearZero ? AI_Math_IsZero(d.x) != 0 && AI_Math_IsZero(d.y) != 0 : d.x == 0.0f && d.y == 0.0f;
    d = none ? turn.sight : NormalizedXYOrZero(d);
    // A direction behind the sight is reversed, so the turn stays within 90 degrees: with sight
    // (1, 0), (-0.6, 0.8) becomes (0.6, -0.8).
    if (turn.keepSide && COL_Dot(d, turn.sight) < 0.0f)
    {
        d = COL_Mul(d, -1.0f);
    }
    if (turn.blend != 1.0f)
    {
        const MATH_Vector unit = NormalizedXYOrZero(d);
        AI_Vec_Slerp(&turn.sight, &unit, turn.blend, &d);
    }
    MATH_Vector local{};
    AI_Obj_DirToLocal(object, &turn.velocity, &local);
    // Normalised again because the blend may have changed its length or given it height.
    d = NormalizedXYOrZero(d);
    *direction = d;
    if (d.x == 0.0f && d.y == 0.0f)
    {
        // A direction of no horizontal length would give a sight of no number: the sight stays.
        if (noDirection)
        {
            Diag_Hook(noDirection);
        }
        return false;
    }
    AI_Obj_SetSightAndUp(object, d, MATH_ZAxis);
    AI_Obj_DirToWorld(object, &local, velocity);
    return true;
}

} // namespace scripts::common
