// The targets' speeds, smoothed over their last five samples for the fighters that lead their aim.
#include "engine/ai/natives/aidynamics.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Combat_Manager
{
namespace
{
constexpr std::int32_t kSamples = static_cast<std::int32_t>(kSpeedSamples);
} // namespace

void fn_UpdateActorSpeeds(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t i = 0; i < kTargets32; ++i)
    {
        const ObjRef target = GetAt(self, mao_Targets, i);
        if (target == kNoObject)
        {
            // An empty slot is skipped without touching its history or mean, which keep their last
            // values.
            continue;
        }
        MATH_Vector speed{};
        AI_Dyn_GetSpeed(ObjectOf(target), &speed);
        fn_SmoothActorSpeed(manager, i, speed);
    }
}

// Sample 0 is the oldest and the last one the newest. With 1, 2, 3, 4, 5 stored on one axis and 6
// arriving, the loop drops the 1, the history becomes 2, 3, 4, 5, 6, and the mean is 20 * 0.2 = 4.
void fn_SmoothActorSpeed(ObjRef manager, std::int32_t targetIndex, const MATH_Vector& speed)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    MATH_Vector sum = speed;
    for (std::int32_t k = 0; k < kSamples - 1; ++k)
    {
        // Sample k + 1 is read before the next pass overwrites it, so the loop has to run upwards.
        const MATH_Vector next = GetAt(self, mav_TargetSpeedHistory, {k + 1, targetIndex});
        SetAt(self, mav_TargetSpeedHistory, {k, targetIndex}, next);
        sum = COL_Add(sum, next);
    }
    SetAt(self, mav_TargetSpeedHistory, {kSamples - 1, targetIndex}, speed);
    // The factor is one fifth, so it has to change together with kSpeedSamples.
    SetAt(self, mav_TargetMeanSpeed, targetIndex, COL_Mul(sum, 0.2f));
}

} // namespace scripts::Combat_Manager
