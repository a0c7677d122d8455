/*
 * Finds a grid path for an actor and keeps it in the copy's AI variables, where the other bodies
 * here tidy, test, draw and drop it. Nav_FindPath is the centre: it turns away calls that need no
 * search, runs Search, passes the points through Nav_PathCleanUp and Nav_PathAvoidWalls, then sets
 * index and state. The path runs backwards: point 0 is the destination end, and the path index,
 * counting down, names the point to walk to, with -1 for no path. Grid work sits between
 * Grid_ReleaseCell and Grid_OccupyCell, so a way out between them must occupy the cell again.
 */
#include "scripts/enemies/common/common_navigation.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/common/common_pathbuffer.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::common
{
namespace
{
constexpr float kMostRise = 15.0f;
// Pi / 4 in radians, that is 45 degrees.
constexpr float kPathsearchCornerLimit = 0.785398f;
// A squared distance: the target counts as moved beyond about 1.73 units.
constexpr float kMovedSq = 3.0f;
constexpr std::int32_t kPathsearchActorMark = 0x20;

const KeySpec kFightManagerKey[] = {{40, Enemies_FightManager::kObjectKey}};

ObjRef FightManager()
{
    // Static, so one cache serves all calls; it is refreshed before it is read.
    static KeyCache<1> cache(kFightManagerKey);
    cache.Refresh();
    return cache[0];
}

// Exactly zero is the sign of a missing point here: PathBuffer starts zeroed and Search zeroes
// point 0, so a point nobody wrote reads as zero.
bool PathsearchIsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Exact, with no tolerance: a point a fraction away from its cell's snapped position counts as
// different.
bool PathsearchSame(const MATH_Vector& a, const MATH_Vector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

MATH_Vector Snap(const MATH_Vector& p)
{
    MATH_Vector out{};
    AI_Grid_SnapToCell(&p, &out);
    return out;
}

std::int32_t PathsearchCellAt(const MATH_Vector& p)
{
    return AI_Grid_GetCellAtPoint(&p);
}

// The failure of a pursuit search leaves the state at 5.
void Fail(const NavCopy& copy, AI_Instance* self)
{
    Set(self, copy.pathIndex, -1);
    // Outside a pursuit Nav_FindPath has already set state 5 on the way in, so only the pursuit
    // needs it here.
    if (copy.search.pursuit)
    {
        Set(self, copy.navState, 5);
    }
}

// The search from the actor's position with its own mark lifted; the points found, cut to the path's room,
// or -1.
std::int32_t Search(const NavCopy& copy, ObjRef actor, AI_Instance* self, OBJ_GameObject* object,
                    const MATH_Vector& destination)
{
    AI_Grid_SetFilterObjectA(nullptr);
    AI_Grid_SetFilterObjectB(nullptr);
    if (copy.search.setsCellTypes)
    {
        AI_Grid_ClearCellTypes();
        AI_Grid_AddCellType(kPathsearchActorMark);
    }
    // Both delays start before the search, so a search that fails has set them too.
    Set(self, copy.pathDelay, copy.search.pathDelay);
    Set(self, copy.checkDelay, copy.search.checkDelay);
    // The old destination is wiped first: if nothing is stored below, point 0 stays zero and
    // Nav_FindPath reports a bad path.
    SetAt(self, copy.path, 0, MATH_Vector{});
    Grid_ReleaseCell(copy, actor);
    PathBuffer found;
    const MATH_Vector from = Get(self, copy.position);
    std::int32_t n = AI_Grid_TestSegment(object, found.points, PathBuffer::kRoom, &from, &destination, 0, 1, 30, 30, 30,
                                         copy.search.searchFactor, Get(self, copy.searchObject));
    // The buffer began zeroed, so a zero first point is taken to mean that no usable path was
    // written, whatever the count says.
    if (n != -1 && PathsearchIsZero(found.points[0]))
    {
        n = -1;
    }
    if (n > 0)
    {
        // The count is the engine's: never more than the path holds.
        n = StorePath(self, copy.path, found, n);
    }
    Grid_OccupyCell(copy, actor);
    return n;
}
} // namespace

// Outside a pursuit the search waits for the path delay, sets state 5 first and replaces it by 1
// or 4 on success. A pursuit ignores the delay here and keeps its state until the outcome is
// known: 5 on failure, 4 when the path stops short of the destination's cell, unchanged when it
// gets there.
void Nav_FindPath(const NavCopy& copy, ObjRef actor, const MATH_Vector& destination)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef manager = FightManager();
    const PathSearchRules& rules = copy.search;
    if (PathsearchIsZero(destination))
    {
        Diag_Hook("Not a Valid Position to check");
    }
    if (!rules.pursuit && Get(self, copy.pathDelay) != 0.0f)
    {
        return;
    }
    // When the callback answers nonzero, the path is the destination itself as a single point at
    // index 0, with no search and no change of state.
    if (copy.gridKeepingOff)
    {
        std::int32_t off = 0;
        copy.gridKeepingOff(actor, &off);
        if (off != 0)
        {
            SetAt(self, copy.path, 0, destination);
            Set(self, copy.pathIndex, 0);
            return;
        }
    }
    if (!rules.pursuit)
    {
        Set(self, copy.navState, 5);
    }
    if (AI_Grid_GetCount() <= 0 || AI_Grid_IsPointInside(&destination) == 0)
    {
        if (rules.pursuit)
        {
            Set(self, copy.navState, 5);
            // At index 0 only the path's last point was left; Nav_ResetPath drops it and turns the
            // 5 just set into 1.
            if (Get(self, copy.pathIndex) == 0)
            {
                Nav_ResetPath(copy, actor);
            }
        }
        return;
    }
    const MATH_Vector position = Get(self, copy.position);
    const MATH_Vector end = Snap(destination);
    // Start and goal in one cell need no path; the index is left as it was.
    if (PathsearchSame(Snap(position), end))
    {
        return;
    }
    // Up and down count alike: from height 0, a destination at 16 or -16 is refused, one at 15 is
    // still searched for.
    if (std::fabs(destination.z - position.z) > kMostRise)
    {
        Fail(copy, self);
        return;
    }
    Enemies_FightManager::fn_ResetSharedDelay(manager);
    // A failure flag already up costs this call its search: it only fails again and falls through
    // to where the flag is lowered.
    if (Get(self, copy.pathFailed) != 0)
    {
        Fail(copy, self);
    }
    else
    {
        std::int32_t n = Search(copy, actor, self, frame.object(), destination);
        if (n == -1)
        {
            Fail(copy, self);
            Set(self, copy.pathFailed, 1);
        }
        else
        {
            // A single point comes back from Nav_PathCleanUp as 0, which is why 0 below still
            // means a path, with index 0, while a negative answer means none.
            if (n >= 1)
            {
                Nav_PathCleanUp(copy, actor, &n, n);
            }
            if (PathsearchIsZero(GetAt(self, copy.path, 0)))
            {
                Diag_Hook("AI Error: Bad Path");
            }
            if (n > 0)
            {
                // The walk starts at the highest index and counts down: an n of 4 gives index 3.
                Set(self, copy.pathIndex, n - 1);
                Nav_PathAvoidWalls(copy, actor, n);
            }
            else if (n == 0)
            {
                Set(self, copy.pathIndex, 0);
            }
            else
            {
                Diag_Hook("AI Error: Path CleanUp made too big a clean-up");
                Set(self, copy.pathIndex, -1);
                Set(self, copy.pathFailed, 1);
            }
        }
    }
    if (Get(self, copy.pathFailed) != 0)
    {
        // The failure stays in the index; the next call searches again.
        Set(self, copy.pathFailed, 0);
        if (rules.pursuit && AI_Flow_EveryFifthFrame(frame.object()) != 0)
        {
            Diag_Hook("PathFinding: UNABLE to select a valid PATH");
        }
        return;
    }
    if (!rules.pursuit)
    {
        // A corner already passed is skipped by stepping one point nearer the destination: index 3
        // becomes 2, and 0 becomes -1, which ends the call below.
        std::int32_t passed = 0;
        Nav_IsCornerPassed(copy, actor, &passed, kPathsearchCornerLimit);
        if (passed != 0)
        {
            Set(self, copy.pathIndex, Get(self, copy.pathIndex) - 1);
        }
    }
    const std::int32_t index = Get(self, copy.pathIndex);
    if (index == -1)
    {
        return;
    }
    // The actor's own mark must be off here, or the test below could take it for another actor
    // standing on the path's end.
    Grid_ReleaseCell(copy, actor);
    const MATH_Vector first = GetAt(self, copy.path, 0);
    if ((PathsearchCellAt(first) & kPathsearchActorMark) != 0)
    {
        Diag_Hook("No Path Available to destination. GRID Pathfinding bug");
        Nav_PathDebugDisplay(copy, actor);
        Set(self, copy.pathIndex, -1);
        Grid_OccupyCell(copy, actor);
        return;
    }
    // Point 0 equal to the snapped destination means the path goes all the way; otherwise it stops
    // somewhere else.
    const bool sameCell = PathsearchSame(first, end);
    if (!rules.pursuit)
    {
        Set(self, copy.navState, sameCell ? 1 : 4);
        Nav_AimAtPathPoint(copy, actor);
    }
    else if (!sameCell)
    {
        Set(self, copy.navState, 4);
    }
    // Read before the actor's mark is put back, so that the stored cell value does not pick it up.
    Set(self, copy.pathCell, PathsearchCellAt(GetAt(self, copy.path, index)));
    Grid_OccupyCell(copy, actor);
}

void Nav_PathCleanUp(const NavCopy& copy, ObjRef actor, std::int32_t* out, std::int32_t count)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    // One point is answered as 0 and none as -1, without touching the grid or the path.
    if (count <= 1)
    {
        *out = count == 1 ? 0 : -1;
        return;
    }
    Grid_ReleaseCell(copy, actor);
    PathBuffer path = LoadPath(self, copy.path);
    constexpr CleanUpRules kRules{.referenceSkipsRepeat = false, .keepsBeforeLast = false, .zeroesAfter = false};
    *out = fni_Path_CleanUp(path.span(), count, kRules);
    // All the loaded points go back, not just those the answer counts, so the stored path matches
    // what the clean-up left in the buffer.
    StorePath(self, copy.path, path, path.size);
    Grid_OccupyCell(copy, actor);
}

