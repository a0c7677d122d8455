// The shuttle's motion on track 2: one frame of the current leg, sliding or turning, its pauses, and what
// follows the leg's end.
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/world/hierarchy.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/io_shuttle.h"
#include "scripts/objects/io_shuttle_vars.h"

#include "engine/collision/colvec.h"

#include <algorithm>
#include <cmath>

namespace scripts::IO_Shuttle
{
namespace
{
// The lowest speed while braking towards an end. With less, the shuttle could come to rest short
// of it, and the progress would never reach 1.
constexpr float kCreep = 0.5f;
// Compared with a dot product: for two vectors of length 1, 0.95 is an angle of about 18 degrees.
constexpr float kHeadingCone = 0.95f;

MATH_Vector Along(const MATH_Vector& from, const MATH_Vector& direction, float distance)
{
    return {from.x + direction.x * distance, from.y + direction.y * distance, from.z + direction.z * distance};
}

MATH_Vector Between(const MATH_Vector& from, const MATH_Vector& to)
{
    return {to.x - from.x, to.y - from.y, to.z - from.z};
}

// A rate's change over the frame: none in a frame without time, even at an infinite rate.
float Change(float seconds, float rate)
{
    // Rate can return infinity, and zero times infinity is NaN, which would then stay in the
    // speed. In a frame with time the infinite change goes through, and Slide limits it to the
    // maximum or to the creep speed.
    return seconds == 0.0f ? 0.0f : seconds * rate;
}

// The part of a leg the elapsed amount is: a leg of no size is done at once.
float Fraction(float elapsed, float whole)
{
    // 3 of 4 gives 0.75, and 5 of 4 is held at 1, so a caller can test for 1 even when a frame
    // overshoots.
    return whole != 0.0f ? std::clamp(elapsed / whole, 0.0f, 1.0f) : 1.0f;
}

// The distance covered in the leg at the point: from the start going out, from the far end coming back.
float Covered(const AI_Instance* self, const MATH_Vector& at, const MATH_Vector& worldAxis)
{
    // A length has no sign, so each way is measured from the end it sets out from. On a leg of 10,
    // a point 4 from the start has covered 4 going out and 6 coming back.
    const MATH_Vector start = Get(self, mv_StartPosition);
    if (Get(self, mi_Returning))
    {
        return COL_Length(Between(at, Along(start, worldAxis, Get(self, mf_LegLength))));
    }
    return COL_Length(Between(start, at));
}

// Only reports. bhv_Motion moves the shuttle only when no positive pause is left, so what shows up
// here is a negative one.
void WarnPauseLeft(const AI_Instance* self)
{
    if (Get(self, mf_PauseLeft) != 0.0f)
    {
        Diag_Hook("IO_Shuttle: a leg ends with a pause left");
    }
}

// Speeds up, brakes or keeps its speed according to the distance covered, then places the shuttle
// and returns the part of the leg done. A run without an end always returns 0, as it has no length
// to compare with.
float Slide(OBJ_GameObject* object, AI_Instance* self, float dt)
{
    const MATH_Vector axis = Get(self, mv_Axis);
    MATH_Vector worldAxis{};
    AI_Obj_DirToWorld(object, &axis, &worldAxis);
    const MATH_Vector position = Get(self, mv_Position);
    const float d = Covered(self, position, worldAxis);
    const float leg = Get(self, mf_LegLength);
    const float previous = Get(self, mf_PrevSpeed);
    const bool hasEnd = Get(self, mi_HasEnd) != 0;
    const bool stopping = Get(self, mi_StopRequested) != 0;
    // Speeding up stops where braking has to begin: with a leg of 10 and a braking distance of 6,
    // that is at 4 covered.
    if (previous < Get(self, mf_MaxSpeed) && leg - Get(self, mf_BrakeDistance) > d)
    {
        const float speed = std::min(previous + Change(dt, Get(self, mf_Accel)), Get(self, mf_MaxSpeed));
        Set(self, mf_Speed, speed);
        // Braking is worked out anew for the speed just reached, so a leg too short for the
        // maximum still brakes over the full time: speed 4 and 2 seconds give -2 and a distance of
        // 4. mf_Decel has to be stored first, since the next line reads it.
        Set(self, mf_Decel, -Rate(speed, Get(self, mf_DecelTime)));
        Set(self, mf_BrakeDistance, BrakeDistance(Get(self, mf_DecelTime), Get(self, mf_Decel), speed));
    }
    else if ((hasEnd || stopping) && leg - Get(self, mf_BrakeDistance) <= d)
    {
        float speed = previous + Change(dt, Get(self, mf_Decel));
        if (speed < kCreep)
        {
            // A leg with an end creeps onto it; a stopped endless run comes to rest.
            speed = hasEnd || !stopping ? kCreep : 0.0f;
        }
        Set(self, mf_Speed, speed);
    }
    // Read back because neither branch may have run; the shuttle then cruises at the speed stored
    // earlier.
    const float speed = Get(self, mf_Speed);
    Set(self, mf_PrevSpeed, speed);
    const float sign = Get(self, mi_Returning) ? -1.0f : 1.0f;
    MATH_Vector next = Along(position, worldAxis, sign * dt * speed);
    const float covered = Covered(self, next, worldAxis);
    const float progress = hasEnd ? Fraction(covered, leg) : 0.0f;
    if (hasEnd && covered > leg)
    {
        WarnPauseLeft(self);
        // The overshoot becomes pause, so the next leg starts when it would have.
        if (speed > 0.0f)
        {
            // Covering 10.5 of a leg of 10 at speed 5 adds 0.1 second.
            Set(self, mf_PauseLeft, Get(self, mf_PauseLeft) + (covered - leg) / speed);
        }
        const MATH_Vector start = Get(self, mv_StartPosition);
        const MATH_Vector out = Between(start, next);
        const float length = COL_Length(out);
        // Puts the shuttle exactly on the leg's end, so overshoots do not add up from leg to leg.
        // Coming back that is the start itself; the test for length 0 guards the division.
        next = Get(self, mi_Returning) || length == 0.0f
                   ? start
                   : Along(start, {out.x / length, out.y / length, out.z / length}, leg);
    }
    // The stored position is the base of the next frame's step, so it, the object and the
    // collision zone all get the same point.
    Set(self, mv_Position, next);
    AI_Obj_SetPosition(object, next);
    AI_Col_SetZoneMatrixPosition(object, next);
    return progress;
}

// Plays each heading's sound once as the sight comes within the cone. The flag holds it back until
// the sight has left the cone, so the next pass sounds again.
void PassHeadings(OBJ_GameObject* object, AI_Instance* self)
{
    MATH_Vector sight{};
    AI_Obj_GetSight(object, &sight);
    for (std::uint32_t k = 0; k < kHeadings; ++k)
    {
        // A heading of all zeros is an unused slot.
        const MATH_Vector heading = GetAt(self, mav_Headings, k);
        if (heading.x == 0.0f && heading.y == 0.0f && heading.z == 0.0f)
        {
            continue;
        }
        const float facing = sight.x * heading.x + sight.y * heading.y + sight.z * heading.z;
        if (facing > kHeadingCone && !GetAt(self, mai_HeadingReached, k))
        {
            SetAt(self, mai_HeadingReached, k, 1);
            Play(object, self, GetAt(self, mas_HeadingSounds, k));
        }
        else if (facing < kHeadingCone)
        {
            SetAt(self, mai_HeadingReached, k, 0);
        }
    }
}

// A turning leg is measured in time, not in angle: the speed follows from mf_LegTime, and the part
// returned is leg time over duration. Without an end or a stop request it returns 0 and the
// turning goes on.
float Turn(OBJ_GameObject* object, AI_Instance* self, float dt)
{
    const float legTime = Get(self, mf_LegTime) + dt;
    Set(self, mf_LegTime, legTime);
    if (Get(self, mf_StartTime) == kNotSet)
    {
        Set(self, mf_StartTime, AI_Time_GetCurrent());
    }
    const float maximum = Get(self, mf_MaxAngularSpeed);
    const float duration = Get(self, mf_LegDuration);
    const float braking = Get(self, mf_AngularDecelTime);
    const bool ends = Get(self, mi_HasEnd) || Get(self, mi_StopRequested);
    float speed = Get(self, mf_AngularSpeed);
    // With a duration of 10 and a braking time of 2, speeding up is possible until 8 seconds; from
    // then on a leg that ends slows down.
    if (speed < maximum && duration - braking > legTime)
    {
        const float accel = Get(self, mf_AngularAccel);
        // An acceleration of 0 means no ramp, so the maximum applies at once. Braking below works
        // alike: without a rate the speed stays at the maximum until the leg is over.
        speed = std::min(accel > 0.0f ? speed + dt * accel : maximum, maximum);
    }
    else if (ends && duration - braking <= legTime)
    {
        const float decel = Get(self, mf_AngularDecel);
        speed = std::max(decel < 0.0f ? speed + dt * decel : maximum, 0.0f);
    }
    Set(self, mf_AngularSpeed, speed);
    const float turn = dt * speed * (Get(self, mi_Returning) ? -1.0f : 1.0f);
    float progress = 0.0f;
    if (ends)
    {
        progress = Fraction(legTime, duration);
        if (legTime > duration)
        {
            WarnPauseLeft(self);
            // With a duration of 4, a leg time of 4.1 adds 0.1 second of pause, while 9 adds none.
            // A turn without an end can be far past its duration when the stop comes, and that
            // excess must not become a long wait.
            if (duration * 2.0f > legTime)
            {
                Set(self, mf_PauseLeft, Get(self, mf_PauseLeft) + legTime - duration);
            }
        }
    }
    AI_Obj_RotateAroundAxis(object, Get(self, mv_Axis), turn);
    // Comes after the rotation, so the headings are tested against this frame's sight.
    PassHeadings(object, self);
    // The sum is signed, so coming back subtracts. bhv_Motion compares it with mf_LegAngle at the
    // leg's end, because steps of uneven frame times rarely add up to the exact angle.
    if (Get(self, mi_HasEnd) == 1)
    {
        Set(self, mf_TurnedAngle, Get(self, mf_TurnedAngle) + turn);
    }
    return progress;
}

// Counts the pause down and returns the stored progress, which NextLeg has set to 0, so the leg
// just ended does not end again. Clearing mf_PrevSpeed makes the next slide speed up from rest.
float Paused(OBJ_GameObject* object, AI_Instance* self, float dt, bool turning)
{
    Set(self, mf_PauseLeft, Get(self, mf_PauseLeft) - dt);
    Set(self, mf_PrevSpeed, 0.0f);
    if (Get(self, mf_PauseLeft) <= 0.0f)
    {
        Set(self, mf_PauseLeft, 0.0f);
        Play(object, self, Get(self, ms_Resume));
        if (turning)
        {
            Set(self, mf_StartTime, AI_Time_GetCurrent());
            Set(self, mf_LegTime, 0.0f);
        }
    }
    return Get(self, mf_Progress);
}

// Called only at a leg's end, so the axis stays the same within a leg. Clearing the request makes
// it count for one reversal.
void TakeReverseRequest(AI_Instance* self)
{
    if (Get(self, mi_ReverseRequest))
    {
        const MATH_Vector axis = Get(self, mv_Axis);
        Set(self, mv_Axis, MATH_Vector{-axis.x, -axis.y, -axis.z});
        Set(self, mi_ReverseRequest, 0);
    }
}

// The next leg starts where this one ended: a one-way slide goes on from this end, and a turn without a
// pause between its legs counts its time afresh (a pause's end does that otherwise).
void NextLeg(AI_Instance* self, bool turning)
{
    if (!turning && Get(self, mi_OneWay) && !Get(self, mi_Returning))
    {
        // With a leg of 10, the first leg runs from 0 to 10 and the next from 10 to 20.
        Set(self, mv_StartPosition, Get(self, mv_Position));
    }
    if (turning && Get(self, mf_PauseLeft) <= 0.0f)
    {
        Set(self, mf_StartTime, AI_Time_GetCurrent());
        Set(self, mf_LegTime, 0.0f);
    }
    Set(self, mf_Progress, 0.0f);
}

// The caller has to add the pause to mf_PauseLeft first, because NextLeg uses it to decide whether
// a turn's clock restarts now or when the pause ends.
void EndLeg(OBJ_GameObject* object, AI_Instance* self, bool turning)
{
    Play(object, self, Get(self, ms_LegEnd));
    StopSounds(object);
    NextLeg(self, turning);
}

// Setting mi_Finished lets bhv_Messages take a start message again, and fn_Begin then puts the
// motion back on track 2.
void Finish(OBJ_GameObject* object, AI_Instance* self)
{
    Play(object, self, Get(self, ms_Finish));
    StopSounds(object);
    Set(self, mi_Finished, 1);
    AI_Flow_StopTrack(2);
}
} // namespace

// Runs once per frame on track 2. The starting phase spends one frame on sounds without moving;
// after that each frame either counts down a pause or moves the shuttle, and progress 1 leads to
// the part that picks the way back, the next leg or the finish.
int bhv_Motion()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const float dt = AI_Time_GetFrameTime();
    const std::int32_t phase = Get(self, mi_Phase);
    if (phase == kPhaseStarting)
    {
        Play(object, self, Get(self, ms_Start1));
        Play(object, self, Get(self, ms_Start2));
        Set(self, mi_Phase, kPhaseMoving);
        // Unset, so that Turn notes the time of its own first frame instead of this one.
        Set(self, mf_StartTime, kNotSet);
        return kGoOn;
    }
    if (phase == kPhaseFinishing)
    {
        Finish(object, self);
        return kGoOn;
    }
    const std::int32_t mode = Get(self, mi_Mode);
    if (mode != kSliding && mode != kTurning)
    {
        Diag_Hook("IO_Shuttle: the mode is neither sliding nor turning");
        return kGoOn;
    }
    const bool turning = mode == kTurning;
    float progress = 0.0f;
    if (Get(self, mf_PauseLeft) > 0.0f)
    {
        progress = Paused(object, self, dt, turning);
    }
    else
    {
        progress = turning ? Turn(object, self, dt) : Slide(object, self, dt);
    }
    Set(self, mf_Progress, progress);
    // A duration of kNotSet keeps the leg from ending here, even at progress 1.
    if (progress < 1.0f || Get(self, mf_LegDuration) == kNotSet)
    {
        return kGoOn;
    }
    const bool corrects = turning && Get(self, mf_TurnedAngle) != Get(self, mf_LegAngle);
    if (Get(self, mi_Returning))
    {
        // Without a loop, or after a stop request, the way back is the last leg and control falls
        // through to the finish below.
        if (Get(self, mi_Loop) && !Get(self, mi_StopRequested))
        {
            if (corrects)
            {
                OBJ_UpdateMatrices(object);
                Set(self, mf_TurnedAngle, 0.0f);
            }
            TakeReverseRequest(self);
            Set(self, mi_Returning, 0);
            Set(self, mf_PauseLeft, Get(self, mf_PauseLeft) + Get(self, mf_PauseAtStart));
            EndLeg(object, self, turning);
            return kGoOn;
        }
    }
    else if (Get(self, mi_HasEnd))
    {
        if (corrects)
        {
            // Magnitudes are compared, since a negative maximum makes both angles negative. A leg
            // angle of 3.14 against 3.10 turned leaves 0.04; having turned too far gives a
            // negative rest.
            const float rest = std::fabs(Get(self, mf_LegAngle)) - std::fabs(Get(self, mf_TurnedAngle));
            AI_Obj_RotateAroundAxis(object, Get(self, mv_Axis), rest * (Get(self, mi_OneWay) ? 1.0f : -1.0f));
            Set(self, mf_TurnedAngle, 0.0f);
        }
        TakeReverseRequest(self);
        // Added, not assigned, so the overshoot that Slide or Turn has put there is kept: 0.1 and
        // a pause of 2 make 2.1.
        Set(self, mf_PauseLeft, Get(self, mf_PauseLeft) + Get(self, mf_PauseAtEnd));
        EndLeg(object, self, turning);
        if (!Get(self, mi_OneWay))
        {
            Set(self, mi_Returning, 1);
        }
        return kGoOn;
    }
    // Reached after a way back that does not loop or was asked to stop, and after a stopped turn
    // without an end.
    Set(self, mi_Phase, kPhaseFinishing);
    Finish(object, self);
    return kGoOn;
}

} // namespace scripts::IO_Shuttle
