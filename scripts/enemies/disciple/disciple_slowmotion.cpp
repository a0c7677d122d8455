// The Disciple's own time in stages: pushed by hurts, guards and the combat manager's global slow motion,
// advanced every frame in real seconds, and followed by its body copy.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

namespace scripts::Disciple
{
namespace
{
constexpr std::int32_t kStages = common::SlowMotionStack::kStages;
constexpr std::int32_t kGlobalSpeedMessage = 400;
constexpr const char* kInvalid = "DISCIPLE:: INVALID SlowMotion Speed";

common::SlowMotionStack Load(const AI_Instance* self)
{
    common::SlowMotionStack stack;
    stack.count = Get(self, mi_SlowMotion_Count);
    for (std::int32_t i = 0; i < kStages; ++i)
    {
        stack.remaining[i] = GetAt(self, f_SlowMotion_Remaining, i);
        stack.duration[i] = GetAt(self, f_SlowMotion_Duration, i);
        stack.speed[i] = GetAt(self, f_SlowMotion_Speed, i);
    }
    return stack;
}

void Store(AI_Instance* self, const common::SlowMotionStack& stack)
{
    Set(self, mi_SlowMotion_Count, stack.count);
    for (std::int32_t i = 0; i < kStages; ++i)
    {
        SetAt(self, f_SlowMotion_Remaining, i, stack.remaining[i]);
        SetAt(self, f_SlowMotion_Duration, i, stack.duration[i]);
        SetAt(self, f_SlowMotion_Speed, i, stack.speed[i]);
    }
}

bool GlobalSlowMotion()
{
    std::int32_t on = 0;
    Combat_Manager::fni_SlowMotion_IsActive(Keys()[kCombatManager], &on);
    return on != 0;
}

// Whether the global slow motion's alternative speed applies to what the Disciple does.
bool AlternativeSpeed(const AI_Instance* self, std::int32_t action)
{
    const std::int32_t state = Get(self, mi_State);
    if (state == 112 || state == 115)
    {
        return true;
    }
    if (!InRange(state, 130, 159))
    {
        return action == 108 || action == 115 || action == 118 || action == 119 || action == 126 || action == 127;
    }
    return state != 137;
}

void Apply(ObjRef me, OBJ_GameObject* object, AI_Instance* self, float factor)
{
    Set(self, f_TimeFactor, factor);
    AI_Obj_SetTimeFactor(object, factor);
    ObjRef copy = kNoObject;
    fn_BodyCopy_ApplyTimeFactor(me, &copy, Get(self, o_BodyCopy));
}
} // namespace

void fn_SlowMotion_Push(ObjRef me, float duration, float speed)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    common::SlowMotionStack stack = Load(self);
    common::SlowMotion_Push(stack, duration, speed);
    Store(self, stack);
}

void fn_SlowMotion_SetStage(ObjRef me, std::int32_t index, float duration, float speed)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    common::SlowMotionStack stack = Load(self);
    if (!common::SlowMotion_SetStage(stack, index, duration, speed))
    {
        Diag_Hook("Array Out of bound");
        return;
    }
    Store(self, stack);
}

void fn_SlowMotion_Clear(ObjRef me)
{
    Procedure frame(me, kModel);
    Set(frame.instance(), mi_SlowMotion_Count, 0);
    AI_Obj_SetTimeFactor(frame.object(), 1.0f);
}

void fn_SlowMotion_Suspend(ObjRef me)
{
    Procedure frame(me, kModel);
    Set(frame.instance(), mi_SlowMotion_Count, common::kSlowMotionIdle);
}

void fn_SlowMotion_Release(ObjRef me)
{
    fn_SlowMotion_Clear(me);
    fn_SlowMotion_Push(me, 0.1f, 1.0f);
}

void fn_SlowMotion_Rescale(ObjRef me, std::int32_t first, float speed)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !GlobalSlowMotion())
    {
        return;
    }
    common::SlowMotionStack stack = Load(self);
    common::SlowMotion_Rescale(stack, first, speed);
    Store(self, stack);
    Set(self, f_TimeFactor, speed);
}

void fn_SlowMotion_Guard(ObjRef me, float time)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !GlobalSlowMotion())
    {
        return;
    }
    const std::int32_t count = Get(self, mi_SlowMotion_Count);
    const float b = count > 0 ? GetAt(self, f_SlowMotion_Speed, 0) : 1.0f;
    const float stages[3][2] = {{0.05f, b}, {time, 3.0f * b}, {0.1f, 6.0f * b}};
    for (std::int32_t i = 0; i < 3; ++i)
    {
        if (count > 1)
        {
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
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || !object)
    {
        return;
    }
    // Stage times run in real seconds; a factor of 0 gives an infinity that the countdown's clamps absorb.
    const float dt = AI_Time_GetFrameTime() / AI_Obj_GetTimeFactor(object);
    const bool global = GlobalSlowMotion();
    const bool hold = MainActorSpecialMode();
    if (global)
    {
        AI_Message stored{};
        Combat_Manager::fn_CommunicationStorage_Get(Keys()[kCombatManager], &stored, 2);
        if ((stored.id & 0xFFFFF) != kGlobalSpeedMessage)
        {
            fn_SlowMotion_Clear(me);
        }
        else
        {
            const bool alternative = AlternativeSpeed(self, AI_Act_GetAction(object));
            const float speed = alternative ? stored.f2 : stored.f1;
            fn_SlowMotion_Rescale(me, 1, speed);
            fn_SlowMotion_SetStage(me, 0, common::kSlowMotionHoldOwned, speed);
            if (alternative)
            {
                if (!(speed > 0.0f))
                {
                    Diag_Hook(kInvalid);
                }
                Apply(me, object, self, speed > 0.0f ? speed : 0.0001f);
                return;
            }
        }
    }
    else
    {
        const std::int32_t count = Get(self, mi_SlowMotion_Count);
        if (count == common::kSlowMotionIdle)
        {
            if (hold)
            {
                fn_Hurt_SlowMotionDefault(me);
            }
            return;
        }
        if (count == 0)
        {
            if (!hold)
            {
                fn_SlowMotion_Suspend(me);
            }
            Apply(me, object, self, 1.0f);
            return;
        }
        if (count > 1 && count <= kStages && !hold &&
            GetAt(self, f_SlowMotion_Remaining, count - 1) == common::kSlowMotionHoldSpecial)
        {
            fn_SlowMotion_Release(me);
        }
    }
    common::SlowMotionStack stack = Load(self);
    float applied = Get(self, f_TimeFactor);
    float taken = 0.0f;
    const common::SlowMotionAfter after = common::SlowMotion_CountDown(stack, dt, global, hold, &applied, &taken);
    Store(self, stack);
    Set(self, f_TimeFactor, applied);
    if (after == common::SlowMotionAfter::Suspend)
    {
        fn_SlowMotion_Suspend(me);
    }
    else if (after == common::SlowMotionAfter::Release)
    {
        fn_SlowMotion_Release(me);
    }
    bool invalid = false;
    const float factor = common::SlowMotion_TopFactor(Load(self), Get(self, f_TimeFactor), taken, &invalid);
    if (invalid)
    {
        Diag_Hook(kInvalid);
    }
    Apply(me, object, self, factor);
}

} // namespace scripts::Disciple
