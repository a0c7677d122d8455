// What lies around the player: room at the sides, the ground below and its material, a free spot.
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
// Passed as the report id to read the result of the last ray, so each read has to follow its ray
// with no other ray in between.
constexpr std::int32_t kSurroundingsLastRayHit = 0xFFFF;
constexpr std::int32_t kSurroundingsSplashMaterial = 53;
constexpr float kFootProbePeriod = 3.0f;
constexpr float kGroundProbePeriod = 3.5f;

// The material read of the last ray, restamped: nothing happens before the period since the stamp
// unless forced.
template <class Material, class Stamp>
void ProbeMaterial(ObjRef actor, const MATH_Vector& start, const MATH_Vector& ray, std::int32_t force, float period,
                   Material material, Stamp stamp)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // A forced probe ignores the period. An unforced one returns early and leaves the stored
    // material as it was.
    if (!force)
    {
        std::int32_t due = 0;
        fn_IsRealTimeElapsed(actor, &due, Get(instance, stamp), period);
        if (!due)
        {
            return;
        }
    }
    const bool hit = FilteredRay(frame.object(), start, ray) != nullptr;
    // A miss stores -1, so an old material does not outlive the ground it was read from.
    Set(instance, material, hit ? AI_Col_GetReportMaterialByte(frame.object(), kSurroundingsLastRayHit) : -1);
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    // Stamped after a miss and after a forced probe too, so either one delays the next unforced
    // probe by a full period.
    Set(instance, stamp, now);
}
} // namespace

// Casts one ray on each side, 0.48 along the player's X axis and 0.8 above the point. Each runs
// from 0.2 ahead of the point to 0.4 behind it, for a direction of length 1. The result is 1 only
// if both miss, and a hit on the first side skips the second ray.
void fnb_AreSidesFree(ObjRef actor, std::int32_t* out, const MATH_Vector& point, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    MATH_Vector x{};
    AI_Obj_GetWorldAxisX(player, &x);
    const MATH_Vector start = COL_Add(COL_Add(point, COL_Mul(direction, 0.2f)), {0.0f, 0.0f, 0.8f});
    const MATH_Vector ray = COL_Mul(direction, -0.6f);
    *out = !PlainRay(player, COL_Add(start, COL_Mul(x, 0.48f)), ray) &&
           !PlainRay(player, COL_Sub(start, COL_Mul(x, 0.48f)), ray);
}

// The ray runs from 1 above the player's position to 2 below it. The material is read only after a
// hit, since without one there is no fresh report to read.
void fnb_IsSplashGroundBelow(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    *out = FilteredRay(player, COL_Add(position, {0.0f, 0.0f, 1.0f}), {0.0f, 0.0f, -3.0f}) &&
           AI_Col_GetReportMaterialIndex(player, kSurroundingsLastRayHit) == kSurroundingsSplashMaterial;
}

// Looks 1 unit straight down from the point. Its material and stamp are separate from those of
// fn_ProbeGroundMaterial, so neither probe delays the other.
void fn_ProbeFootMaterial(ObjRef actor, const MATH_Vector& point, std::int32_t force)
{
    ProbeMaterial(actor, point, {0.0f, 0.0f, -1.0f}, force, kFootProbePeriod, mi_GroundMaterial, mf_GroundProbeTime);
}

// Writes mi_ProbeMaterial, which bhv_StrandJumpFlight also sets from its wall contact, so the
// value is that of whichever wrote last.
void fn_ProbeGroundMaterial(ObjRef actor, const MATH_Vector& start, const MATH_Vector& ray, std::int32_t force)
{
    ProbeMaterial(actor, start, ray, force, kGroundProbePeriod, mi_ProbeMaterial, mf_GroundMaterialTime);
}

// The spot tested lies 0.6 along the direction from the point. Only the returned count matters:
// one object found is enough to make the result 0.
void fnb_IsSpotFree(ObjRef actor, std::int32_t* out, const MATH_Vector& point, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    std::uint32_t found[3] = {};
    *out = AI_Col_CollectNearObjects(frame.object(), {found, 3}, COL_Add(point, COL_Mul(direction, 0.6f)), 0.3f, -1, 0,
                                     0, 2, 3) == 0;
}

// Tries a short filtered ray first, then a long plain one. For a point at z 5 they run from 6 to 4
// and from 15 to -5, so the second can also return ground above the point. When both miss, all
// three coordinates are kNullPoint, which callers must test before using the result.
void fn_vFindGroundBelow(ObjRef actor, MATH_Vector* out, const MATH_Vector& point, std::int32_t skipShort)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    if (!skipShort && FilteredRay(player, COL_Add(point, {0.0f, 0.0f, 1.0f}), {0.0f, 0.0f, -2.0f}))
    {
        AI_Col_GetLastHitPoint(player, out);
        return;
    }
    if (PlainRay(player, COL_Add(point, {0.0f, 0.0f, 10.0f}), {0.0f, 0.0f, -20.0f}))
    {
        AI_Col_GetLastHitPoint(player, out);
        return;
    }
    *out = {kNullPoint, kNullPoint, kNullPoint};
}

void fn_vGetGroundBelowPlayer(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    MATH_Vector position{};
    AI_Obj_GetPosition(frame.object(), &position);
    fn_vFindGroundBelow(actor, out, position, 0);
}

} // namespace scripts::Talvan
