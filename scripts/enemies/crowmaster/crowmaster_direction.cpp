// Where b lies against a, over X and Y: ahead (1), behind (2), on one side (3) or the other (4), or nothing
// (0). The heights are dropped before the test.
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/natives/aivector.h"
#include "scripts/kit/vectors.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr float kCone = 0.707107f;
constexpr float kSide = 0.785398f;
constexpr std::int32_t kNone = 0;
constexpr std::int32_t kAhead = 1;
constexpr std::int32_t kBehind = 2;
constexpr std::int32_t kRight = 3;
constexpr std::int32_t kLeft = 4;

bool Flat(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

} // namespace

void fni_ClassifyDirection(ObjRef actor, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& b,
                           std::int32_t mode)
{
    *out = kNone;
    if (Flat(a) || Flat(b))
    {
        return;
    }
    const MATH_Vector u = FlatUnit(a);
    const MATH_Vector v = FlatUnit(b);
    const float e = u.x * v.x + u.y * v.y;
    const float s = u.x * v.y - u.y * v.x;
    if (e >= kCone && s >= -kSide && s <= kSide)
    {
        *out = kAhead;
        return;
    }
    if (mode != 0)
    {
        *out = s < 0.0f ? kRight : kLeft;
        return;
    }
    if (e >= -kCone)
    {
        if (s <= kSide && e <= kCone)
        {
            *out = kLeft;
            return;
        }
        if (s >= kSide)
        {
            *out = e <= kCone ? kRight : kNone;
            return;
        }
    }
    *out = e <= kCone && s >= -kSide && s <= kSide ? kBehind : kNone;
}

} // namespace scripts::CrowMaster
