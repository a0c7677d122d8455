/*
 * Runs a pickup that waits, can be taken for a while, flies to the main actor and reports its
 * reward on landing. fn_Activate finds the visual, loads the start delay and puts bhv_Phase on
 * track 2. That function steps through delay, window, flight and remaining life, using the
 * countdown fields themselves as its state: the first one above zero decides what a frame does.
 * fn_Cancel works by clearing the early countdowns from outside.
 */
#include "scripts/objects/io_homingpickup.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"

#include <algorithm>

namespace scripts::IO_HomingPickup
{
namespace
{
constexpr auto mf_FlightLeft = VarOf<float>(kVars, "mf_FlightLeft");
constexpr auto mi_Attached = VarOf<std::int32_t>(kVars, "mi_Attached");
constexpr auto mf_DelayLeft = VarOf<float>(kVars, "mf_DelayLeft");
constexpr auto mf_LifeLeft = VarOf<float>(kVars, "mf_LifeLeft");
constexpr auto mf_WindowLeft = VarOf<float>(kVars, "mf_WindowLeft");
constexpr auto mi_RewardValue = VarOf<std::int32_t>(kVars, "mi_RewardValue");
constexpr auto mf_PickupRadius = VarOf<float>(kVars, "mf_PickupRadius");
constexpr auto mo_Visual = VarOf<std::uint32_t>(kVars, "mo_Visual");
constexpr auto mf_StartDelay = VarOf<float>(kVars, "mf_StartDelay");
constexpr auto mf_WindowTime = VarOf<float>(kVars, "mf_WindowTime");
constexpr auto mo_TargetPoint = VarOf<std::uint32_t>(kVars, "mo_TargetPoint");
constexpr auto mo_TargetPoint2 = VarOf<std::uint32_t>(kVars, "mo_TargetPoint2");
constexpr auto mf_FlightTime = VarOf<float>(kVars, "mf_FlightTime");

constexpr std::int32_t kGenerated = 0x20000;
constexpr std::int32_t kReportCode = 277;
constexpr std::uint32_t kCollectSound = 0xf0170149;
// The visual's modifier entries of the phases.
constexpr std::int32_t kShown = 0;
constexpr std::int32_t kAvailable = 1;
constexpr std::int32_t kTaken = 2;
constexpr std::int32_t kMissed = 3;
constexpr std::int32_t kArrived = 4;

void Mark(const AI_Instance* self, std::int32_t entry)
{
    AI_Mdf_TriggerType47Entry(ObjectOf(Get(self, mo_Visual)), entry);
}

KeyCache<1>& Phase()
{
    static KeyCache keys({KeySpec{type::Function, kPhaseKey}});
    keys.Refresh();
    return keys;
}
} // namespace

int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* actor = ObjectOf(kMainActor);
    AI_Msg_EnableReceive(AI_CurObject);
    const float radius = Get(self, mf_PickupRadius);
    // The radius is squared in place because bhv_Phase compares it with a squared distance. This
    // must run only once per instance: 3 becomes 9, and a second run would make it 81.
    Set(self, mf_PickupRadius, radius * radius);
    Set(self, mo_TargetPoint, RefOf(AI_Ani_GetChannelObject(actor, 52)));
    Set(self, mo_TargetPoint2, RefOf(AI_Ani_GetChannelObject(actor, 99)));
    return kGoOn;
}

int bhv_Start()
{
    fn_Activate(RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_Messages()
{
    const ObjRef pickup = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (message.id == objects::kMsgSwitchOn)
                       {
                           fn_Activate(pickup);
                       }
                       else if (message.id == objects::kMsgSwitchOff)
                       {
                           fn_Cancel(pickup);
                       }
                   });
    return kGoOn;
}

