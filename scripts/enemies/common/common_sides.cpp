/*
 * Sorts directions round an actor by two dot products over the ground, one with the sight and one
 * with the sight's right-hand side, and resets the variables describing a hurt. The sector and the
 * hurt side each test the forward part against cosines and use the sideways part only for its
 * sign.
 */
#include "scripts/enemies/common/common_sides.h"

#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

#include <algorithm>
#include <cmath>

namespace scripts::common
{
namespace
{
float DotXY(const MATH_Vector& a, const MATH_Vector& b)
{
    return a.x * b.x + a.y * b.y;
}
} // namespace

std::int32_t fni_Direction_Sector(const MATH_Vector& position, const MATH_Vector& sight, const MATH_Vector& point,
                                  float lastThreshold)
{
    const MATH_Vector offset{point.x - position.x, point.y - position.y, 0.0f};
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    const MATH_Vector o = NormalizedXYOrZero(offset);
    const MATH_Vector s = NormalizedXYOrZero(sight);
    const float c = DotXY(o, s);
    // The sight crossed with up points right: for a sight along +x that is -y, so a point straight
    // towards -y gives c of 0 and sector 9.
    const bool right = DotXY(o, COL_Cross(s, MATH_ZAxis)) > 0.0f;
    // The limits are cosines, tested from behind to the front: about 157.5, 112.5, 75 and 45
    // degrees off the sight. The order matters, as each test relies on those before it having
    // failed.
    if (c < -0.92388f)
    {
        return 11;
    }
    if (c < -0.382683f)
    {
        return right ? 10 : 6;
    }
    if (c < 0.258819f)
    {
        return right ? 9 : 5;
    }
    if (c < 0.707107f)
    {
        return right ? 8 : 4;
    }
    if (c < lastThreshold)
    {
        return right ? 7 : 3;
    }
    // The band narrows with distance: about 45 degrees at 2.45 units and 14 at 10.
    const float band = std::acos(length / std::sqrt(length * length + 6.0f));
    // Rounding can push c just past 1, where acos has no answer and the comparison would fail; the
    // clamp prevents that.
    return std::acos(std::clamp(c, -1.0f, 1.0f)) <= band ? 1 : 2;
}

void GetHurtSide(const HurtSideCopy& copy, ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    const MATH_Vector o = NormalizedXYOrZero(COL_Sub(Get(self, copy.targetPosition), Get(self, copy.position)));
    const MATH_Vector s = NormalizedXYOrZero(Get(self, copy.sight));
    const float f = DotXY(o, s);
    const float g = DotXY(o, COL_Cross(s, MATH_ZAxis));
    // 0.707107 is the cosine of 45 degrees, so front and behind are quarters, and the sign of g
    // splits the rest.
    const std::int32_t where = f >= 0.707107f ? 0 : f <= -0.707107f ? 1 : g > 0.0f ? 2 : 3;
    const std::int32_t h = Get(self, copy.direction);
    *out = copy.answers[where][h == 1 ? 0 : h == 2 ? 1 : 2];
}

void Hurt_Clear(const HurtClearCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    // The flag itself is not lowered here unless the copy also names it among the variables reset
    // below.
    if (!self || Get(self, copy.flag) == 0)
    {
        return;
    }
    for (Var<std::int32_t> v : copy.zeroed)
    {
        Set(self, v, 0);
    }
    Set(self, copy.type, -1);
    Set(self, copy.level, 1);
    for (Var<MATH_Vector> v : copy.vectors)
    {
        Set(self, v, MATH_Vector{});
    }
    Set(self, copy.damage, 0.0f);
    Set(self, copy.extra, 0);
}

} // namespace scripts::common
