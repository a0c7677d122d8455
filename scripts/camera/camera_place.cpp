/*
 * Casts rays to pick one camera spot from the candidate table, and records placements for later or
 * immediate use. The choice reads entries written beforehand by the table's builders and leaves
 * its result in the chosen index, position and sight; it commits nothing itself. The two commits
 * first ask whether a placement is allowed, then write the shot and its timing. These procedures
 * share their data through the variables of the camera's instance, so a refused call can leave
 * values of an earlier one in place.
 */
#include "scripts/camera/camera_place.h"

#include "engine/ai/natives/aicamera.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/camera_eventend.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_sightescape.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::Camera
{
namespace
{
constexpr const char* kHitMainActor = "CAM_CAST_RAYVECTOR_OBJEXCL returns Talvan";
constexpr const char* kHitExcluded = "CAM_CAST_RAYVECTOR_OBJEXCL returns Excluded Object";
constexpr MATH_Vector kZero{};

void PlaceReportAssert(const char* text)
{
    Diag_Hook(text);
    Diag_Hook(kAssert);
    Diag_Hook(text);
}

// Every component +0 or -0.
bool IsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Both commits ask this before they write anything, so a refusal leaves the earlier placement
// whole.
bool Allowed(ObjRef camera)
{
    std::int32_t allowed = 0;
    fnb_DelayedPlacement_Allowed(camera, &allowed);
    return allowed != 0;
}

// Timing of a commit: later by the delay, or in force now.
void Schedule(AI_Instance* self, float now, float delay)
{
    // With now at 100, a delay of 2 gives inactive and time 102; a delay of 0 or below gives
    // active and time 100.
    Set(self, mb_Place_Active, delay > 0.0f ? 0 : 1);
    Set(self, mf_Place_Time, delay > 0.0f ? now + delay : now);
}
} // namespace

void fn_Place_ChooseCandidate(ObjRef camera, std::int32_t* out, std::int32_t, ObjRef excluded, std::int32_t count,
                              std::int32_t checkView, std::int32_t firstClear, std::int32_t skipIndex)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    OBJ_GameObject* caster = ObjectOf(Get(self, mo_RayCaster));
    OBJ_GameObject* skipped = ObjectOf(excluded);
    OBJ_GameObject* mainActor = ObjectOf(Get(self, mo_MainActor));
    MATH_Vector here{};
    AI_Obj_GetPosition(frame.object(), &here);
    std::int32_t best = -1;
    std::int32_t bestPriority = -1;
    float bestDistance = 1e13f;
    // The cap keeps the index inside the table; a count of 0 or less tests nothing and ends with
    // out at 0.
    const std::int32_t last = std::min(count, kCandidates);
    for (std::int32_t i = 0; i < last; ++i)
    {
        const MATH_Vector position = GetAt(self, mav_Cand_Position, i);
        // The zero vector marks an unused entry, so builders may leave gaps and pass a count
        // larger than the number of spots they laid.
        if (IsZero(position) || i == skipIndex)
        {
            continue;
        }
        const MATH_Vector origin = GetAt(self, mav_Cand_RayOrigin, i);
        const MATH_Vector offset = GetAt(self, mav_Cand_LookOffset, i);
        // Both forms cast from the looked-at point out to the camera spot. Without a stored
        // origin, that point is rebuilt as position plus look offset, and the reversed offset
        // leads back to the position.
        const MATH_Vector start = IsZero(origin) ? COL_Add(position, offset) : origin;
        const MATH_Vector direction = IsZero(origin) ? COL_Mul(offset, -1.0f) : COL_Sub(position, origin);
        const float length = COL_Length(direction);
        // Written as a negation so that a NaN length is dropped along with the very short ones.
        if (!(length > 0.1f))
        {
            continue;
        }
        // The ray runs 0.5 past the spot, so a spot with an obstacle close behind it is refused
        // too: one 3.0 away needs 3.5 clear.
        const MATH_Vector ray = ScaledTo(direction, length + 0.5f);
        OBJ_GameObject* hit = AI_Col_RayCastVector(caster, &start, &ray, -1, 0, 0, skipped);
        if (hit)
        {
            // Clearing the position turns the entry into an unused one, so another pass over the
            // same table skips it.
            SetAt(self, mav_Cand_Position, i, kZero);
            SetAt(self, mav_Cand_LookOffset, i, kZero);
            if (hit == mainActor)
            {
                PlaceReportAssert(kHitMainActor);
            }
            else if (hit == skipped)
            {
                PlaceReportAssert(kHitExcluded);
            }
            continue;
        }
        if (firstClear != 0)
        {
            best = i;
            break;
        }
        const float distance = COL_Length(COL_Sub(position, here));
        const std::int32_t priority = GetAt(self, mai_Cand_Priority, i);
        // Both comparisons are strict, which is what lets the lower index win an exact tie.
        // Distance counts only between equal priorities: priority 2 at 9 metres beats priority 1
        // at 3.
        if (priority > bestPriority || (priority == bestPriority && distance < bestDistance))
        {
            best = i;
            bestPriority = priority;
            bestDistance = distance;
        }
    }
    if (best < 0)
    {
        return;
    }
    const MATH_Vector chosen = GetAt(self, mav_Cand_Position, best);
    Set(self, mv_Cand_ChosenPosition, chosen);
    if (checkView != 0)
    {
        ObjRef blocker = kNoObject;
        fno_CastFromLookPoint(frame.self(), &blocker, chosen, 0, 0, 0, -1.0f, -1.0f);
        OBJ_GameObject* blocking = ObjectOf(blocker);
        // The main actor and the excluded object may stand in the way; any other blocker refuses
        // the choice, and the chosen index and sight keep their earlier values.
        if (blocking && blocking != mainActor && blocking != skipped)
        {
            return;
        }
    }
    Set(self, mi_Place_ChosenIndex, best);
    Set(self, mv_Cand_ChosenSight, Unit(GetAt(self, mav_Cand_LookOffset, best)));
    *out = 1;
}

