/*
 * Replaces an animated double by the actor in two stages that share the countdown variable.
 * AnimSync_Setup arms the countdown and brings the actor to the action, frame and shapes;
 * AnimSync_Step, called repeatedly, counts down and then swaps the two. The countdown is -1 while
 * idle, above 0 while waiting and 0 when the swap is due.
 */
#include "scripts/enemies/common/common_animsync.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"

namespace scripts::common
{
namespace
{
constexpr std::int32_t kAnimated = 0x2;

OBJ_GameObject* AnimatedPartner(ObjRef partner)
{
    OBJ_GameObject* object = ObjectOf(partner);
    return object && AI_Obj_TestIdentityFlags(object, kAnimated) != 0 ? object : nullptr;
}
} // namespace

void AnimSync_Setup(const AnimSyncCopy& c, ObjRef actor, ObjRef partner, std::int32_t options)
{
    Procedure frame(ObjectOf(actor), c.described, c.model.key);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const bool atOnce = (options & 0x1) != 0;
    Set(self, c.action, atOnce ? c.actionAtOnce : c.actionCountedDown);
    if (Get(self, c.countdown) != -1)
    {
        Diag_Hook("Anim Sync Setup is Impossible since it's already running");
        return;
    }
    // From 3, three allowed steps count down to 0 and the fourth swaps; from 0, the first allowed
    // step swaps.
    Set(self, c.countdown, atOnce ? 0 : 3);
    OBJ_GameObject* double_ = AnimatedPartner(partner);
    if (!double_)
    {
        return;
    }
    const std::int32_t action = Get(self, c.action);
    // An action that already plays is not started again; the frame is copied after the change so
    // that it applies to the right action.
    if (AI_Act_GetAction(frame.object()) != action)
    {
        c.actionChange(actor, action, -1, 1, 1);
    }
    AI_Ani_SetFrame(frame.object(), 0, AI_Ani_GetFrame(double_, 0), 0);
    c.copyShapes(actor, partner, Get(self, c.me), 1);
}

void AnimSync_Step(const AnimSyncCopy& c, ObjRef actor, ObjRef partner)
{
    Procedure frame(ObjectOf(actor), c.described, c.model.key);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* double_ = AnimatedPartner(partner);
    if (!self || !double_)
    {
        return;
    }
    std::int32_t allowed = 0;
    c.allows(actor, &allowed, 1);
    // Without leave the countdown stands still and goes on at a later step.
    if (allowed == 0)
    {
        return;
    }
    const std::int32_t countdown = Get(self, c.countdown);
    if (countdown > 0)
    {
        Set(self, c.countdown, countdown - 1);
    }
    else if (countdown == 0)
    {
        // Back to idle, so the swap happens once and a new setup is accepted.
        Set(self, c.countdown, -1);
        AI_Obj_CopyPlacement(frame.object(), double_);
        AI_Obj_SetUpdateDisabled(frame.object(), 0);
        AI_Obj_SetUpdateDisabled(double_, 1);
        AI_Obj_SetDeactivated(double_, 1);
    }
}

} // namespace scripts::common
