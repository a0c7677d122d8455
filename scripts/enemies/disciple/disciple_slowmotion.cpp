// The Disciple's own time in stages: pushed by hurts, guards and the combat manager's global slow motion,
// advanced every frame in real seconds, and followed by its body copy.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/common/common_slowmotion_family.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"

namespace scripts::Disciple
{
namespace
{
// Tells the shared slow motion family which variables hold the Disciple's stages and what to do
// where its behaviour differs. The procedures below mostly forward to that family.
struct Family
{
    static const ModelDescription& Model() { return kModel; }
    static constexpr auto kCount = mi_SlowMotion_Count;
    static constexpr auto kRemaining = f_SlowMotion_Remaining;
    static constexpr auto kDuration = f_SlowMotion_Duration;
    static constexpr auto kSpeed = f_SlowMotion_Speed;
    static constexpr auto kFactor = f_TimeFactor;
    static constexpr const char* kInvalid = "DISCIPLE:: INVALID SlowMotion Speed";
    static ObjRef CombatManager() { return Keys()[kCombatManager]; }
    // Whether the global slow motion's alternative speed applies to what the Disciple does.
    static bool Alternative(const AI_Instance* self, OBJ_GameObject* object)
    {
        const std::int32_t state = Get(self, mi_State);
        if (state == 112 || state == 115)
        {
            return true;
        }
        // Within this range of states the state alone decides, and outside it the current action
        // does. State 140 gives true and state 137 false whatever the action, while state 20 gives
        // true only with one of the listed actions, such as 108.
        if (!InRange(state, 130, 159))
        {
            const std::int32_t action = AI_Act_GetAction(object);
            return action == 108 || action == 115 || action == 118 || action == 119 || action == 126 || action == 127;
        }
        return state != 137;
    }
    static void Apply(ObjRef me, OBJ_GameObject* object, AI_Instance* self, float factor)
    {
        // The factor must be stored before the body copy is updated, because
        // fn_BodyCopy_ApplyTimeFactor reads it back from f_TimeFactor. In the other order the copy
        // would run one change behind.
        Set(self, f_TimeFactor, factor);
        AI_Obj_SetTimeFactor(object, factor);
        ObjRef copy = kNoObject;
        fn_BodyCopy_ApplyTimeFactor(me, &copy, Get(self, o_BodyCopy));
    }
    static void HurtDefault(ObjRef me) { fn_Hurt_SlowMotionDefault(me); }
};
using SlowMotion = common::SlowMotionFamily<Family>;
} // namespace

void fn_SlowMotion_Push(ObjRef me, float duration, float speed)
{
    SlowMotion::Push(me, duration, speed);
}

void fn_SlowMotion_SetStage(ObjRef me, std::int32_t index, float duration, float speed)
{
    SlowMotion::SetStage(me, index, duration, speed);
}

void fn_SlowMotion_Clear(ObjRef me)
{
    SlowMotion::Clear(me);
}

void fn_SlowMotion_Suspend(ObjRef me)
{
    SlowMotion::Suspend(me);
}

void fn_SlowMotion_Release(ObjRef me)
{
    SlowMotion::Release(me);
}

void fn_SlowMotion_Rescale(ObjRef me, std::int32_t first, float speed)
{
    SlowMotion::Rescale(me, first, speed);
}

// Lays out three stages scaled by the speed of stage 0, or by 1 when there is none. It does
// nothing while the family reports no global slow motion.
void fn_SlowMotion_Guard(ObjRef me, float time)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !SlowMotion::Global())
    {
        return;
    }
    // The count is read once, before the loop, because the pushes below may change it and all
    // three stages must take the same branch.
    const std::int32_t count = Get(self, mi_SlowMotion_Count);
    const float b = count > 0 ? GetAt(self, f_SlowMotion_Speed, 0) : 1.0f;
    // With a stage 0 speed of 0.5, the stages are 0.05 at speed 0.5, the given time at 1.5 and 0.1
    // at 3.0.
    const float stages[3][2] = {{0.05f, b}, {time, 3.0f * b}, {0.1f, 6.0f * b}};
    for (std::int32_t i = 0; i < 3; ++i)
    {
        if (count > 1)
        {
            // Stage 0 supplied the base speed and stays untouched: the three stages are written at
            // indexes 1 to 3.
            fn_SlowMotion_SetStage(me, i + 1, stages[i][0], stages[i][1]);
        }
        else
        {
            fn_SlowMotion_Push(me, stages[i][0], stages[i][1]);
        }
    }
}

void fn_SlowMotion_Update(ObjRef me)
{
    SlowMotion::Update(me);
}

} // namespace scripts::Disciple