void fn_Place_Commit(ObjRef camera, std::int32_t* out, std::int32_t kind, MATH_Vector position, MATH_Vector sight,
                     float roll, float focal, float timeScale, float delay, std::int32_t isStatic)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!Allowed(frame.self()))
    {
        return;
    }
    Schedule(self, PlayTimeOf(frame.self()), delay);
    Set(self, mi_Place_Kind, kind);
    Set(self, mv_Place_Position, position);
    Set(self, mv_Place_Sight, sight);
    Set(self, mf_Place_Focal, focal);
    Set(self, mf_Place_Roll, roll);
    // The up vector is derived from sight and roll here, so a change to either must go through a
    // commit to keep the three in step.
    Set(self, mv_Place_Up, TurnedAbout(vec::kUp, COL_Mul(sight, -1.0f), roll));
    Set(self, mf_Place_TimeScale, timeScale);
    Set(self, mb_Place_Static, isStatic);
    *out = 1;
}

void fn_Place_CommitDirect(ObjRef camera, std::int32_t* out, std::int32_t kind, float delay)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!Allowed(frame.self()))
    {
        return;
    }
    Set(self, mi_Place_Kind, kind);
    // Only an immediate commit captures the current shot. A delayed one writes kind and timing
    // alone and leaves position, sight and the other shot values as they were.
    if (!(delay > 0.0f))
    {
        std::int32_t ok = 0;
        fn_Place_SetDefault(frame.self(), &ok);
    }
    Schedule(self, PlayTimeOf(frame.self()), delay);
    *out = 1;
}

void fn_Place_SetDefault(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(frame.object(), &position);
    AI_Obj_GetSight(frame.object(), &sight);
    Set(self, mv_Place_Position, position);
    Set(self, mv_Place_Sight, sight);
    Set(self, mf_Place_Roll, 0.0f);
    Set(self, mv_Place_Up, vec::kUp);
    Set(self, mf_Place_Focal, 0.0f);
    Set(self, mf_Place_TimeScale, 1.0f);
    Set(self, mb_Place_Static, 1);
    *out = 1;
}

} // namespace scripts::Camera
