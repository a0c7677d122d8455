/*
 * Binds a shared slow-motion template to this boss. Family supplies the model key, the variables,
 * the speed rules and the callbacks, and the public procedures forward to Body, the template
 * instantiated for Family. Control can also come back the other way, from the template through
 * Family to fn_SlowMotion_Validate and fn_SlowMotion_PresetEnter. The step list lives in the
 * actor's variables, so nothing here holds state of its own.
 */
#include "scripts/enemies/boss_fights/sivrena_slowmotion.h"

#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/boss_fights/sivrena_setup.h"
#include "scripts/enemies/common/common_slowmotion_family.h"

namespace scripts::Sivrena
{
namespace
{
constexpr auto mf_SlowMo_Factor = VarOf<float>(kStatedRows, "mf_SlowMo_Factor");
constexpr auto kSlowmotionSlowMotionOwner = VarOf<std::int32_t>(kStatedRows, "mi_SlowMotion_Owner");
constexpr std::int32_t kDuelState = 450;

// The type alone carries the binding, since its members are static. The template finds them by
// name, so renaming one here means renaming it there too.
struct Family
{
    static constexpr ModelKey Model() { return kModelKey; }
    static constexpr auto kCount = VarOf<std::int32_t>(kStatedRows, "mi_SlowMo_StepCount");
    static constexpr auto kRemaining = ArrayOf<float>(kStatedRows, "maf_SlowMo_Remaining");
    static constexpr auto kDuration = ArrayOf<float>(kStatedRows, "maf_SlowMo_Duration");
    static constexpr auto kSpeed = ArrayOf<float>(kStatedRows, "maf_SlowMo_Speed");
    static constexpr auto kFactor = mf_SlowMo_Factor;
    static constexpr const char* kInvalid = "INVALID SlowMotion Speed";
    static ObjRef CombatManager() { return common::SlowMotion_CombatManager(); }
    static void Validate(ObjRef me) { fn_SlowMotion_Validate(me); }
    // In a duel, and in its quick attacks and evasive jumps, it takes the global slow motion's second speed.
    static bool Alternative(const AI_Instance* self, OBJ_GameObject* object)
    {
        // Either condition is enough: state 450 counts with any action, and the six listed actions
        // count in any state.
        const std::int32_t action = AI_Act_GetAction(object);
        return Get(self, VarOf<std::int32_t>(kStatedRows, "mi_State")) == kDuelState || action == 40 || action == 41 ||
               action == 75 || action == 76 || action == 127 || action == 128;
    }
    // While its own slow-motion attack runs, the slower the world the faster the boss: 4 at the stored
    // speed 0.3, 1 at 1.0.
    static float GlobalSpeed(const AI_Instance* self, const AI_Message& stored, float speed)
    {
        // The result is not clamped: a stored speed of 0.65 gives 2.5, one below 0.3 gives more
        // than 4. With the owner at 0 the passed speed goes through unchanged.
        return Get(self, kSlowmotionSlowMotionOwner) != 0 ? (1.0f - (stored.f1 - 0.3f) / 0.7f) * 3.0f + 1.0f : speed;
    }
    static void Apply(ObjRef, OBJ_GameObject* object, AI_Instance* self, float factor)
    {
        // The variable and the object's time factor are written together so that they cannot drift
        // apart.
        Set(self, mf_SlowMo_Factor, factor);
        AI_Obj_SetTimeFactor(object, factor);
    }
    // Goes through the boss's own procedure, which ends in Body::DefaultStages, so both ways in
    // set up the same steps.
    static void HurtDefault(ObjRef me) { fn_SlowMotion_PresetEnter(me); }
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

void fn_SlowMotion_Update(ObjRef actor)
{
    Body::Update(actor);
}

} // namespace scripts::Sivrena
