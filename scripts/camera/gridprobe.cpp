/*
 * Gives enemy scripts their grid probing: it tests points against the grid's cells and remembers
 * what was found, and it also works out where two circles cross. The probe state lives in the
 * calling enemy's own variables, reached through a table row for its family, so enemies of
 * different families can share this code. A run of probes updates the target, the last point and
 * the blocked flags, which the getters then read back. The flags have to be reset before a new
 * run, or the old block still counts.
 */
#include "scripts/camera/gridprobe.h"

#include "engine/ai/natives/aigrid.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace scripts::camera
{
namespace
{
constexpr std::int32_t kCellBlockedBit = 0x20;
// 34 is 0x22 and so contains the blocked bit, while 2 doesn't. The bit test alone therefore blocks
// 34 but lets 2 through.
constexpr std::int32_t kBlockedValueA = 2;
constexpr std::int32_t kBlockedValueB = 34;
constexpr float kOffsetShare = 0.501f;

// The calling enemy's five variables, through its family's row.
class GridState
{
public:
    // An enemy whose family has no row gets a null m_vars. Reads then give a zero value and writes
    // are dropped, so the probes still answer but remember nothing.
    explicit GridState(const Procedure& frame) : m_self(frame.instance()), m_vars(nullptr)
    {
        if (const auto* row = GridProbeTable().Find(frame.object()))
        {
            m_vars = row->call;
        }
    }
    template <class T> T Read(Var<T> GridVars::*field) const { return m_vars ? Get(m_self, m_vars->*field) : T{}; }
    template <class T> void Write(Var<T> GridVars::*field, const T& value) const
    {
        if (m_vars)
        {
            Set(m_self, m_vars->*field, value);
        }
    }

private:
    AI_Instance* m_self;
    GridVarsRef m_vars;
};

bool IsCellFree(std::int32_t flags, std::int32_t cell)
{
    const bool byBit = (flags & kBlockedByBit) != 0;
    const bool byValue = (flags & kBlockedByValue) != 0;
    // With neither flag given, the bit test is the default; with both, either test is enough to
    // block.
    if (!byBit && !byValue)
    {
        return (cell & kCellBlockedBit) == 0;
    }
    const bool blocked =
        (byBit && (cell & kCellBlockedBit) != 0) || (byValue && (cell == kBlockedValueA || cell == kBlockedValueB));
    return !blocked;
}
} // namespace

DispatchTable<GridVarsRef>& GridProbeTable()
{
    static DispatchTable<GridVarsRef> table("GridProbeTable", {});
    return table;
}

void fnm_CircleIntersection(ObjRef enemy, AI_Message* out, const MATH_Vector& centreA, float radiusA,
                            const MATH_Vector& centreB, float radiusB)
{
    Procedure frame(enemy);
    *out = AI_Message{};
    const float dx = centreB.x - centreA.x;
    const float dy = centreB.y - centreA.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float sum = radiusA + radiusB;
    // Written as a negation so that a length that is not a number also leaves here. Circles that
    // are apart or just touch return the cleared message.
    if (!(length < sum))
    {
        return;
    }
    // Coinciding centres have no chord: one circle lies in the other, and the crossing's division by the
    // distance never happens.
    if (length < std::fabs(radiusA - radiusB) || length == 0.0f)
    {
        out->i1 = 1;
        return;
    }
    out->i1 = 2;
    // The product equals (sum² - length²) * (length² - (radiusA - radiusB)²), and its root divided
    // by length is the whole chord, despite the name half. Two radii of 5 at distance 6 give 2304,
    // root 48, chord 8.
    const float product = (length + sum) * (sum - length) * (radiusA - radiusB - length) * (radiusB - radiusA - length);
    // Rounding can push the product just below zero when the circles barely meet, and the root of
    // that would not be a number.
    const float half = std::sqrt(std::max(0.0f, product)) / length;
    const float scale = half * kOffsetShare / length;
    // These are offsets from the middle of the chord, not positions. In the example with dx = 6
    // and dy = 0, vec1 is (0, -4.008, 0), just past the half chord of 4 because the share is
    // 0.501.
    out->vec1 = {dy * scale, -dx * scale, 0.0f};
    out->vec2 = {-out->vec1.x, -out->vec1.y, 0.0f};
}

void fnv_Grid_GetTarget(ObjRef enemy, MATH_Vector* out)
{
    Procedure frame(enemy);
    *out = GridState(frame).Read(&GridVars::target);
}

void fnb_Grid_IsCellFree(ObjRef, std::int32_t* out, std::int32_t flags, std::int32_t cell)
{
    *out = IsCellFree(flags, cell) ? 1 : 0;
}

// The mode flags are tested in a fixed order and the first one set decides. With none of them the
// point is stored as lastProbe, the target stays and the result is 1.
void fn_Grid_ProbePoint(ObjRef enemy, std::int32_t* out, float x, float y, float z, std::int32_t flags)
{
    Procedure frame(enemy);
    const GridState state(frame);
    const MATH_Vector point{x, y, z};
    const bool free = IsCellFree(flags, AI_Grid_GetCellAtPoint(&point));
    std::int32_t result = 1;
    bool accept = false;
    bool store = true;
    if (flags & kProbeStoreBoth)
    {
        accept = true;
    }
    else if (flags & kProbeFreeOnly)
    {
        accept = free;
        if (!free)
        {
            state.Write(&GridVars::blocked, 1);
            result = 0;
        }
    }
    else if (flags & kProbeCounted)
    {
        // One blocked cell is tolerated. Free, blocked, free returns 1, 1, 0, and the target stays
        // at the first point, since only free points before the block are accepted.
        const bool counted = state.Read(&GridVars::probeCount) == 1;
        if (free)
        {
            accept = !counted;
            result = counted ? 0 : 1;
        }
        else
        {
            state.Write(&GridVars::blocked, 1);
            if (counted)
            {
                result = 0;
            }
            else
            {
                state.Write(&GridVars::probeCount, state.Read(&GridVars::probeCount) + 1);
            }
        }
    }
    else if (flags & kProbeAfterBlock)
    {
        // After the first block nothing more is stored, so target and lastProbe keep the last free
        // point before it. Free, blocked, blocked, free returns 1, 1, 1, 0, and the last probe
        // sets freeAfterBlock.
        if (state.Read(&GridVars::blocked) != 0)
        {
            store = false;
            if (free)
            {
                state.Write(&GridVars::freeAfterBlock, 1);
                result = 0;
            }
        }
        else if (free)
        {
            accept = true;
        }
        else
        {
            state.Write(&GridVars::blocked, 1);
            store = false;
        }
    }
    if (store)
    {
        state.Write(&GridVars::lastProbe, point);
        if (accept)
        {
            state.Write(&GridVars::target, point);
        }
    }
    *out = result;
}

// Clears only the two flags; probeCount, target and lastProbe keep their values, so a counted run
// needs its count set back separately.
void fn_Grid_ResetProbeFlags(ObjRef enemy)
{
    Procedure frame(enemy);
    const GridState state(frame);
    state.Write(&GridVars::blocked, 0);
    state.Write(&GridVars::freeAfterBlock, 0);
}

void fnb_Grid_GetProbeFlag(ObjRef enemy, std::int32_t* out, std::int32_t flags)
{
    Procedure frame(enemy);
    // If both read flags are given, freeAfterBlock wins; with neither the answer is 0.
    const GridState state(frame);
    *out = (flags & kReadFreeAfterBlock) ? state.Read(&GridVars::freeAfterBlock)
           : (flags & kReadBlocked)      ? state.Read(&GridVars::blocked)
                                         : 0;
}

} // namespace scripts::camera
