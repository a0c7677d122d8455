/*
 * Reshapes grid paths and steps an actor along them. A path is a span of points walked from the
 * high index down to 0, so index - 1 is the next point and -1 means the path is done. The clean-up
 * reduces straight runs to their corners, two wall passes shift points away from blocked cells,
 * and fn_Path_Follow decides when to advance. Nothing is kept between calls: the caller holds the
 * points, the count and the index, and must carry on with the returned values.
 */
#include "scripts/enemies/common/common.h"

#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vectors.h"

#include <cmath>

namespace scripts::common
{
namespace
{
// The comparison is exact, so only true repeats match, not points that are merely close.
bool PathSame(const MATH_Vector& a, const MATH_Vector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Only the upper end is limited; a zero or negative count passes through, and the callers deal
// with it.
std::int32_t Bounded(std::span<const MATH_Vector> path, std::int32_t count)
{
    const auto size = static_cast<std::int32_t>(path.size());
    return count > size ? size : count;
}
} // namespace

// Compacts the path in place. The result is -1 for no points, 0 for a single one and 1 for a pair
// of equal points under the repeat rule; otherwise it is the number of points kept. For (0,0),
// (1,0), (2,0), (2,1), (2,2) with keepsBeforeLast it keeps (0,0), (2,0), (2,2) and returns 3.
std::int32_t fni_Path_CleanUp(std::span<MATH_Vector> path, std::int32_t count, const CleanUpRules& rules)
{
    count = Bounded(path, count);
    if (count <= 0)
    {
        return -1;
    }
    if (count == 1)
    {
        return 0;
    }
    MATH_Vector reference{};
    if (rules.referenceSkipsRepeat && PathSame(path[1], path[0]))
    {
        // Leaving here for two points guarantees that path[2] exists for the reference below.
        if (count == 2)
        {
            path[1] = {};
            return 1;
        }
        reference = FlatUnit(COL_Sub(path[2], path[0]));
    }
    else
    {
        reference = FlatUnit(COL_Sub(path[1], path[0]));
    }
    std::int32_t w = 1;
    // Stopping one short drops a corner at the next to last point: (0,0), (1,0), (1,1) becomes
    // (0,0), (1,1), while keepsBeforeLast retains all three.
    const std::int32_t end = rules.keepsBeforeLast ? count : count - 1;
    for (std::int32_t i = 2; i < end; ++i)
    {
        // A repeated point has no direction and would be taken for a turn.
        if (PathSame(path[i], path[i - 1]))
        {
            continue;
        }
        const MATH_Vector e = FlatUnit(COL_Sub(path[i], path[i - 1]));
        // Both components must change in size, so a step straight back along the same line is not
        // a corner.
        if (std::fabs(e.x) != std::fabs(reference.x) && std::fabs(e.y) != std::fabs(reference.y))
        {
            // The write index stays below i, so no point is overwritten before it has been read.
            path[w] = path[i - 1];
            ++w;
            reference = e;
        }
    }
    path[w] = path[count - 1];
    const std::int32_t cleaned = w + 1;
    // Only the one point after the kept ones is cleared; later slots hold old data, so the
    // returned count marks the end.
    if (rules.zeroesAfter && cleaned < 29 && cleaned < static_cast<std::int32_t>(path.size()))
    {
        path[cleaned] = {};
    }
    return cleaned;
}

// Point 0 stays put, but the last point may move, unlike in fn_Navigation_PathAvoidWalls. One
// blocked side pushes the point directly away from it; with several, the first free side whose
// neighbours are also free wins, so the order of the offsets decides. If no side qualifies, the
// point stays.
void fn_Path_KeepOffWalls(std::span<MATH_Vector> path, std::int32_t count, std::span<const MATH_Vector> offsets)
{
    count = Bounded(path, count);
    for (std::int32_t i = 1; i < count; ++i)
    {
        const MATH_Vector p = path[i];
        std::int32_t blocked = 0;
        bool free[4] = {};
        const std::size_t n = offsets.size() < 4 ? offsets.size() : 4;
        for (std::size_t o = 0; o < n; ++o)
        {
            free[o] = CellFreeAt(COL_Add(p, offsets[o]));
            blocked += free[o] ? 0 : 1;
        }
        if (blocked == 1)
        {
            for (std::size_t o = 0; o < n; ++o)
            {
                if (!free[o])
                {
                    const MATH_Vector moved = COL_Sub(p, offsets[o]);
                    if (NeighboursFree(moved))
                    {
                        path[i] = moved;
                    }
                    break;
                }
            }
        }
        else if (blocked > 1)
        {
            for (std::size_t o = 0; o < n; ++o)
            {
                const MATH_Vector moved = COL_Add(p, offsets[o]);
                if (free[o] && NeighboursFree(moved))
                {
                    path[i] = moved;
                    break;
                }
            }
        }
    }
}

void fn_Navigation_PathAvoidWalls(std::span<MATH_Vector> path, std::int32_t count, bool debug)
{
    constexpr MATH_Vector kOffsets[] = {
        {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    count = Bounded(path, count);
    // Points 1 .. n-2, written so that no count from data overflows.
    for (std::int32_t i = 1; i + 1 < count; ++i)
    {
        const MATH_Vector p = path[i];
        const MATH_Vector* blocked[4] = {};
        std::int32_t n = 0;
        for (const MATH_Vector& offset : kOffsets)
        {
            if (CellIsBlocked(COL_Add(p, offset)))
            {
                blocked[n++] = &offset;
            }
        }
        MATH_Vector candidate{};
        if (n == 1)
        {
            candidate = COL_Sub(p, *blocked[0]);
        }
        else if (n == 2 && std::fabs(blocked[0]->x) != std::fabs(blocked[1]->x))
        {
            candidate = COL_Sub(p, COL_Add(*blocked[0], *blocked[1]));
        }
        else
        {
            continue;
        }
        if (debug)
        {
            Diag_Hook("Path: wall candidate", {candidate.x, candidate.y, candidate.z});
        }
        // Starting at 0 keeps the old point unless the grid test answers that the candidate is
        // clear.
        std::int32_t clear = 0;
        fnb_Grid_IsPointClear(kNoObject, &clear, candidate);
        if (clear != 0)
        {
            path[i] = candidate;
        }
    }
}

bool fni_Path_CanSkipPoint(std::span<const MATH_Vector> path, std::int32_t index, const MATH_Vector& position,
                           float sineLimit)
{
    if (index <= 0 || index >= static_cast<std::int32_t>(path.size()))
    {
        return false;
    }
    const MATH_Vector a = FlatUnit(COL_Sub(path[index - 1], position));
    const MATH_Vector b = FlatUnit(COL_Sub(path[index], position));
    if (b.x == 0.0f && b.y == 0.0f)
    {
        return false;
    }
    // The actor lies between the two points when their directions oppose, and the cross product
    // gives the sine of its deviation from the line. From (0,0) with the next point (1,0) and the
    // current one (-1,0.1), the sine is about 0.1, so a limit of 0.2 allows the skip.
    return COL_Dot(a, b) < 0.0f && std::fabs(COL_Cross(a, b).z) < sineLimit;
}

// Advances by at most one point per call. An index outside the path comes back unchanged, so a
// finished path stays at -1.
std::int32_t fn_Path_Follow(std::span<const MATH_Vector> path, std::int32_t index, const MATH_Vector& position,
                            float speed, float sineLimit)
{
    if (index < 0 || index >= static_cast<std::int32_t>(path.size()))
    {
        return index;
    }
    const MATH_Vector p = path[index];
    MATH_Vector q = position;
    // Taking the point's height keeps a difference in z from holding the actor back.
    q.z = p.z;
    const float tolerance = speed < 0.75f ? 0.35f : 0.5f;
    if (AI_Vec_IsInBox(&q, &p, tolerance) != 0)
    {
        return index - 1;
    }
    return fni_Path_CanSkipPoint(path, index, position, sineLimit) ? index - 1 : index;
}

} // namespace scripts::common
