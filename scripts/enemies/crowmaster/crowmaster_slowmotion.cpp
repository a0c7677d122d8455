/*
 * Fits the CrowMaster to the slow motion the enemies share. Family supplies the variables, the
 * test for the second speed and the way a factor is applied, and the public functions pass their
 * arguments on to the template built from it. Control also comes back from the template: Apply
 * puts a factor on the actor and then on its soul, so both run at the same pace.
 */
#include "scripts/enemies/crowmaster/crowmaster_slowmotion.h"

#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/common/common_slowmotion_family.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr auto mf_SlowMo_Factor = VarOf<float>(kStatedRows, "mf_SlowMo_Factor");

// The template reaches these members by name, so their names and signatures must stay as it
// expects them.
struct Family
{
    static constexpr ModelKey Model() { return kModelKey; }
    static constexpr auto kCount = VarOf<std::int32_t>(kStatedRows, "mi_SlowMo_StepCount");
    static constexpr auto kRemaining = ArrayOf<float>(kStatedRows, "maf_SlowMo_Remaining");
    static constexpr auto kDuration = ArrayOf<float>(kStatedRows, "maf_SlowMo_Duration");
    static constexpr auto kSpeed = ArrayOf<float>(kStatedRows, "maf_SlowMo_Speed");
    static constexpr auto kFactor = mf_SlowMo_Factor;
    // All 32 bits set: masking an id with it changes nothing.
    static constexpr std::uint32_t kIdMask = 0xFFFFFFFFu;
    static constexpr const char* kInvalid = "INVALID SlowMotion Speed";
    static ObjRef CombatManager() { return common::SlowMotion_CombatManager(); }
    // In its special state (54) or its actions 26 to 37 it takes the global slow motion's second speed.
    static bool Alternative(const AI_Instance* self, OBJ_GameObject* object)
    {
        const std::int32_t action = AI_Act_GetAction(object);
        // Both ends count: actions 26 and 37 qualify, 25 and 38 do not unless the state is 54.
        return Get(self, VarOf<std::int32_t>(kStatedRows, "mi_State")) == 54 || (action >= 26 && action <= 37);
    }
    // The factor must be stored before the soul's call, because fn_Soul_SetTimeFactor takes no
    // factor and reads it from the variable.
    static void Apply(ObjRef me, OBJ_GameObject* object, AI_Instance* self, float factor)
    {
        Set(self, mf_SlowMo_Factor, factor);
        AI_Obj_SetTimeFactor(object, factor);
        fn_Soul_SetTimeFactor(me, Get(self, mo_Soul));
    }
    // Goes through the public function, which leads back into the template's DefaultStages.
    static void HurtDefault(ObjRef me) { fn_SlowMotion_PresetEnter(me); }
};
using Body = common::SlowMotionFamily<Family>;
} // namespace

void fn_SlowMotion_Clear(ObjRef actor)
{
    Body::Clear(actor);
}

// Despite its name, this runs the template's Suspend.
void fn_SlowMotion_Arm(ObjRef actor)
{
    Body::Suspend(actor);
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

// `flag` only says whether to act; the object changed is the one in mo_Soul. Apply passes mo_Soul
// itself, so without a soul nothing happens.
void fn_Soul_SetTimeFactor(ObjRef actor, ObjRef flag)
{
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* soul = ObjectOf(Get(self, mo_Soul));
    if (flag != kNoObject && soul)
    {
        AI_Obj_SetTimeFactor(soul, Get(self, mf_SlowMo_Factor));
    }
}

} // namespace scripts::CrowMaster
