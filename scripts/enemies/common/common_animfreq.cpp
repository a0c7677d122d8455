/*
 * Keeps the speed of animation player 0 as an authored base times a wanted factor, with all of it
 * held in the actor's own variables. AnimFrequency_SetTarget stores the factor and the target and
 * arms the ramp, but leaves the player alone. AnimFrequency_Update takes a new base when the
 * action or item changes and rescales the current speed to it. AnimFrequency_Reset goes through
 * AnimFrequency_SetTarget to switch off, then clears the ramp.
 */
#include "scripts/enemies/common/common_animfreq.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"

namespace scripts::common
{

void AnimFrequency_SetTarget(const AnimFreqCopy& c, ObjRef actor, std::int32_t on, float factor)
{
    Procedure frame(ObjectOf(actor), c.described, c.model.key);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, c.on, on);
    if (on == 0)
    {
        Set(self, c.target, Get(self, c.base));
        Set(self, c.factor, 1.0f);
    }
    else
    {
        // The negated test also catches a NaN factor, which a plain "<= 0" would let through.
        if (!(factor > 0.0f))
        {
            Diag_Hook("AI Error: The Anim Frequency Target should be greater than 0.0", {factor});
        }
        Set(self, c.factor, factor);
        Set(self, c.target, factor * Get(self, c.base));
    }
    if (Get(self, c.target) != Get(self, c.current))
    {
        Set(self, c.rampMax, 5.0f);
        Set(self, c.rampWeight, 1.0f);
    }
}

void AnimFrequency_Update(const AnimFreqCopy& c, ObjRef actor)
{
    Procedure frame(ObjectOf(actor), c.described, c.model.key);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    const std::int32_t action = AI_Act_GetAction(object);
    const std::int32_t item = AI_Act_GetActionItem(object);
    float ratio = 1.0f;
    // Both at -1 mean no item has been seen yet, so there is no old base to divide by and the
    // ratio stays 1.
    if (Get(self, c.lastAction) == -1 && Get(self, c.lastItem) == -1)
    {
        Set(self, c.current, AI_Ani_GetSpeed(object, 0));
    }
    else if (action == Get(self, c.lastAction) && item == Get(self, c.lastItem))
    {
        return;
    }
    else
    {
        // A base of 0 (an item authored still, or a block the data left empty) carries no relative speed.
        const float base = Get(self, c.base);
        // At current 1.5 over base 1.0 the ratio is 1.5, so a new item with base 2.0 goes on at
        // 3.0 and a half-finished ramp does not jump.
        ratio = base != 0.0f ? Get(self, c.current) / base : 1.0f;
    }
    Set(self, c.lastAction, action);
    Set(self, c.lastItem, item);
    const float base = AI_Ani_GetSpeed(object, 0);
    const float current = base * ratio;
    Set(self, c.base, base);
    Set(self, c.target, base * Get(self, c.factor));
    Set(self, c.current, current);
    // The player is written here only when the rescaled speed is already the target.
    if (current == Get(self, c.target))
    {
        AI_Ani_SetSpeed(object, 0, current);
    }
    if (!(current > 0.0f))
    {
        Diag_Hook("AI Error: The Action Item Frequency is INVALID. Tell Someone", {current});
    }
}

void AnimFrequency_Reset(const AnimFreqCopy& c, ObjRef actor, std::int32_t applyNow)
{
    AnimFrequency_SetTarget(c, actor, 0, 1.0f);
    Procedure frame(ObjectOf(actor), c.described, c.model.key);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Cleared after AnimFrequency_SetTarget, which may just have armed the ramp with 5 and 1; the
    // other order would leave it armed.
    Set(self, c.rate, 0.0f);
    Set(self, c.rampMax, 0.0f);
    Set(self, c.rampState, 0.0f);
    Set(self, c.rampWeight, 0.0f);
    if (applyNow != 0)
    {
        const float base = Get(self, c.base);
        AI_Ani_SetSpeed(frame.object(), 0, base);
        Set(self, c.current, base);
    }
}

} // namespace scripts::common
