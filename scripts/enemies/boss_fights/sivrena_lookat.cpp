// The boss model's look-at: any number of channels through arrays, its limits as arguments, stopped in the
// hurt reactions 68 to 79, the channel set raw.
#include "scripts/enemies/boss_fights/sivrena_body.h"

#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/common/common_lookat.h"

namespace scripts::Sivrena
{
namespace
{
consteval common::LookAtCopy LookatMakeCopy()
{
    common::LookAtCopy c;
    c.model = kModelKey;
    c.target = VarOf<ObjRef>(kStatedRows, "mo_LookAt_Target");
    c.waitFlags = VarOf<std::int32_t>(kStatedRows, "mi_WaitFlags");
    c.wantedAt = ArrayOf<MATH_Vector>(kStatedRows, "mav_LookAt_Wanted");
    c.currentAt = ArrayOf<MATH_Vector>(kStatedRows, "mav_LookAt_Current");
    c.weightAt = ArrayOf<float>(kStatedRows, "maf_LookAt_Weight");
    c.lastActionAt = ArrayOf<std::int32_t>(kStatedRows, "mai_LookAt_LastAction");
    c.quietFirst = 68;
    c.quietLast = 79;
    c.rawSetters = true;
    return c;
}
constexpr common::LookAtCopy kLookAt = LookatMakeCopy();
} // namespace

void fn_LookAt_Update(ObjRef actor, std::int32_t index, ObjRef channel, float yawMin, float yawMax, float pitchDown,
                      float pitchUp)
{
    common::LookAt_Update(kLookAt, actor, index, channel, {yawMin, yawMax, pitchDown, pitchUp});
}

} // namespace scripts::Sivrena