void Nav_PathAvoidWalls(const NavCopy& copy, ObjRef actor, std::int32_t count)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (count < 1)
    {
        return;
    }
    Grid_ReleaseCell(copy, actor);
    PathBuffer path = LoadPath(self, copy.path);
    fn_Navigation_PathAvoidWalls(path.span(), count, Get(self, copy.debug) != 0);
    StorePath(self, copy.path, path, path.size);
    Grid_OccupyCell(copy, actor);
}

void Nav_ResetPath(const NavCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    Set(frame.instance(), copy.pathIndex, -1);
    Set(frame.instance(), copy.navState, 1);
}

// Delay 0 and state 1 are what Nav_CheckTargetMoved asks for outside a pursuit, so its next call
// looks at the target at once, provided there is a target and a path.
void Nav_ClearCheckDelay(const NavCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    Set(frame.instance(), copy.checkDelay, 0.0f);
    Set(frame.instance(), copy.navState, 1);
}

// Index 0 still counts as a path, since its last point remains to be reached; no instance answers
// 0.
void Nav_HasPath(const NavCopy& copy, ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    *out = self && Get(self, copy.pathIndex) != -1 && Get(self, copy.pathFailed) == 0 ? 1 : 0;
}

void Nav_PathDebugDisplay(const NavCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    if (Get(self, copy.debug) == 0)
    {
        return;
    }
    // The index is capped at 29, the last point of a full buffer; at -1 the loop reports nothing.
    const std::int32_t last = std::min<std::int32_t>(Get(self, copy.pathIndex), PathBuffer::kRoom - 1);
    for (std::int32_t i = 0; i <= last; ++i)
    {
        const MATH_Vector p = GetAt(self, copy.path, i);
        Diag_Hook("Path: point", {p.x, p.y, p.z + 1.0f});
    }
}

