/*
 * Samples what an actor's navigation needs to know about its surroundings and keeps its mark on
 * the grid. Nav_UpdateState runs the sequence: it stores position and sight, lifts the actor's
 * mark, reads the cells around it, averages its speed and puts the mark back. All state lives in
 * the actor's instance variables, reached through the handles of the copy; the record of the held
 * cell is shared by the release, the occupation and the update, and here only
 * Grid_UpdateOccupiedCell writes it back. Two sample windows, one for the target and one for the
 * actor, share the same push and fill helpers.
 */
#include "scripts/enemies/common/common_navigation.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"

namespace scripts::common
{
namespace
{
// The mark is a snapshot by value: a change made to it is lost unless the caller stores the three
// fields again.
GridMark MarkOf(const NavCopy& copy, const AI_Instance* self)
{
    return {Get(self, copy.cellHeld), Get(self, copy.heldValue), Get(self, copy.heldCell)};
}

// Callers test their copy's option first, so the flag is read only for copies that need it.
bool Active(const NavCopy& copy, const AI_Instance* self)
{
    return Get(self, copy.gridActive) != 0;
}

std::int32_t NavstateCellAt(const MATH_Vector& point)
{
    return AI_Grid_GetCellAtPoint(&point);
}

// The window moves down by one, the sample enters last, and the average of the window is stored.
void PushSample(AI_Instance* self, Array<MATH_Vector> samples, Var<MATH_Vector> average, const MATH_Vector& sample)
{
    // An empty window would divide by zero below and write at index -1.
    if (!Has(samples) || samples.count == 0)
    {
        return;
    }
    const auto n = static_cast<std::int64_t>(samples.count);
    // The sum starts with the new sample and never takes in the oldest one. A window of 1, 2, 3
    // given 6 becomes 2, 3, 6, with the sum 11 and the average about 3.67.
    MATH_Vector sum = sample;
    for (std::int64_t i = 0; i + 1 < n; ++i)
    {
        const MATH_Vector next = GetAt(self, samples, i + 1);
        SetAt(self, samples, i, next);
        sum = COL_Add(sum, next);
    }
    SetAt(self, samples, n - 1, sample);
    Set(self, average, COL_Mul(sum, 1.0f / static_cast<float>(n)));
}

// Filling every slot makes the average equal the sample at once; otherwise old samples would weigh
// on it until the whole window had been pushed out.
void FillSamples(AI_Instance* self, Array<MATH_Vector> samples, Var<MATH_Vector> average, const MATH_Vector& sample)
{
    if (!Has(samples))
    {
        return;
    }
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(samples.count); ++i)
    {
        SetAt(self, samples, i, sample);
    }
    Set(self, average, sample);
}
} // namespace

void Grid_ReleaseCell(const NavCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    if (!self || (copy.releaseNeedsActive && !Active(copy, self)))
    {
        return;
    }
    // The stored record stays as it was, so Grid_OccupyCell can later mark from the same values.
    RestoreCell(MarkOf(copy, self));
}

void Grid_OccupyCell(const NavCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    MarkCell(MarkOf(copy, self), !copy.occupyNeedsActive || Active(copy, self));
}

void Grid_UpdateOccupiedCell(const NavCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    GridMark mark = MarkOf(copy, self);
    // This works from the stored position, not the object's present one, so Nav_UpdateState has to
    // run first for the cell to be current. The three results describe one mark and are stored
    // together.
    UpdateOccupation(mark, Get(self, copy.position));
    Set(self, copy.cellHeld, mark.marked);
    Set(self, copy.heldValue, mark.previous);
    Set(self, copy.heldCell, mark.centre);
}

void Nav_UpdateState(const NavCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || !object)
    {
        return;
    }
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(object, &position);
    AI_Obj_GetSight(object, &sight);
    Set(self, copy.position, position);
    Set(self, copy.sight, sight);
    if (copy.samplesCells)
    {
        // The actor's own mark would otherwise show up in the cells read below. The same option
        // guards Grid_OccupyCell at the end, so each lift has its counterpart.
        Grid_ReleaseCell(copy, actor);
        // With the sight along +x the cross product points along -y, to the right. It is only as
        // long as the horizontal part of the sight, so a steep look samples closer to the actor.
        const MATH_Vector side = COL_Cross(sight, MATH_ZAxis);
        Set(self, copy.cell, NavstateCellAt(position));
        Set(self, copy.cellRight, NavstateCellAt(COL_Add(position, side)));
        Set(self, copy.cellLeft, NavstateCellAt(COL_Sub(position, side)));
        // The front and back cells read the position again, as the model's data expects.
        MATH_Vector now{};
        AI_Obj_GetPosition(object, &now);
        Set(self, copy.cellFront, NavstateCellAt(COL_Add(now, sight)));
        Set(self, copy.cellBack, NavstateCellAt(COL_Sub(now, sight)));
        if (Get(self, copy.debug) != 0)
        {
            Diag_Hook("Navigation: position", {position.x, position.y, position.z});
        }
    }
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(object, &speed);
    Nav_SmoothSpeed(copy, actor, COL_Mul(speed, copy.ownSpeedFactor));
    if (copy.blockedAheadTest)
    {
        std::int32_t blocked = 0;
        // The test runs before the mark goes back, so in a copy that samples cells it too meets
        // the grid without the actor's mark.
        copy.blockedAheadTest(actor, &blocked, 1);
        Set(self, copy.blockedAhead, blocked);
    }
    if (copy.samplesCells)
    {
        Grid_OccupyCell(copy, actor);
    }
}

void Target_SmoothSpeed(const NavCopy& copy, ObjRef actor, const MATH_Vector& sample)
{
    Procedure frame(actor, copy.model);
    PushSample(frame.instance(), copy.targetSamples, copy.targetSmoothed, sample);
}

void Nav_SmoothSpeed(const NavCopy& copy, ObjRef actor, const MATH_Vector& sample)
{
    Procedure frame(actor, copy.model);
    PushSample(frame.instance(), copy.navSamples, copy.navSmoothed, sample);
}

void Target_ResetSpeedSamples(const NavCopy& copy, ObjRef actor, const MATH_Vector& sample)
{
    Procedure frame(actor, copy.model);
    FillSamples(frame.instance(), copy.targetSamples, copy.targetSmoothed, sample);
}

void Nav_ResetSpeedSamples(const NavCopy& copy, ObjRef actor, const MATH_Vector& sample)
{
    Procedure frame(actor, copy.model);
    FillSamples(frame.instance(), copy.navSamples, copy.navSmoothed, sample);
}

} // namespace scripts::common
