// The Brute's own time in stages: pushed by its hurts and the combat manager's global slow motion,
// advanced every frame in real seconds.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/common/common_slowmotion_family.h"

namespace scripts::Brute
{
namespace
{
// Binds the shared slow-motion template to the Brute: the template reaches the stage count, the
// per-stage arrays and the time factor through these names.
struct Family
{
    static const ModelDescription& Model() { return kModel; }
    static constexpr auto kCount = mi_SlowMotion_Stages;
    static constexpr auto kRemaining = maf_SlowMotion_Remaining;
    static constexpr auto kDuration = maf_SlowMotion_Duration;
    static constexpr auto kSpeed = maf_SlowMotion_Speed;
    static constexpr auto kFactor = mf_TimeFactor;
    static constexpr const char* kInvalid = "INVALID SlowMotion Speed";
    // A function and not a constant, because the manager's reference is looked up through the key
    // cache at the time of the call.
    static ObjRef CombatManager() { return Keys()[kCombatManager]; }
    // Down (131) or dying (172, 173), the Brute takes the global slow motion's alternative speed.
    static bool Alternative(const AI_Instance* self, OBJ_GameObject*)
    {
        const std::int32_t state = Get(self, mi_State);
        return state == 131 || state == 172 || state == 173;
    }
    // Writes the factor to the variable and to the object together; setting just one of them would
    // let the script's value and the object's real speed drift apart.
    static void Apply(ObjRef, OBJ_GameObject* object, AI_Instance* self, float factor)
    {
        Set(self, mf_TimeFactor, factor);
        AI_Obj_SetTimeFactor(object, factor);
    }
    // Leads back to the function at the end of the namespace, which runs the template's default
    // stages.
    static void HurtDefault(ObjRef me) { fn_Hurt_SlowMotionDefault(me); }
};
using SlowMotion = common::SlowMotionFamily<Family>;
} // namespace

// Like the functions after it, a plain forward to the template, so a change in stage handling
// belongs in the template or in Family.
void fn_SlowMotion_Update(ObjRef brute)
{
    SlowMotion::Update(brute);
}

void fn_SlowMotion_Push(ObjRef brute, float duration, float speed)
{
    SlowMotion::Push(brute, duration, speed);
}

void fn_SlowMotion_SetStage(ObjRef brute, std::int32_t index, float duration, float speed)
{
    SlowMotion::SetStage(brute, index, duration, speed);
}

void fn_SlowMotion_Clear(ObjRef brute)
{
    SlowMotion::Clear(brute);
}

void fn_SlowMotion_Suspend(ObjRef brute)
{
    SlowMotion::Suspend(brute);
}

void fn_SlowMotion_Release(ObjRef brute)
{
    SlowMotion::Release(brute);
}

void fn_SlowMotion_Rescale(ObjRef brute, std::int32_t first, float speed)
{
    SlowMotion::Rescale(brute, first, speed);
}

void fn_Hurt_SlowMotionDefault(ObjRef brute)
{
    SlowMotion::DefaultStages(brute);
}

} // namespace scripts::Brute
