/*
 * Counts a time down and tells a controller object when it has run out. bhv_Setup puts bhv_Message
 * on track 0, where the controller's start message loads the time and puts bhv_Countdown on track
 * 2. Each countdown run subtracts the time since the last tick and, if asked, publishes the rest
 * to the interface object. mi_Halted marks both a paused timer and one whose time-up has been
 * handled.
 */
#include "scripts/objects/io_countdowntimer.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/objects.h"

#include <bit>

namespace scripts::IO_CountdownTimer
{
namespace
{
// Only the controller's commands count; both sides resolved, and nothing comes from no object.
bool FromController(const AI_Instance* self, const AI_Message& message)
{
    const OBJ_GameObject* controller = ObjectOf(Get(self, mo_Controller));
    return controller && ObjectOf(message.sender) == controller;
}
} // namespace

int bhv_Message()
{
    static KeyCache keys({KeySpec{type::Function, kCountdownKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (!FromController(self, message))
                       {
                           return;
                       }
                       if (message.id == kMsgStart)
                       {
                           Set(self, mf_TimeLeft, message.f1);
                           // The tick starts at the current time, so the first countdown run does
                           // not subtract time from before the start.
                           Set(self, mf_LastTick, AI_Time_GetCurrent());
                           Set(self, mi_Halted, 0);
                           AI_Flow_SwitchTrack(2, keys.Function(0));
                       }
                       else if (message.id == kMsgPause)
                       {
                           // Track 2 keeps running during a pause. In this function only a start
                           // message clears the flag, and it also loads a new time from f1.
                           Set(self, mi_Halted, 1);
                       }
                   });
    return kGoOn;
}

int bhv_Setup()
{
    static KeyCache keys({KeySpec{type::Function, kMessageKey}});
    keys.Refresh();
    AI_Flow_SwitchTrack(0, keys.Function(0));
    return kGoOn;
}

int bhv_Countdown()
{
    static KeyCache keys({KeySpec{type::Object, kInterfaceObjectKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    const ObjRef timer = RefOf(AI_CurObject);
    const float now = AI_Time_GetCurrent();
    const float left = Get(self, mf_TimeLeft);
    if (left > 0.05f)
    {
        if (!Get(self, mi_Halted))
        {
            // With 1.0 left, a last tick of 10.0 and a current time of 10.25, 0.75 remains.
            Set(self, mf_TimeLeft, left - (now - Get(self, mf_LastTick)));
        }
        // The tick moves on during a pause too; otherwise the whole pause would be subtracted in
        // one step afterwards.
        Set(self, mf_LastTick, now);
    }
    else if (!Get(self, mi_Halted) && left < 0.1f)
    {
        // Time is up at 0.05 or less, seen on the run after the subtraction: 0.06 less 0.03 leaves
        // 0.03, and the next run gets here. Setting the flag first makes the message go out once
        // per start.
        Set(self, mi_Halted, 1);
        fn_SendTimeUp(timer);
    }
    if (Get(self, mi_ShowOnInterface))
    {
        // The interface timer is made visible on the first publishing run only, while the time is
        // published on each one.
        if (!Get(self, mi_InterfaceShown))
        {
            objects::fn_SetTimerVisible(keys[0], 1);
            Set(self, mi_InterfaceShown, 1);
        }
        fn_PublishTime(timer);
    }
    return kGoOn;
}

void fn_SendTimeUp(ObjRef timer)
{
    Procedure frame(timer, kModel);
    const ObjRef controller = Get(frame.instance(), mo_Controller);
    if (controller == kNoObject)
    {
        return;
    }
    AI_Message message;
    AI_Msg_Reset(&message);
    // The timer names itself as sender, so a controller can tell which timer ran out.
    message.sender = frame.self();
    message.object = controller;
    message.id = kMsgTimeUp;
    AI_Msg_Send(ObjectOf(controller), &message);
}

void fn_PublishTime(ObjRef timer)
{
    static KeyCache keys({KeySpec{type::Object, kInterfaceObjectKey}});
    keys.Refresh();
    Procedure frame(timer, kModel);
    // The last subtraction can pass zero, as 0.06 less 0.1 gives -0.04. The small positive value
    // stored instead is still below the 0.05 limit, so the countdown's choice of branch does not
    // change.
    if (Get(frame.instance(), mf_TimeLeft) < 0.0f)
    {
        Set(frame.instance(), mf_TimeLeft, 0.00001f);
    }
    // The float's bits are passed unchanged in an unsigned integer: 1.0 goes over as 0x3F800000,
    // where a normal conversion would pass 1 and lose the fraction.
    Enemies::fn_SetHolder(keys[0], std::bit_cast<std::uint32_t>(Get(frame.instance(), mf_TimeLeft)));
}

} // namespace scripts::IO_CountdownTimer
