#include "scripts/enemies/boss_fights/sivrena_slowmotion.h"

#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/common/common_slowmotion_family.h"

namespace scripts::Sivrena
{
namespace
{
struct Family
{
    static constexpr ModelKey Model() { return kModelKey; }
    static constexpr auto kCount = VarOf<std::int32_t>(kStatedRows, "mi_SlowMo_StepCount");
    static constexpr auto kRemaining = ArrayOf<float>(kStatedRows, "maf_SlowMo_Remaining");
    static constexpr auto kDuration = ArrayOf<float>(kStatedRows, "maf_SlowMo_Duration");
    static constexpr auto kSpeed = ArrayOf<float>(kStatedRows, "maf_SlowMo_Speed");
    static constexpr auto kFactor = VarOf<float>(kStatedRows, "mf_SlowMo_Factor");
    static constexpr const char* kInvalid = "INVALID SlowMotion Speed";
    static ObjRef CombatManager() { return common::SlowMotion_CombatManager(); }
};
using Body = common::SlowMotionFamily<Family>;
} // namespace

void fn_SlowMotion_Clear(ObjRef actor)
{
    Body::Clear(actor);
}

void fn_SlowMotion_AddStep(ObjRef actor, float duration, float speed)
{
    Body::Push(actor, duration, speed);
}

void fn_SlowMotion_SetStep(ObjRef actor, std::int32_t index, float duration, float speed)
{
    Body::SetStage(actor, index, duration, speed);
}

void fn_SlowMotion_Rescale(ObjRef actor, std::int32_t first, float speed)
{
    Body::Rescale(actor, first, speed);
}

void fn_SlowMotion_ResetTimeFactor(ObjRef actor)
{
    Body::ResetTimeFactor(actor);
}

void fn_SlowMotion_PresetEnter(ObjRef actor)
{
    Body::DefaultStages(actor);
}

void fn_SlowMotion_PresetRelease(ObjRef actor)
{
    Body::Release(actor);
}

void fn_SlowMotion_HitReaction(ObjRef actor, float duration)
{
    Body::HitReaction(actor, duration);
}

void fn_SlowMotion_HitBoost(ObjRef actor, float duration)
{
    Body::HitBoost(actor, duration);
}

} // namespace scripts::Sivrena
