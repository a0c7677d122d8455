// Target choice for a searching fighter, and the front-cone test between two actors. The cheap tests run
// first; the line-of-sight ray only for candidates that passed every test before it.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Combat_Manager
{
namespace
{
// Walks the manager's target table once and hands back the one entry that passes the requested
// filters and ranks best, or kNoObject if none does. Flags, alliance and the per-target tables are
// tested before positions are read; then come height, room, reach, sight, cones and life, and the
// survivors are ranked by distance. The search reads the tables that the main run keeps up to date
// and sets none of them. The front-cone test stands apart and works only on the positions and
// sight of two actors.
constexpr std::int32_t kManagerTargetControlActive = 0x40000;
// Marks that nothing is chosen yet. It is compared for equality, which works because bestDistance
// is assigned exactly this value.
constexpr float kNoBest = 99999.0f;
constexpr float kSecondObjectRest = 30.0f;

// The bits combine freely, and a candidate must pass every test asked for. Of the pairs, kInSight
// wins over kHidden, kAlive over kDead and kNearest over kFarthest when both bits are set.
enum Filter : std::int32_t
{
    kWithinReach = 0x1,
    kInSight = 0x2,
    kVerticalCone = 0x4,
    kAlive = 0x8,
    kDead = 0x10,
    kNearest = 0x20,
    kFarthest = 0x40,
    kHidden = 0x80,
    kRoomLeft = 0x100,
    kNotMainActor = 0x200,
    kNotSecondObject = 0x400,
    kWalkableCell = 0x800,
    kHeightBand = 0x1000,
    kFreeCell = 0x2000,
    kSightCone = 0x4000,
    kHeightAroundSearcher = 0x10000,
};

// Both bounds count as inside; if low is above high, no value passes.
bool Between(float value, float low, float high)
{
    return value >= low && value <= high;
}

// The cheap tests of a candidate, before any position is read.
bool PassesTables(const AI_Instance* self, ObjRef manager, std::int32_t i, OBJ_GameObject* candidate,
                  std::int32_t alliedType, std::int32_t filters)
{
    if (!(AI_Obj_GetControlFlags(candidate) & kManagerTargetControlActive))
    {
        return false;
    }
    // Starts at 0, so the candidate is refused unless the call writes exactly 1.
    std::int32_t other = 0;
    fni_ActorInfo_IsOtherAlliedType(manager, &other, alliedType, RefOf(candidate));
    if (other != 1)
    {
        return false;
    }
    // The busy time counts down to exactly 0, so any other value means busy. Either of the two
    // filters below refuses every busy candidate, not just the object it is named for.
    const bool busy = GetAt(self, maf_TargetBusyTime, i) != 0.0f;
    const bool second = candidate == AI_Glob_GetObject(1);
    if (((filters & kNotMainActor) && (candidate == AI_Glob_GetObject(0) || busy)) ||
        ((filters & kNotSecondObject) && (second || busy)))
    {
        return false;
    }
    // A stamp of 0 means not engaged. Otherwise the second object is refused for 30 seconds
    // whatever the filters: stamped at 100, it can be chosen again from about 130.
    const float engaged = GetAt(self, maf_TargetEngageTime, i);
    if (second && engaged != 0.0f && AI_Time_IsElapsed(engaged, kSecondObjectRest) == 0)
    {
        return false;
    }
    // The walkable test refuses a cell with both 0x8 and 0x10 set, or a value of exactly 16. So
    // 0x18 and 0x38 fail, while 0x30 passes it and is stopped only by kFreeCell through bit 0x20.
    const std::int32_t cell = GetAt(self, mai_TargetCellFlags, i);
    return !((filters & kWalkableCell) && ((cell & 0x18) == 0x18 || cell == 16)) &&
           !((filters & kFreeCell) && (cell & 0x20));
}

void ReportCone(const MATH_Vector& from, const MATH_Vector& along, float angle)
{
    Diag_Hook("Combat_Manager: cone", {from.x, from.y, from.z + 1.0f, along.x, along.y, along.z, angle});
}
} // namespace

// The meaning of the arguments depends on the filters: reference gives a reach by its length or a
// cone axis by its z, and the two heights are absolute or relative to the searcher. With neither
// kNearest nor kFarthest, the last passing entry wins.
void fno_FindBestActor(ObjRef manager, ObjRef* out, std::int32_t alliedType, ObjRef searcher, const MATH_Vector& point,
                       const MATH_Vector& reference, float firstAngle, float secondAngle, float firstHeight,
                       float secondHeight, std::int32_t filters)
{
    Procedure frame(manager, kModel);
    const AI_Instance* self = frame.instance();
    *out = kNoObject;
    OBJ_GameObject* seeker = ObjectOf(searcher);
    const bool debug = Get(self, mi_Debug) != 0;
    float bestDistance = kNoBest;
    std::int32_t best = -1;
    for (std::int32_t i = 0; i < kTargets32; ++i)
    {
        const ObjRef entry = GetAt(self, mao_Targets, i);
        OBJ_GameObject* candidate = ObjectOf(entry);
        // The null test must stay first, because PassesTables reads the candidate's flags at once.
        if (!candidate || candidate == seeker || !PassesTables(self, manager, i, candidate, alliedType, filters))
        {
            continue;
        }
        const MATH_Vector at = PositionOf(entry);
        const MATH_Vector from = PositionOf(searcher);
        // Measured from point, which need not be the searcher's position; reach and ranking both
        // use this distance.
        const float d = COL_Length(COL_Sub(at, point));
        if ((filters & kHeightBand) && !Between(at.z, firstHeight, secondHeight))
        {
            continue;
        }
        // With the searcher at z 10 and heights -1 and 2, candidates from z 9 to 12 pass.
        if ((filters & kHeightAroundSearcher) && !Between(at.z, from.z + firstHeight, from.z + secondHeight))
        {
            continue;
        }
        if (filters & kRoomLeft)
        {
            std::int32_t taken = 0;
            fni_Target_IsTaken(manager, &taken, i, 0);
            if (taken == 1)
            {
                continue;
            }
        }
        // Only the length of reference counts here: (3, 4, 0) allows a distance of up to and
        // including 5.
        if ((filters & kWithinReach) && d > COL_Length(reference))
        {
            continue;
        }
        if (filters & (kInSight | kHidden))
        {
            MATH_Vector eye{};
            MATH_Vector other{};
            fnv_GetActorInfoVector(manager, &eye, searcher);
            fnv_GetActorInfoVector(manager, &other, entry);
            const MATH_Vector gap = COL_Sub(other, eye);
            MATH_Vector ray{};
            AI_Vec_Normalize(&gap, &ray);
            OBJ_GameObject* hit = AI_Col_RayCast(seeker, eye, COL_Mul(ray, d), -1, 3, 1, 1);
            // In sight means that the ray hit nothing or the candidate itself; hidden needs a hit
            // on something else.
            if ((filters & kInSight) ? (hit && hit != candidate) : (!hit || hit == candidate))
            {
                continue;
            }
        }
        if (filters & kVerticalCone)
        {
            const MATH_Vector gap = COL_Sub(at, from);
            MATH_Vector t{};
            AI_Vec_Normalize(&gap, &t);
            MATH_Vector up{};
            AI_Vec_Normalize(&reference, &up);
            // Keeps the candidate's horizontal part and swaps in the z of the axis, so only the
            // rise is compared. For a level reference the angle is the candidate's elevation; for
            // t (1, 0, 0) and up.z 1 it is 45 degrees.
            const MATH_Vector v{t.x, t.y, up.z};
            if (debug)
            {
                ReportCone(from, reference, firstAngle);
            }
            if (AI_Vec_Angle(&v, &t) > firstAngle)
            {
                continue;
            }
        }
        if (filters & kSightCone)
        {
            const MATH_Vector gap = COL_Sub(at, from);
            MATH_Vector h{};
            AI_Vec_Normalize(&gap, &h);
            AI_Vec_NormalizeXY(&h);
            MATH_Vector sight{};
            AI_Obj_GetSight(seeker, &sight);
            AI_Vec_NormalizeXY(&sight);
            if (debug)
            {
                ReportCone(from, sight, secondAngle);
            }
            if (AI_Vec_Angle(&sight, &h) > secondAngle)
            {
                continue;
            }
        }
        if (filters & (kAlive | kDead))
        {
            std::int32_t life = 0;
            fni_GetActorHP(manager, &life, entry);
            // kAlive refuses a life of exactly 0, kDead refuses 1 and above.
            if ((filters & kAlive) ? life == 0 : life >= 1)
            {
                continue;
            }
        }
        // The first passing candidate must be taken outright, since no ordinary distance would
        // beat 99999 in the farthest search. Equal distances go to the later entry: 7, 4, 4 with
        // kNearest ends on the third.
        const bool first = bestDistance == kNoBest;
        if ((filters & kNearest)    ? (first || d <= bestDistance)
            : (filters & kFarthest) ? (first || d >= bestDistance)
                                    : true)
        {
            bestDistance = d;
            best = i;
        }
    }
    if (best != -1)
    {
        *out = GetAt(self, mao_Targets, best);
    }
}

// Writes 1 if b lies within angle of a's sight, to either side, and 0 if either object is gone.
// The comparison is strict, so an angle of 0 never matches.
void fni_IsInFrontCone(ObjRef manager, std::int32_t* out, ObjRef a, ObjRef b, float angle)
{
    Procedure frame(manager);
    *out = 0;
    OBJ_GameObject* front = ObjectOf(a);
    if (!front || !ObjectOf(b))
    {
        return;
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(front, &sight);
    // Points from b to a, which is why it is compared with the reversed sight. With a at the
    // origin looking along (1, 0, 0) and b at (5, 0, 0), both directions are (-1, 0, 0) and the
    // angle is 0.
    MATH_Vector gap = COL_Sub(PositionOf(a), PositionOf(b));
    // Overwriting z keeps the height difference between the actors out of the test.
    gap.z = sight.z;
    MATH_Vector v{};
    AI_Vec_Normalize(&gap, &v);
    const MATH_Vector behind = COL_Mul(sight, -1.0f);
    const MATH_Vector up{0.0f, 0.0f, 1.0f};
    *out = std::fabs(AI_Vec_SignedAngle(&behind, &v, &up)) < angle ? 1 : 0;
}

} // namespace scripts::Combat_Manager
