/*
 * Moves an actor along its stored path and keeps the direction it wants to face. Path indices
 * count down toward 0, and reaching a new point stores the index, then that point's cell, then the
 * destination, from which the wanted direction is derived. Everything is exchanged through the
 * actor's own variables, named by the NavCopy, so a value must be stored before the next method is
 * called to read it. The instant turn goes round the path and resets the turning state itself.
 */
#include "scripts/enemies/common/common_navigation.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/common/common_pathbuffer.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"

namespace scripts::common
{
namespace
{
constexpr float kCornerLimit = 0.785398f;

std::int32_t CellAt(const MATH_Vector& p)
{
    return AI_Grid_GetCellAtPoint(&p);
}

// The pursuit walk: a point is reached within the speed's box; otherwise, with a next point, the actor
// already past the current point along the next leg skips it (the cell and the heading wait for the next
// point reached).
void FollowPursuit(const NavCopy& copy, ObjRef actor, AI_Instance* self, std::span<const MATH_Vector> path,
                   std::int32_t index, const MATH_Vector& p, float half)
{
    const MATH_Vector point = path[index];
    // Reaching a point steps the index down. From 1 it goes to 0, which ends the underway flag but
    // still stores a cell; from 0 it goes to -1, which is stored and leaves no point to read.
    if (AI_Vec_IsInBox(&p, &point, half) != 0)
    {
        --index;
        Set(self, copy.pathIndex, index);
        if (index == -1)
        {
            return;
        }
        if (index == 0)
        {
            Set(self, copy.pathUnderway, 0);
        }
        Set(self, copy.pathCell, CellAt(path[index]));
        Nav_AimAtPathPoint(copy, actor);
        return;
    }
    // The dot product is positive once the actor is beyond the point in the direction of the next
    // one. With the point at (5, 0), the next at (8, 0) and the actor at (5.6, 0), it is 0.6 * 3 =
    // 1.8, so the point is skipped even though it lies outside a box of 0.5.
    if (index > 0 && COL_Dot(COL_Sub(p, point), COL_Sub(path[index - 1], point)) > 0.0f)
    {
        Set(self, copy.pathIndex, index - 1);
    }
}
} // namespace

void Nav_FollowPath(const NavCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    const std::int32_t index = Get(self, copy.pathIndex);
    PathBuffer path = LoadPath(self, copy.path);
    // The index is checked against the loaded size here because both walks below read the path at
    // that index.
    if (!self || index < 0 || index >= path.size)
    {
        return;
    }
    const float speed = AI_Dyn_GetSpeedNorm(frame.object());
    const MATH_Vector position = Get(self, copy.position);
    if (copy.search.pursuit)
    {
        MATH_Vector p = position;
        // Taking the point's own height leaves only the horizontal distance to decide, both in the
        // box test and in the test for having passed the point.
        p.z = path.points[index].z;
        FollowPursuit(copy, actor, self, path.span(), index, p, speed < 0.75f ? 0.35f : 0.5f);
        return;
    }
    const std::int32_t next = fn_Path_Follow(path.span(), index, position, speed, kCornerLimit);
    if (next == index)
    {
        return;
    }
    // Stored before the aim below, since Nav_AimAtPathPoint reads the index back from the
    // variable. A negative index is stored too and marks the path as finished.
    Set(self, copy.pathIndex, next);
    if (next < 0)
    {
        return;
    }
    Set(self, copy.pathCell, CellAt(path.points[next]));
    Nav_AimAtPathPoint(copy, actor);
}

// Only answers 1 or 0 for the current index; the index itself is not moved.
void Nav_IsCornerPassed(const NavCopy& copy, ObjRef actor, std::int32_t* out, float limit)
{
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    PathBuffer path = LoadPath(self, copy.path);
    *out = fni_Path_CanSkipPoint(path.span(), Get(self, copy.pathIndex), Get(self, copy.position), limit) ? 1 : 0;
}

void Nav_AimAtPathPoint(const NavCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    const std::int32_t index = Get(self, copy.pathIndex);
    // Index 0 is left out as well as -1, so stepping on to the path's last point keeps the
    // destination set before it.
    if (self && index > 0)
    {
        SetDestination(copy, actor, GetAt(self, copy.path, index));
    }
}

void SetDestination(const NavCopy& copy, ObjRef actor, const MATH_Vector& point)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, copy.destination, point);
    MATH_Vector d = COL_Sub(point, Get(self, copy.position));
    // The heading is horizontal. A point straight above or below the actor therefore gives no
    // direction, and the present sight is used instead of normalizing a zero vector.
    d.z = 0.0f;
    if (d.x == 0.0f && d.y == 0.0f)
    {
        Set(self, copy.wantedDir, Get(self, copy.sight));
        if (copy.reportsNoHeading)
        {
            Diag_Hook("AI Error: Invalid Sight");
        }
    }
    else
    {
        MATH_Vector unit{};
        AI_Vec_Normalize(&d, &unit);
        Set(self, copy.wantedDir, unit);
    }
    if (Get(self, copy.debug) != 0)
    {
        Diag_Hook("Destination", {point.x, point.y, point.z, 0.2f});
    }
}

void SetWantedSight(const NavCopy& copy, ObjRef actor, const MATH_Vector& direction, std::int32_t onlyIfChanged)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const MATH_Vector wanted = Get(self, copy.wantedDir);
    // When onlyIfChanged is set, a direction within 0.01 of the wanted one is not written, so
    // small differences leave the stored value as it is. With 0 the direction is written
    // regardless.
    if (onlyIfChanged == 0 || AI_Vec_IsInBox(&direction, &wanted, 0.01f) == 0)
    {
        Set(self, copy.wantedDir, direction);
    }
    if (Get(self, copy.debug) != 0)
    {
        Diag_Hook("Wanted sight", {direction.x, direction.y, direction.z});
    }
}

void SetSight(const NavCopy& copy, ObjRef actor, ObjRef target, float fraction, std::int32_t allowBackward)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || !object)
    {
        return;
    }
    if (Get(self, copy.debug) != 0)
    {
        Diag_Hook("Set Sight: Force Instant = Actor", {static_cast<float>(target)});
    }
    if (target == kNoObject)
    {
        return;
    }
    InstantTurn turn;
    turn.position = Get(self, copy.position);
    turn.sight = Get(self, copy.sight);
    turn.velocity = Get(self, copy.navSmoothed);
    turn.blend = fraction;
    turn.keepSide = allowBackward != 0;
    turn.nearZero = true;
    MATH_Vector direction{};
    MATH_Vector velocity{};
    // The speed is written to the object only when the turn answers true; the sight and direction
    // below are stored in both cases.
    if (fnb_Turn_Instant(object, turn, PositionOf(target), &direction, &velocity, nullptr))
    {
        AI_Dyn_SetSpeed(object, &velocity);
    }
    MATH_Vector sight{};
    // The sight is read back from the object, so the variable agrees with what the object holds
    // and not with the direction asked for.
    AI_Obj_GetSight(object, &sight);
    Set(self, copy.sight, sight);
    // The 0 forces the write, so even a tiny change replaces the old wanted direction.
    SetWantedSight(copy, actor, direction, 0);
    Set(self, copy.turnHold, 0.0f);
    Set(self, copy.turnRate, 0.0f);
    Nav_UpdateState(copy, actor);
    // This is the target kept in the variables, which may differ from the object turned toward. It
    // is set again now that sight and turning state have changed.
    const ObjRef current = Get(self, copy.target);
    if (current != kNoObject)
    {
        SetTarget(copy, actor, current);
    }
}

} // namespace scripts::common
