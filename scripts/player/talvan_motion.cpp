// Animation-driven motion: the player moves and turns in step with the progress of his current
// animation, toward a point or along a displacement.
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Moves and turns the player by a progress fraction, for an animation its current frame over its
// frame count. fn_PrepareAnimMotion must run before a motion, since it zeroes the two progress
// records. fn_AnimMotionStep works out the fraction and hands it to fn_MotionStep, which places
// the player and then calls Turn. Some modes compute the result afresh from the start values,
// while others add only the share gained since the recorded progress.
void Turn(OBJ_GameObject* player, AI_Instance* instance, std::int32_t mode, const MATH_Vector& startSight,
          MATH_Vector direction, float angle, float progress)
{
    MATH_Vector current{};
    AI_Obj_GetSight(player, &current);
    MATH_Vector sight{};
    if (mode == 1 && angle == 0.0f)
    {
        AI_Vec_Slerp(&startSight, &direction, progress, &sight);
    }
    else if (mode == 1)
    {
        MATH_Vector vertical = MATH_ZAxis;
        MATH_Vector turnedDirection{};
        AI_Vec_RotateAroundAxis(&direction, &vertical, angle, &turnedDirection);
        const float a = AI_Vec_SignedAngle(&startSight, &turnedDirection, &MATH_ZAxis);
        vertical = MATH_ZAxis;
        // Turns the current sight by only the share gained since the last step: with a full turn
        // of 90 degrees and progress going from 0.25 to 0.5, this step adds 22.5 degrees.
        AI_Vec_RotateAroundAxis(&current, &vertical, (progress - Get(instance, mf_MotionTurnProgress)) * a, &sight);
    }
    else if (mode == 2)
    {
        AI_Vec_Slerp(&startSight, &direction, progress, &sight);
        sight = {sight.x + current.x, sight.y + current.y, sight.z + current.z};
    }
    else
    {
        return;
    }
    AI_Obj_SetSightAndUp(player, sight, MATH_ZAxis);
}
} // namespace

void fn_PrepareAnimMotion(ObjRef actor, const MATH_Vector& from, const MATH_Vector& to, const MATH_Vector& startSight,
                          const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    Set(instance, mv_GrabHoldPos, from);
    // The block's variable names don't describe what is kept here: mv_ClimbFrameSight takes the
    // point to, mv_ClimbFrameTarget the starting sight and mv_ClimbFrameDir the direction.
    Set(instance, mv_ClimbFrameSight, to);
    Set(instance, mv_ClimbFrameTarget, startSight);
    Set(instance, mv_ClimbFrameDir, direction);
    Set(instance, mf_MotionMoveProgress, 0.0f);
    Set(instance, mf_MotionTurnProgress, 0.0f);
}

void fn_AnimMotionStep(ObjRef actor, std::int32_t flags, const MATH_Vector& from, const MATH_Vector& to,
                       const MATH_Vector& startSight, float angle, float distance, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    const std::int32_t frames = AI_Ani_GetFrameCount(frame.object(), 0);
    // An animation without frames has no progress: nothing moves.
    const float progress = frames > 0 ? AI_Ani_GetFrame(frame.object(), 0) / static_cast<float>(frames) : 0.0f;
    fn_MotionStep(actor, flags, from, to, startSight, angle, distance, direction, progress);
}

void fn_MotionStep(ObjRef actor, std::int32_t flags, const MATH_Vector& from, const MATH_Vector& to,
                   const MATH_Vector& startSight, float angle, float distance, const MATH_Vector& direction,
                   float progress)
{
    Procedure frame(actor, kModel);
    // At zero progress nothing is placed or turned, and both progress records keep their values.
    if (progress == 0.0f)
    {
        return;
    }
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    // The flags hold three four-bit fields: 0x112 means position mode 2, turn mode 1 and a
    // reversed direction.
    const std::int32_t positionMode = flags & 0xF;
    const std::int32_t turnMode = (flags >> 4) & 0xF;
    const bool reverse = ((flags >> 8) & 0xF) == 1;
    MATH_Vector move{};
    if (positionMode == 1)
    {
        const MATH_Vector toward = COL_Mul(Unit({to.x - from.x, to.y - from.y, 0.0f}), distance);
        // The path starts at to and ends at the point lying distance away from from. With from at
        // x 0, to at x 10 and distance 2, w.x is -8, so the player stands at x 6 at progress 0.5
        // and at x 2 at progress 1. The height stays that of to.
        const MATH_Vector w{toward.x + from.x - to.x, toward.y + from.y - to.y, 0.0f};
        if (COL_Length(w) * progress > 0.0f)
        {
            AI_Obj_SetPosition(player, {to.x + w.x * progress, to.y + w.y * progress, to.z + w.z * progress});
        }
        move = {from.x - to.x, from.y - to.y, 0.0f};
    }
    else if (positionMode == 2)
    {
        const float length = COL_Length(from);
        if (length == 0.0f)
        {
            return;
        }
        // In this mode from is a displacement, not a point. With a length of 4, progress going
        // from 0.25 to 0.5 gives a step of 1, a quarter of the vector. When progress falls back
        // the step is negative and nothing moves, but the record still follows, so later steps
        // count from the new value.
        const float step = (progress - Get(instance, mf_MotionMoveProgress)) * length;
        Set(instance, mf_MotionMoveProgress, progress);
        if (step > 0.0f)
        {
            MATH_Vector position{};
            AI_Obj_GetPosition(player, &position);
            const MATH_Vector by = COL_Mul(from, step / length);
            AI_Obj_SetPosition(player, {position.x + by.x, position.y + by.y, position.z + by.z});
        }
        move = {from.x, from.y, 0.0f};
    }
    // A given direction wins; a zero one falls back to the horizontal move, and with neither there
    // is no turn. Position modes other than 1 and 2 leave move at zero, so they need a direction.
    MATH_Vector turnTo = Unit(direction);
    if (IsZero(turnTo))
    {
        turnTo = Unit(move);
        if (IsZero(turnTo))
        {
            return;
        }
    }
    if (reverse)
    {
        turnTo = COL_Mul(turnTo, -1.0f);
    }
    Turn(player, instance, turnMode, startSight, turnTo, angle, progress);
    // Stored after Turn, which subtracts the old value; stored earlier, the share turned in this
    // step would be zero.
    Set(instance, mf_MotionTurnProgress, progress);
}

} // namespace scripts::Talvan