// Compares the target with point 0, where the path ends, and sets state 3 when they lie too far
// apart. On level ground a target 1 off in both x and y gives 2 and changes nothing; one 2 off in
// x gives 4, which is above 3.
void Nav_CheckTargetMoved(const NavCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t index = Get(self, copy.pathIndex);
    const bool pursuit = copy.search.pursuit;
    const bool due = pursuit ? Get(self, copy.pathDelay) == 0.0f
                             : Get(self, copy.checkDelay) == 0.0f && Get(self, copy.navState) == 1;
    if (!due || Get(self, copy.target) == kNoObject || index < 0)
    {
        return;
    }
    Grid_ReleaseCell(copy, actor);
    MATH_Vector target = Get(self, copy.targetPosition);
    // A pursuit takes the height from the current path point, so the target's own rise or fall
    // does not count as a move; otherwise height is dropped altogether.
    if (pursuit)
    {
        target.z = GetAt(self, copy.path, index).z;
    }
    MATH_Vector d = COL_Sub(target, GetAt(self, copy.path, 0));
    if (!pursuit)
    {
        d.z = 0.0f;
    }
    if (COL_Dot(d, d) > kMovedSq)
    {
        Set(self, copy.navState, 3);
    }
    Grid_OccupyCell(copy, actor);
}

// Needs both: the fight manager idle and the actor's own idle delay at exactly 0.
void Fight_IsIdle(const NavCopy& copy, ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, copy.model);
    std::int32_t idle = 0;
    Enemies_FightManager::fni_IsIdle(FightManager(), &idle);
    *out = idle != 0 && frame.instance() && Get(frame.instance(), copy.idleDelay) == 0.0f ? 1 : 0;
}

// The argument picks the end of the path (1), the point being walked to (2) or the one after it
// (3), measured over the ground. With index 3 these are points 0, 3 and 2. The answer 0 also
// stands for no path or another argument, so it does not prove that the actor has arrived.
void PathPoint_DistanceSq(const NavCopy& copy, ObjRef actor, float* out, std::int32_t which)
{
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    *out = 0.0f;
    const std::int32_t index = Get(self, copy.pathIndex);
    if (!self || index == -1 || which < 1 || which > 3)
    {
        return;
    }
    const MATH_Vector position = Get(self, copy.position);
    // At index 0 no point follows, so 3 measures from the actor to itself and gives 0.
    const MATH_Vector point = which == 1   ? GetAt(self, copy.path, 0)
                              : which == 2 ? GetAt(self, copy.path, index)
                              : index == 0 ? position
                                           : GetAt(self, copy.path, index - 1);
    const float dx = point.x - position.x;
    const float dy = point.y - position.y;
    *out = dx * dx + dy * dy;
}

} // namespace scripts::common
