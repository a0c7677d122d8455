// The moving door's state machine on track 2 and its sounds.
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vec3.h"
#include "engine/base/vecangle.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_movingdoor.h"
#include "scripts/objects/io_movingdoor_sounds.h"
#include "scripts/objects/io_movingdoor_vars.h"
#include "scripts/objects/protocol.h"

namespace scripts::IO_MovingDoor
{
namespace
{
// Runs the door's cycle on track 2: closed, opening, open, closing and closed again. On each run
// bhv_Motion first honours a stop request, then a retrigger, and then acts on mi_State, falling
// through where the next state can begin in the same run. Move computes the pose from the time
// since mf_StateTime, so whoever changes the state to a moving one must also set that base. The
// message function changes the same variables between runs, which is how a door is reversed or
// sent to close early.
constexpr std::uint32_t kDustKey = 0x870053e8;
constexpr float kDustAhead = 0.1f;

// The share of the movement the time since the state began has covered, within [0, 1]; a duration of
// zero (or one that is not a number) ends the movement at once.
float Progress(float elapsed, float duration)
{
    if (!(duration > 0.0f))
    {
        return 1.0f;
    }
    const float p = elapsed / duration;
    // The upper limit makes the last step land exactly on the target: 3 s into a 2 s movement
    // gives 1.5, which becomes 1. A time base later than now gives 0 and not a pose before the
    // first one.
    return p < 0.0f ? 0.0f : p > 1.0f ? 1.0f : p;
}

// Places the door at the share of the way from one pose to the other; true when the movement is over.
bool Move(AI_Instance* self, const MATH_Vector& from, const MATH_Vector& to, float duration)
{
    // The pose follows from elapsed time and not from steps added up, so it does not depend on how
    // often this runs, and shifting mf_StateTime is enough to resume partway.
    const float elapsed = AI_Time_GetCurrent() - Get(self, mf_StateTime);
    // Poses that are one end the movement at once.
    const float p = levels::AI_Vec_IsEqual(from, to) ? 1.0f : Progress(elapsed, duration);
    MATH_Vector pose{};
    if (Turning(self))
    {
        // For a turning door the poses are sight directions, not positions, so they are
        // interpolated on the arc and applied with the z axis as up.
        AI_Vec_Slerp(&from, &to, p, &pose);
        AI_Obj_SetSightAndUp(AI_CurObject, pose, {0, 0, 1});
    }
    else
    {
        AI_Vec_Lerp(&from, &to, p, &pose);
        AI_Obj_SetPosition(AI_CurObject, pose);
    }
    // Tested after the door is placed, so the caller's arrival steps find it at its target.
    return p >= 1.0f;
}

// Called when an opening completes; closing sends no such report. A door without an id stays
// silent.
void SendReport(const AI_Instance* self)
{
    const std::int32_t id = Get(self, mi_IOId);
    if (id == objects::kNone)
    {
        return;
    }
    IO_Manager::fn_SendToGPs(IO_Manager::Object(),
                             objects::EventMessage(RefOf(AI_CurObject), objects::kEventReport, id));
}

// The opening's share covered by the door's present pose.
float OpenedShare(const AI_Instance* self)
{
    const MATH_Vector start = Get(self, mv_StartPose);
    const MATH_Vector end = Get(self, mv_EndPose);
    if (!Turning(self))
    {
        return Covered(start, end, PositionOf(RefOf(AI_CurObject)));
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(AI_CurObject, &sight);
    const float angle = Get(self, mf_RotationAngle);
    // Both angles have to be in the same unit: a door set to turn 90 that now looks 45 away from
    // its start has covered 0.5. A zero angle would divide by zero and counts as fully opened.
    return angle != 0.0f ? AI_Vec_Angle(&sight, &start) / angle : 1.0f;
}

// Takes the function off the track; a later message has to put it back before the door moves
// again.
int StopMotion()
{
    AI_Flow_StopTrack(2);
    return kGoOn;
}
} // namespace

int bhv_Motion()
{
    static KeyCache keys({KeySpec{type::Object, kDustKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    const ObjRef door = RefOf(AI_CurObject);
    const float now = AI_Time_GetCurrent();
    if (Get(self, mi_StopRequest))
    {
        return StopMotion();
    }
    std::int32_t state = Get(self, mi_State);
    // A retrigger during an opening is left pending, as the door is already doing what was asked.
    if (Get(self, mi_Retrigger) == 1 && state != kOpenStart && state != kOpening)
    {
        // An open door keeps its state but its wait starts again (less the opening it has already had).
        if (state != kOpen)
        {
            state = kOpening;
            Set(self, mi_State, state);
        }
        // For a closing door a quarter open, with an opening of 2 s, the base goes 0.5 s back and
        // the opening resumes in place. For a sliding door that is fully open the base goes back
        // the whole 2 s, so a wait of 5 s has 3 s left.
        Set(self, mf_StateTime, now - OpenedShare(self) * Get(self, mf_OpenDuration));
        Set(self, mi_Retrigger, 0);
    }
    switch (state)
    {
    case kClosed:
        Play(mh_OpenStart, ms_OpenStart, mi_OpenStartGroup);
        fn_SetCollision(door, Get(self, mi_CollisionOpening));
        Set(self, mi_State, static_cast<std::int32_t>(kOpenStart));
        [[fallthrough]];
    case kOpenStart:
        Set(self, mf_StateTime, now);
        // The grid changes as the movement starts, not when it ends; closing does the same with
        // fn_GridClose.
        fn_GridOpen(door);
        Set(self, mh_OpenStart, -1);
        Play(mh_Move, ms_Move, mi_MoveGroup);
        Set(self, mi_State, static_cast<std::int32_t>(kOpening));
        return kGoOn;
    case kOpening:
        if (!Move(self, Get(self, mv_StartPose), Get(self, mv_EndPose), Get(self, mf_OpenDuration)))
        {
            return kGoOn;
        }
        // From here the base counts the open wait instead of the opening.
        Set(self, mf_StateTime, now);
        Set(self, mh_Move, -1);
        Play(mh_OpenEnd, ms_OpenEnd, mi_OpenEndGroup);
        EndOfMovement();
        SendReport(self);
        fn_SetCollision(door, Get(self, mi_CollisionOpen));
        Set(self, mi_State, static_cast<std::int32_t>(kOpen));
        [[fallthrough]];
    case kOpen:
    {
        const bool manual = Get(self, mi_ManualClose) != 0;
        const bool stayOpen = Get(self, mi_StayOpen) != 0;
        if (manual && !Get(self, mi_CloseAllowed) && !stayOpen)
        {
            // Moving the base along on each run keeps the wait from being used up: with a wait of
            // 3 s and permission at 20 s, closing starts at about 23 s.
            Set(self, mf_StateTime, now);
            return kGoOn;
        }
        if (!AI_Time_IsElapsed(Get(self, mf_StateTime), Get(self, mf_OpenWait)))
        {
            return kGoOn;
        }
        if (!Get(self, mi_AskBeforeClosing) && !stayOpen)
        {
            Set(self, mi_State, static_cast<std::int32_t>(kCloseStart));
        }
        else
        {
            // The flag keeps the question from being sent on each run. The door then stays in
            // kOpen until a message or a retrigger changes something.
            if (!Get(self, mi_OpenersNotified))
            {
                for (std::uint32_t slot = 0; slot < 2; ++slot)
                {
                    if (OBJ_GameObject* opener = ObjectOf(GetAt(self, mao_Openers, slot)))
                    {
                        AI_Msg_SendId(opener, objects::kMsgAskClose, 0);
                        Set(self, mi_OpenersNotified, 1);
                        // One opener is asked, the first that still resolves to an object. If
                        // neither does, the flag stays clear and the search is repeated on the
                        // next run.
                        break;
                    }
                }
            }
            return kGoOn;
        }
        [[fallthrough]];
    }
    case kCloseStart:
        // Allows the question to be asked again after the next opening.
        Set(self, mi_OpenersNotified, 0);
        Set(self, mf_StateTime, now);
        fn_GridClose(door);
        fn_SetCollision(door, Get(self, mi_CollisionClosing));
        Set(self, mh_OpenEnd, -1);
        Play(mh_MoveBack, ms_Move, mi_MoveGroup);
        Play(mh_CloseStart, ms_CloseStart, mi_CloseStartGroup);
        Set(self, mi_State, static_cast<std::int32_t>(kClosing));
        return kGoOn;
    case kClosing:
        // The same movement with the poses exchanged and its own duration.
        if (!Move(self, Get(self, mv_EndPose), Get(self, mv_StartPose), Get(self, mf_CloseDuration)))
        {
            return kGoOn;
        }
        Set(self, mh_MoveBack, -1);
        Set(self, mh_CloseStart, -1);
        Play(mh_CloseEnd, ms_CloseEnd, mi_CloseEndGroup);
        EndOfMovement();
        if (Get(self, mi_DustOnClose))
        {
            MATH_Vector sight{};
            AI_Obj_GetSight(AI_CurObject, &sight);
            const MATH_Vector at = PositionOf(door);
            AI_PartGen_AddEntry(keys.Object(0),
                                {at.x + kDustAhead * sight.x, at.y + kDustAhead * sight.y, at.z + kDustAhead * sight.z},
                                {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, nullptr);
        }
        Set(self, mi_State, static_cast<std::int32_t>(kClosedEnd));
        [[fallthrough]];
    // Also entered directly when the message function cancels an opening or reports the door
    // closed, so the whole clean-up is kept here and not in kClosing. Both openers are told,
    // unlike the question before closing.
    case kClosedEnd:
        for (std::uint32_t slot = 0; slot < 2; ++slot)
        {
            if (OBJ_GameObject* opener = ObjectOf(GetAt(self, mao_Openers, slot)))
            {
                AI_Msg_SendId(opener, objects::kMsgClosed, 0);
            }
        }
        fn_SetCollision(door, Get(self, mi_CollisionClosed));
        // A permission left over would let a manually closed door close by itself after the next
        // opening.
        Set(self, mi_CloseAllowed, 0);
        Set(self, mi_Retrigger, 0);
        Set(self, mi_OpenersNotified, 0);
        Set(self, mi_State, static_cast<std::int32_t>(kClosed));
        AI_Obj_ChangeExtendedBits(AI_CurObject, AI_kWaitForMessage, 0);
        Set(self, mh_CloseEnd, -1);
        // Leaving the track is essential: the state is now kClosed, and running that case would
        // open the door again.
        return StopMotion();
    default:
        return kGoOn;
    }
}

} // namespace scripts::IO_MovingDoor