int bhv_Phase()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const float dt = AI_Time_GetFrameTime();
    if (Get(self, mf_DelayLeft) > 0.0f)
    {
        Set(self, mf_DelayLeft, Get(self, mf_DelayLeft) - dt);
        if (Get(self, mf_DelayLeft) > 0.0f)
        {
            return kGoOn;
        }
        // There is no return here, so the frame that ends the delay also runs the first check of
        // the window.
        Set(self, mf_DelayLeft, 0.0f);
        // Without a visual the window never opens.
        if (ObjectOf(Get(self, mo_Visual)))
        {
            Mark(self, kAvailable);
            Set(self, mf_WindowLeft, Get(self, mf_WindowTime));
        }
    }
    if (Get(self, mf_WindowLeft) > 0.0f)
    {
        // While the identity flag is missing the window stands still: no time is taken off and no
        // distance is tested.
        if (!AI_Obj_TestIdentityFlags(object, kGenerated))
        {
            return kGoOn;
        }
        Set(self, mf_WindowLeft, Get(self, mf_WindowLeft) - dt);
        // The distance is tested before the window's end, so an actor in range on the last frame
        // still gets the pickup: 0.01 left minus a frame of 0.03 is below zero, yet the flight
        // starts. The distance ignores height.
        if (AI_Obj_GetDistanceSqXY(object, ObjectOf(kMainActor)) < Get(self, mf_PickupRadius))
        {
            Set(self, mf_WindowLeft, 0.0f);
            Set(self, mf_FlightLeft, Get(self, mf_FlightTime));
            Set(self, mi_Attached, 1);
            Mark(self, kTaken);
            return kGoOn;
        }
        if (Get(self, mf_WindowLeft) > 0.0f)
        {
            return kGoOn;
        }
        Set(self, mf_WindowLeft, 0.0f);
        Mark(self, kMissed);
    }
    OBJ_GameObject* target = ObjectOf(Get(self, mo_TargetPoint));
    if (Get(self, mf_FlightLeft) > 0.0f)
    {
        const float left = std::max(Get(self, mf_FlightLeft) - dt, 0.0f);
        Set(self, mf_FlightLeft, left);
        const float time = Get(self, mf_FlightTime);
        // A flight without a time lands at once.
        const float t = time > 0.0f ? 1.0f - left / time : 1.0f;
        const MATH_Vector from = PositionOf(RefOf(object));
        const MATH_Vector to = PositionOf(RefOf(target));
        MATH_Vector at{};
        // The start is the present position, not the place where the flight began, so the steps
        // compound and the pickup can follow a moving target. With a flight time of 1 and frames
        // of 0.25, t is 0.25, 0.5, 0.75 and 1, and the share of the way left to a still target is
        // 0.75, 0.375, 0.094 and 0.
        AI_Vec_Lerp(&from, &to, t, &at);
        AI_Obj_SetPosition(object, at);
        // The exact comparison works because std::max above stops the countdown at 0. With the
        // countdown stored as 0 this branch is not entered again, so a flight reports its reward
        // once.
        if (left == 0.0f)
        {
            fn_Report(RefOf(object));
            OBJ_GameObject* visual = ObjectOf(Get(self, mo_Visual));
            AI_Mdf_ResetType47(visual, kAvailable);
            AI_Mdf_ResetType47(visual, kTaken);
            Mark(self, kArrived);
            AI_Snd_MusicRequest(target, 1, kCollectSound);
        }
        return kGoOn;
    }
    if (Get(self, mf_LifeLeft) > 0.0f)
    {
        // A taken pickup stays on the target point after landing; a missed one stays where it is.
        // Life counts down only in frames that get past the delay, window and flight.
        if (Get(self, mi_Attached))
        {
            AI_Obj_SetPosition(object, PositionOf(RefOf(target)));
        }
        Set(self, mf_LifeLeft, Get(self, mf_LifeLeft) - dt);
        if (Get(self, mf_LifeLeft) <= 0.0f)
        {
            Set(self, mf_LifeLeft, 0.0f);
            return AI_Obj_Destroy(object);
        }
    }
    return kGoOn;
}

void fn_Activate(ObjRef pickup)
{
    Procedure frame(pickup, kModel);
    AI_Instance* self = frame.instance();
    // A stored visual doubles as the mark of an earlier activation, so a later on message cannot
    // restart the delay or the phases.
    if (!self || Get(self, mo_Visual) != kNoObject)
    {
        return;
    }
    OBJ_GameObject* visual = AI_Ani_GetChannelObject(frame.object(), 1);
    Set(self, mo_Visual, RefOf(visual));
    if (visual)
    {
        AI_Obj_SetPosition(visual, PositionOf(pickup));
        AI_Mdf_TriggerType47Entry(visual, kShown);
    }
    Set(self, mf_DelayLeft, Get(self, mf_StartDelay));
    AI_Flow_SwitchTrack(2, Phase().Function(0));
}

void fn_Cancel(ObjRef pickup)
{
    Procedure frame(pickup, kModel);
    AI_Instance* self = frame.instance();
    // Clearing the delay here skips the step in bhv_Phase that opens the window, and clearing the
    // window ends it without the missed entry. The flight countdown is left alone, so a pickup
    // already taken still lands and reports.
    if (self && AI_Flow_IsTrackFunction(2, Phase().Function(0)))
    {
        Set(self, mf_DelayLeft, 0.0f);
        Set(self, mf_WindowLeft, 0.0f);
    }
}

void fn_Report(ObjRef pickup)
{
    // Sent on landing rather than when the pickup is taken, so the main actor gets the reward
    // value only once the flight is over.
    Procedure frame(pickup, kModel);
    AI_Message message = objects::EventMessage(frame.self(), kReportCode, Get(frame.instance(), mi_RewardValue));
    AI_Msg_Send(ObjectOf(kMainActor), &message);
}

} // namespace scripts::IO_HomingPickup
