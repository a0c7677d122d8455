// The moving door's message function: open and close requests, their reversals, and following a lever.
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vec3.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/io_movingdoor.h"
#include "scripts/objects/io_movingdoor_sounds.h"
#include "scripts/objects/io_movingdoor_vars.h"
#include "scripts/objects/protocol.h"

namespace scripts::IO_MovingDoor
{
namespace
{
// Turns the messages sent to a door into changes of its instance variables, chiefly mi_State,
// mi_CloseAllowed and mf_StateTime, which the motion function on track 2 reads when it runs.
// bhv_Messages sorts the messages: events are handled in place, while switch and follow messages
// go to Reopen, StopOrClose and Follow. Reversals keep the door from jumping by moving the time
// base instead of the door. Follow is the exception that places the door itself, leaving mi_State
// and mf_StateTime as they are.
constexpr std::int32_t kFollowRatio = 1;

// Records the opener in the first free slot; one already listed is not added again and a third is
// not recorded.
void AddOpener(AI_Instance* self, ObjRef opener)
{
    // Both slots are searched for a duplicate before a free one is taken. With slot 0 free and the
    // sender in slot 1, a single pass would list it twice and it would be told twice that the door
    // closed.
    for (std::uint32_t slot = 0; slot < 2; ++slot)
    {
        if (Designates(GetAt(self, mao_Openers, slot), opener))
        {
            return;
        }
    }
    for (std::uint32_t slot = 0; slot < 2; ++slot)
    {
        if (GetAt(self, mao_Openers, slot) == kNoObject)
        {
            SetAt(self, mao_Openers, slot, opener);
            return;
        }
    }
    // The request itself still goes ahead, but this sender gets neither the question before
    // closing nor the closed message, as both go to the listed openers.
    Diag_Hook("IO_MovingDoor: a third opener is not recorded");
}

// The time base of a reversal, so that the new movement starts from the present pose: the share of the
// way the door is from the reference pose. A door whose poses are one keeps the ratio 0; a turning door
// keeps its time base.
void Reverse(AI_Instance* self, const MATH_Vector& reference, float duration)
{
    if (Turning(self))
    {
        Diag_Hook("IO_MovingDoor: a turning door reverses with its old time base");
        return;
    }
    const MATH_Vector start = Get(self, mv_StartPose);
    const MATH_Vector end = Get(self, mv_EndPose);
    const MATH_Vector at = PositionOf(RefOf(AI_CurObject));
    MATH_Vector whole{end.x - start.x, end.y - start.y, end.z - start.z};
    MATH_Vector done{at.x - reference.x, at.y - reference.y, at.z - reference.z};
    const float length = MATH_Vec3Length(&whole);
    // Poses that are one have no length to divide by; the share then stays 0, and the next Move
    // ends at once anyway.
    const float share = length > 0.0f ? MATH_Vec3Length(&done) / length : 0.0f;
    // Move derives the pose from the time since mf_StateTime, so the base is set back by the time
    // the covered share would have taken. A door that slides 4 units and is 1 unit from the
    // reference has a share of 0.25; with a duration of 2 s the base lies 0.5 s back, and Move
    // continues from that same point.
    Set(self, mf_StateTime, AI_Time_GetCurrent() - share * duration);
}

// Acts just in the two closing states. In the others nothing changes here, and the motion function
// that the caller starts afterwards decides what happens.
void Reopen(AI_Instance* self)
{
    const std::int32_t state = Get(self, mi_State);
    if (state == kCloseStart)
    {
        if (Get(self, mi_ManualClose))
        {
            // Withdraws a permission already given; otherwise the manually closed door would count
            // its wait and close again without being asked.
            Set(self, mi_CloseAllowed, 0);
        }
        // Grants one more full wait: a door open since 10 s with a wait of 3 s was due to close at
        // 13 s and is now due at 16 s.
        Set(self, mf_StateTime, Get(self, mf_StateTime) + Get(self, mf_OpenWait));
        Stop(mh_OpenEnd);
        Stop(mh_CloseStart);
        EndOfMovement();
        Set(self, mi_State, static_cast<std::int32_t>(kOpen));
    }
    else if (state == kClosing)
    {
        // Opening leaves from the start pose, so the covered share is measured from there.
        Reverse(self, Get(self, mv_StartPose), Get(self, mf_OpenDuration));
        if (Get(self, mi_ManualClose))
        {
            Set(self, mi_CloseAllowed, 0);
        }
        // Enters kOpening directly, because the kOpenStart case would set mf_StateTime to now and
        // lose the base just computed.
        Set(self, mi_State, static_cast<std::int32_t>(kOpening));
    }
}

// What a switch-off does depends on how far the opening has come; an opening under way is turned
// back, and a door past it merely receives permission to close.
void StopOrClose(AI_Instance* self)
{
    switch (Get(self, mi_State))
    {
    case kClosed:
        // bhv_Motion tests this request ahead of its switch, so it leaves track 2 before the
        // kClosed case can begin an opening.
        Set(self, mi_StopRequest, 1);
        break;
    case kOpenStart:
        Set(self, mf_StateTime, AI_Time_GetCurrent());
        Stop(mh_Move);
        Stop(mh_OpenEnd);
        EndOfMovement();
        if (Get(self, mi_ManualClose))
        {
            Set(self, mi_CloseAllowed, 1);
        }
        // The movement has not begun in kOpenStart, so there is nothing to reverse. The kClosedEnd
        // case tells the openers and brings the door back to kClosed.
        Set(self, mi_State, static_cast<std::int32_t>(kClosedEnd));
        break;
    case kOpening:
        // Closing leaves from the end pose. A door 1 unit into a 4 unit opening is 3 units from
        // that end, so the share is 0.75 and a quarter of the closing time remains.
        Reverse(self, Get(self, mv_EndPose), Get(self, mf_CloseDuration));
        if (Get(self, mi_ManualClose))
        {
            Set(self, mi_CloseAllowed, 1);
        }
        Set(self, mi_State, static_cast<std::int32_t>(kClosing));
        break;
    default:
        // The kOpen case reads this permission just for doors with mi_ManualClose; other doors
        // still close by their wait.
        Set(self, mi_CloseAllowed, 1);
        break;
    }
}

// The door placed at the lever's ratio of the way from start to end, with the sounds of its direction.
void Follow(AI_Instance* self, float ratio)
{
    const MATH_Vector start = Get(self, mv_StartPose);
    const MATH_Vector end = Get(self, mv_EndPose);
    MATH_Vector next{};
    AI_Vec_Lerp(&start, &end, ratio, &next);
    const MATH_Vector at = PositionOf(RefOf(AI_CurObject));
    // The lever rests where the door already is, so the movement sounds end. Resetting the handles
    // to -1 lets the next movement start its sound again.
    if (levels::AI_Vec_IsEqual(next, at))
    {
        Stop(mh_MoveBack);
        Stop(mh_Move);
        Set(self, mh_MoveBack, -1);
        Set(self, mh_Move, -1);
        return;
    }
    MATH_Vector toNext{next.x - start.x, next.y - start.y, next.z - start.z};
    MATH_Vector toAt{at.x - start.x, at.y - start.y, at.z - start.z};
    const bool open = Get(self, mi_State) == kOpen;
    const bool soundSet = Get(self, ms_OpenEnd) != 0;
    // Distances from the start pose give the direction: at 1 unit of 4, a ratio of 0.5 asks for 2
    // units, which is farther out and so an opening movement.
    if (MATH_Vec3Length(&toNext) > MATH_Vec3Length(&toAt))
    {
        // The ends are compared exactly, so 0.99 still counts as on the way. The handle test keeps
        // a stream of follow messages from restarting the sound each time.
        if (open && ratio != 0.0f && ratio != 1.0f && Get(self, mh_MoveBack) == -1 && soundSet)
        {
            Play(mh_MoveBack, ms_Move, mi_MoveGroup);
        }
    }
    else
    {
        Set(self, mh_Move, -1);
        if (open && ratio == 1.0f)
        {
            Play(mh_CloseStart, ms_CloseStart, mi_CloseStartGroup);
            Set(self, mh_Move, -1);
            Set(self, mh_MoveBack, -1);
        }
        else if (open && ratio == 0.0f)
        {
            Play(mh_CloseEnd, ms_CloseEnd, mi_CloseEndGroup);
            EndOfMovement();
            Set(self, mh_Move, -1);
            Set(self, mh_MoveBack, -1);
        }
        else if (open && Get(self, mh_MoveBack) == -1 && soundSet)
        {
            Play(mh_MoveBack, ms_Move, mi_MoveGroup);
        }
    }
    AI_Obj_SetPosition(AI_CurObject, next);
}
} // namespace

// Messages are handled one after another, so a later one sees the state an earlier one has set.
// The key cache is static and shared by the doors; what belongs to one door is reached through
// self.
int bhv_Messages()
{
    static KeyCache keys({KeySpec{type::Function, kMotionKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    const ObjRef door = RefOf(AI_CurObject);
    const auto startMotion = [&]()
    {
        // The result tells kEventOn whether the motion was started now or was already running, in
        // which case it must be told to retrigger.
        if (!AI_Flow_IsTrackFunction(2, keys.Function(0)))
        {
            AI_Flow_SwitchTrack(2, keys.Function(0));
            return true;
        }
        return false;
    };
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (message.id == objects::kMsgEvent)
                       {
                           switch (message.i1)
                           {
                           case objects::kEventOn:
                               AddOpener(self, message.sender);
                               if (Get(self, mi_State) == kClosedEnd)
                               {
                                   // With track 2 idle, a motion started in kClosedEnd would run
                                   // the closing clean-up and stop; from kClosed it opens the
                                   // door.
                                   Set(self, mi_State, static_cast<std::int32_t>(kClosed));
                               }
                               if (!startMotion())
                               {
                                   // The running motion function picks this up: a closing door
                                   // turns back and an open one has its wait renewed. During an
                                   // opening the flag stays set until the door is open.
                                   Set(self, mi_Retrigger, 1);
                               }
                               break;
                           case objects::kEventOff:
                               if (Get(self, mi_State) == kOpen)
                               {
                                   // Skips both the remaining wait and the permission that a
                                   // manually closed door otherwise needs.
                                   Set(self, mi_State, static_cast<std::int32_t>(kCloseStart));
                               }
                               startMotion();
                               break;
                           case objects::kEventCloseAllowed:
                               Set(self, mi_CloseAllowed, 1);
                               break;
                           case objects::kEventClose:
                               if (Get(self, mi_State) == kOpen)
                               {
                                   // Unlike kEventOff, this does not start track 2 and relies on
                                   // the motion function already running there.
                                   Set(self, mi_State, static_cast<std::int32_t>(kCloseStart));
                               }
                               break;
                           case objects::kEventClosing:
                               // Applies in whatever state the door is. The kClosedEnd case does
                               // the clean-up but does not move the door.
                               Set(self, mi_State, static_cast<std::int32_t>(kClosedEnd));
                               break;
                           default:
                               break;
                           }
                       }
                       else if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
                       {
                           fn_Mem_Save(door);
                       }
                       else if (message.id == objects::kMsgSwitchOn)
                       {
                           // The state is settled before the motion is started. Reopen leaves a
                           // closed door alone; that door opens because the motion function begins
                           // at kClosed.
                           Reopen(self);
                           startMotion();
                       }
                       else if (message.id == objects::kMsgSwitchOff)
                       {
                           StopOrClose(self);
                       }
                       else if (message.id == objects::kMsgFollow && message.i1 == kFollowRatio)
                       {
                           Follow(self, message.f1);
                       }
                   });
    return kGoOn;
}

} // namespace scripts::IO_MovingDoor
