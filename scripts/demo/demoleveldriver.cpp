/*
 * Works a lever and a pickup from two tracks, each a small state machine whose step is kept in the
 * instance's variables, so the next frame goes on where the last one stopped. The lever's track
 * waits, grabs, turns and lets go; the pickup's wakes it, then collects it. Both end in kDone,
 * after which they do nothing.
 */
#include "scripts/demo/demoleveldriver.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/rotatingleverex.h"

namespace scripts::DemoLevelDriver
{
namespace
{
constexpr std::int32_t kCollect = 215;
constexpr std::int32_t kPull = 1;

// The lever's own speed for the actor this frame, in the direction that turns it towards its upper limit.
float UpwardSpeed(ObjRef lever, ObjRef actor)
{
    float speed = 0.0f;
    RotatingLeverEx::fn_GetTurnSpeed(lever, &speed, actor, 0.0f, 0);
    // A negative speed would turn the lever down, so the other mode is asked instead.
    if (speed < 0.0f)
    {
        RotatingLeverEx::fn_GetTurnSpeed(lever, &speed, actor, 0.0f, kPull);
    }
    return speed;
}
} // namespace

int bhv_TurnLever()
{
    static KeyCache keys({KeySpec{type::Object, kLeverObject}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* lever = ObjectOf(keys[0]);
    OBJ_GameObject* actor = ObjectOf(kMainActor);
    // While the lever or the actor is missing the step is left alone, so the work goes on once
    // both are there.
    if (!self || !lever || !actor || Get(self, leverStep) == kDone)
    {
        return kGoOn;
    }
    const float now = AI_Time_GetGameTime();
    std::int32_t held = 0;
    if (Get(self, leverStep) == kWaiting)
    {
        if (now >= kGrabAt)
        {
            RotatingLeverEx::fn_Activate(RefOf(lever), &held);
            // A refused grab goes straight to kDone and is not tried again; a successful one
            // starts turning in the next frame.
            Set(self, leverStep, held ? kTurning : kDone);
            Set(self, grabbedAt, now);
        }
        return kGoOn;
    }
    float applied = 0.0f;
    RotatingLeverEx::fn_Rotate(RefOf(lever), &applied, UpwardSpeed(RefOf(lever), RefOf(actor)), 1);
    std::int32_t stopped = 0;
    RotatingLeverEx::fn_IsAtStop(RefOf(lever), &stopped);
    // The time limit guards against a lever that never reports a stop: grabbed at 2.0 s, it is let
    // go in the first frame past 5.0 s.
    if (stopped || now - Get(self, grabbedAt) > kLongestTurn)
    {
        RotatingLeverEx::fn_Release(RefOf(lever), &held);
        Set(self, leverStep, kDone);
    }
    return kGoOn;
}

int bhv_CollectPickup()
{
    static KeyCache keys({KeySpec{type::Object, kPickupObject}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* pickup = ObjectOf(keys[0]);
    if (!self || !pickup || Get(self, pickupStep) == kDone)
    {
        return kGoOn;
    }
    // Waking and collecting never share a frame: even if 5 s have already passed, the first call
    // only wakes the pickup.
    if (Get(self, pickupStep) == kWaiting)
    {
        // A pickup sleeps until its first message; the switch-on is what a sector or gate would send.
        AI_Msg_SendId(pickup, objects::kMsgSwitchOn, 0);
        Set(self, pickupStep, kAwake);
    }
    else if (AI_Time_GetGameTime() >= kCollectAt)
    {
        AI_Msg_SendId(pickup, objects::kMsgEvent, kCollect);
        Set(self, pickupStep, kDone);
    }
    return kGoOn;
}

} // namespace scripts::DemoLevelDriver
