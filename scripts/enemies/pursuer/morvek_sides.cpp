/*
 * Feeds Morvek's own variable rows to the sector and hurt-side code shared in common. The sector
 * is measured from the stored navigation position and sight, not from the actor's placement at the
 * call, so it is only as fresh as the last sampling.
 */
#include "scripts/enemies/pursuer/morvek_sides.h"

#include "scripts/enemies/common/common_sides.h"
#include "scripts/enemies/pursuer/morvek_rows.h"
#include "scripts/kit/vars.h"

namespace scripts::Morvek
{
namespace
{
constexpr auto kSidesNavPosition = VarOf<MATH_Vector>(kStatedRows, "mv_Nav_Position");
constexpr auto kSidesNavSight = VarOf<MATH_Vector>(kStatedRows, "mv_Nav_Sight");
// The cosine of 22.5 degrees, half of a 45 degree sector.
constexpr float kAheadThreshold = 0.92388f;
constexpr common::HurtSideCopy kSide = {
    .model = kModelKey,
    .position = kSidesNavPosition,
    .targetPosition = VarOf<MATH_Vector>(kStatedRows, "mv_Target_Position"),
    .sight = kSidesNavSight,
    .direction = VarOf<std::int32_t>(kStatedRows, "mi_Hurt_Direction"),
    .answers = {{2, 1, 1}, {1, 2, 2}, {2, 2, 2}, {1, 1, 1}},
};
} // namespace

// Without an instance the answer is 0, outside the 1 to 11 of the real sectors.
void fni_GetTargetSector(ObjRef actor, std::int32_t* out, const MATH_Vector& point)
{
    Procedure frame(actor, kModelKey);
    const AI_Instance* self = frame.instance();
    *out = self ? common::fni_Direction_Sector(Get(self, kSidesNavPosition), Get(self, kSidesNavSight), point,
                                               kAheadThreshold)
                : 0;
}

void fni_GetHurtSide(ObjRef actor, std::int32_t* out)
{
    common::GetHurtSide(kSide, actor, out);
}

} // namespace scripts::Morvek
