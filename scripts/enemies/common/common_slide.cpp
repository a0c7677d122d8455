/*
 * Writes slide parameters into an actor's model variables, and drives its dynamics directly for
 * pushes and falls. A slide is only set up here: Slide_Start picks direction and strength and
 * hands them to Slide_Set, which stores them and moves nothing itself. Push_Update advances by the
 * frame time and keeps its progress in the model's variables, so it has to be called once a frame
 * while the push is active.
 */
#include "scripts/enemies/common/common_slide.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/enemies/common/common.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::common
{
namespace
{
constexpr float kFastest = 20.0f;
}

void Slide_Set(const SlideCopy& c, ObjRef actor, std::int32_t on, std::int32_t type, const MATH_Vector& dir,
               float strength, float speedA, float speedB, float limit)
{
    Procedure frame(actor, c.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Both are cleared before the type is looked at, so a change of type leaves no target or
    // direction from an earlier slide.
    Set(self, c.toward, kNoObject);
    Set(self, c.dir, MATH_Vector{});
    if (type == 1)
    {
        const ObjRef target = Get(self, c.target);
        Set(self, c.toward, target);
        if (target == kNoObject)
        {
            Diag_Hook("AI Error: {Reaction_Slide} Invalid Actor to go toward");
        }
    }
    else if (type == 2)
    {
        if (dir.x == 0.0f && dir.y == 0.0f)
        {
            Diag_Hook("AI Error: {Reaction_Slide} Invalid Direction Sight to apply");
        }
        else
        {
            MATH_Vector flat = dir;
            AI_Vec_NormalizeXY(&flat);
            Set(self, c.dir, flat);
        }
    }
    Set(self, c.strength, strength);
    // With on at 0, or in a copy that does not keep limits, the limit passed is ignored and 20 is
    // stored.
    Set(self, c.limit, on != 0 && c.keepsLimit ? limit : kFastest);
    // The cap works from above only: 25 becomes 20, while a negative speed is stored unchanged.
    Set(self, c.speedA, std::min(speedA, kFastest));
    Set(self, c.speedB, std::min(speedB, kFastest));
    Set(self, c.type, type);
    Set(self, c.on, on);
}

void Slide_Start(const SlideCopy& c, ObjRef actor, std::int32_t on, std::int32_t type, float strength, float speedA,
                 float speedB)
{
    Procedure frame(actor, c.model);
    const AI_Instance* self = frame.instance();
    // Leaving here keeps the parameters of an earlier slide as they were, its on value included.
    if (!self || strength == 0.0f)
    {
        return;
    }
    MATH_Vector dir = Get(self, c.sight);
    const std::int32_t action = AI_Act_GetAction(frame.object());
    const ObjRef target = Get(self, c.target);
    // The default bounds 0 and -1 form an empty range, so a copy without attacks never reaches the
    // two hooks, which are called without a null check.
    if (action >= c.attackFirst && action <= c.attackLast && target != kNoObject)
    {
        float reach = 0.0f;
        c.attackRange(actor, &reach, action);
        float distanceSq = 0.0f;
        c.targetDistanceSq(actor, &distanceSq, target, 1);
        dir = Get(self, c.targetDirXY);
        // Both sides are squares: a reach of 4 against 9 means 2 against 3 units, and a strength
        // of 2 becomes 3.
        if (on != 0 && reach < distanceSq)
        {
            strength *= 1.5f;
        }
    }
    Slide_Set(c, actor, on, type, dir, strength, speedA, speedB, kFastest);
}

void Push_Update(const PushCopy& c, ObjRef actor)
{
    Procedure frame(actor, c.model);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, c.active) == 0)
    {
        return;
    }
    // The push is rebuilt from the stored time and ramp, and both are written back even on the
    // frame that ends it.
    Knockback push{true, Get(self, c.time), Get(self, c.ramp)};
    MATH_Vector velocity{};
    const bool moving = Knockback_Update(push, Get(self, c.dir), Get(self, c.speed), AI_Time_GetFrameTime(), &velocity);
    Set(self, c.time, push.time);
    Set(self, c.ramp, push.ramp);
    if (!moving)
    {
        Set(self, c.active, 0);
        return;
    }
    AI_Dyn_SetSpeed(frame.object(), &velocity);
}

void Fall_Start(const FallCopy& c, ObjRef actor, std::int32_t setMode)
{
    Procedure frame(actor, c.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Called without a null check, so every copy used here must supply it.
    c.prepare(actor);
    if (setMode != 0)
    {
        Set(self, c.phase, 5);
    }
    const MATH_Vector gravity{0.0f, 0.0f, c.gravity};
    const MATH_Vector still{};
    AI_Dyn_SetGravity(frame.object(), &gravity);
    AI_Dyn_SetSpeed(frame.object(), &still);
    if (c.zoneMaskA)
    {
        c.zoneMaskA(actor, 5, 0);
    }
    else
    {
        AI_Col_ChangeZoneMaskA(frame.object(), 5, 0);
    }
}

// With low 0.5, high 1.5, a delay of 2 and a clock at 10, the result lies between 11 and 13.
void RandomDueTime(ModelKey model, Var<float> now, float low, float high, ObjRef actor, float* out, float delay)
{
    Procedure frame(actor, model);
    *out = AI_Rand_Float(low, high) * delay + Get(frame.instance(), now);
}

void Reaction_EndWhenActionDone(ModelKey model, Var<std::int32_t> state, ObjRef actor)
{
    Procedure frame(actor, model);
    AI_Instance* self = frame.instance();
    if (Get(self, state) == 2 && AI_Act_IsActionEnded(frame.object()) != 0)
    {
        Set(self, state, 0);
    }
}

} // namespace scripts::common
