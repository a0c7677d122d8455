/*
 * Measures each zone's curve once at start-up, then plays jumps from per-zone state. A user picks
 * a zone with fn_iSelectJumpZoneForObject, reserves it with fn_Jump_Start, which also rewinds its
 * clock, and sets start point and duration before the first fn_vJump_Update. Each update moves the
 * clock on through fn_Jump_Advance and turns it into a position; the update that reaches the end
 * frees the zone, and fn_Jump_Release can free it early. Separately, fn_Track_Update keeps the
 * tracked zone and end that the selection falls back on when no start point is given.
 */
#include "scripts/enemies/coordination/jumpzone.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/pursuer/curve.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"

namespace scripts::JumpZone
{
namespace
{
constexpr int kStateByte = 130;
// Squared distances: an end is taken up within 6 units and, once tracked, kept out to 10, so an
// actor pacing around the 6-unit edge does not keep restarting the count.
constexpr float kCandidateSq = 36.0f;
constexpr float kKeepSq = 100.0f;
constexpr float kZoneParams[kPoints] = {5.0f, 1.0f, 5.0f};

constexpr const char* kBadIndex = "JumpZone:: fn_Jump_Start: _i_JumpZoneIndex is invalid";
constexpr const char* kBadUpdateIndex = "JumpZone:: fn_vJump_Update: _i_JumpZoneIndex is invalid";

// Guards the per-zone arrays. The default text serves every caller but fn_vJump_Update, whichever
// of them refused the index.
bool Valid(std::int32_t index, const char* text = kBadIndex)
{
    if (index < 0 || index >= static_cast<std::int32_t>(kZones))
    {
        Diag_Hook(text, {static_cast<float>(index)});
        return false;
    }
    return true;
}

ObjRef Point(AI_Instance* self, std::int64_t point, std::int64_t zone)
{
    return GetAt(self, mao_Zone_Points, {point, zone});
}

// The point of an end: the take-off point or the landing point.
ObjRef EndPoint(AI_Instance* self, std::int64_t end, std::int64_t zone)
{
    return Point(self, end == kTakeOffEnd ? kTakeOff : kLanding, zone);
}

void ResetJump(AI_Instance* self, std::int32_t index)
{
    SetAt(self, maf_Jump_Elapsed, index, 0.0f);
    SetAt(self, maf_Jump_RiseSlope, index, -1.0f);
    SetAt(self, maf_Jump_FallSlope, index, 1.0f);
}

// The zone it names, or every zone with a take-off point for -1, drawn as its two legs.
void DrawZones(AI_Instance* self)
{
    std::int32_t shown = Get(self, mi_Debug_Zone);
    // The clamped selector is stored back: -5 becomes 0, 25 becomes 19, and -1 stays.
    shown = shown < -1 ? 0 : shown >= static_cast<std::int32_t>(kZones) ? static_cast<std::int32_t>(kZones) - 1 : shown;
    Set(self, mi_Debug_Zone, shown);
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kZones); ++k)
    {
        if ((shown == -1 || shown == k) && Point(self, kTakeOff, k) != kNoObject)
        {
            const MATH_Vector a = PositionOf(Point(self, kTakeOff, k));
            const MATH_Vector c = PositionOf(Point(self, kControl, k));
            const MATH_Vector l = PositionOf(Point(self, kLanding, k));
            Diag_Hook("JumpZone: zone lines", {static_cast<float>(k), a.x, a.y, a.z, c.x, c.y, c.z, l.x, l.y, l.z});
        }
    }
}
} // namespace

int bhv_Init()
{
    static KeyCache keys({KeySpec{type::Function, kTrackKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    AI_Inst_SetStateByte(AI_CurObject, kStateByte);
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kZones); ++k)
    {
        // A missing take-off point marks a zone as not in use. When it is present, the control and
        // landing points are read without a check, so all three must be filled in.
        if (Point(self, kTakeOff, k) == kNoObject)
        {
            continue;
        }
        const MATH_Vector a = PositionOf(Point(self, kTakeOff, k));
        // Both legs are measured from the take-off point: take-off (10,0,0), control (12,0,3) and
        // landing (14,0,0) give (2,0,3) and (4,0,0), which are then turned into the object's own
        // axes.
        const MATH_Vector legs[kEnds] = {COL_Sub(PositionOf(Point(self, kControl, k)), a),
                                         COL_Sub(PositionOf(Point(self, kLanding, k)), a)};
        for (std::int32_t e = 0; e < static_cast<std::int32_t>(kEnds); ++e)
        {
            MATH_Vector local{};
            AI_Obj_DirToLocal(AI_CurObject, &legs[e], &local);
            SetAt(self, mav_Jump_Offsets, {e, k}, local);
        }
    }
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kZones); ++k)
    {
        SetAt(self, maf_Zone_Spare, k, 0.0f);
        SetAt(self, mai_Jump_Reserved, k, 0);
        SetAt(self, maf_Jump_Elapsed, k, 0.0f);
        for (std::int32_t p = 0; p < static_cast<std::int32_t>(kPoints); ++p)
        {
            SetAt(self, maf_Zone_Params, {p, k}, kZoneParams[p]);
        }
    }
    // kTrackKey has no slot in the model's event list, so tracking is started here, on track 2.
    if (Get(self, mi_Tracking) != 0)
    {
        AI_Flow_SwitchTrack(2, keys.Function(0));
    }
    return kGoOn;
}

int bhv_Track()
{
    if (Get(AI_CurInstance, mi_Tracking) != 0)
    {
        DrawZones(AI_CurInstance);
    }
    fn_Track_Update(RefOf(AI_CurObject));
    return kGoOn;
}

// Picks a zone but does not reserve it, so fn_Jump_Start has to follow before another user asks. A
// null user is logged and the search still runs.
void fn_iSelectJumpZoneForObject(ObjRef zones, std::int32_t* out, ObjRef user, ObjRef start)
{
    Procedure frame(zones, kModel);
    AI_Instance* self = frame.instance();
    if (!ObjectOf(user))
    {
        Diag_Hook("JumpZone:fn_iSelectJumpZoneForObject: Object user is invalid");
    }
    *out = -1;
    if (start != kNoObject)
    {
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(kZones); ++k)
        {
            // The first zone whose take-off point matches settles the answer: if it is reserved
            // the result is -1 and later zones are not tried.
            if (Designates(Point(self, kTakeOff, k), start))
            {
                *out = GetAt(self, mai_Jump_Reserved, k) != 0 ? -1 : k;
                break;
            }
        }
    }
    else
    {
        const std::int32_t tracked = Get(self, mi_TrackedZone);
        std::int32_t free = 0;
        if (tracked != -1 && Get(self, mi_TrackedEnd) != -1)
        {
            fni_Zone_IsFree(zones, &free, tracked);
        }
        *out = free ? tracked : -1;
    }
    if (*out == -1)
    {
        Diag_Hook("fn_iSelectJumpZoneForObject: Could not find a valid start zone");
    }
}

void fni_Zone_IsFree(ObjRef zones, std::int32_t* out, std::int32_t index)
{
    Procedure frame(zones, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    // Testing -1 first lets "no zone" answer 0 without a log entry. Below, a zone with no take-off
    // point counts as free whatever its reservation says.
    if (index == -1 || !Valid(index))
    {
        return;
    }
    *out = Point(self, kTakeOff, index) == kNoObject || GetAt(self, mai_Jump_Reserved, index) == 0 ? 1 : 0;
}

// An existing reservation is not tested: a second call on a zone in flight restarts its clock, so
// ask fni_Zone_IsFree first.
void fn_Jump_Start(ObjRef zones, std::int32_t index)
{
    Procedure frame(zones, kModel);
    if (Valid(index))
    {
        ResetJump(frame.instance(), index);
        SetAt(frame.instance(), mai_Jump_Reserved, index, 1);
    }
}

void fn_Jump_SetStartPoint(ObjRef zones, std::int32_t index, std::int32_t fromLanding)
{
    Procedure frame(zones, kModel);
    if (Valid(index))
    {
        const ObjRef point = Point(frame.instance(), fromLanding ? kLanding : kTakeOff, index);
        SetAt(frame.instance(), mav_Jump_Start, index, PositionOf(point));
    }
}

void fn_Jump_SetTotalTime(ObjRef zones, std::int32_t index, float seconds)
{
    Procedure frame(zones, kModel);
    if (Valid(index))
    {
        SetAt(frame.instance(), maf_Jump_TotalTime, index, seconds);
    }
}

void fnf_Jump_GetTotalTime(ObjRef zones, float* out, std::int32_t index)
{
    Procedure frame(zones, kModel);
    *out = Valid(index) ? GetAt(frame.instance(), maf_Jump_TotalTime, index) : 0.0f;
}

void fn_vJump_Update(ObjRef zones, MATH_Vector* out, std::int32_t index)
{
    Procedure frame(zones, kModel);
    AI_Instance* self = frame.instance();
    *out = {};
    if (!Valid(index, kBadUpdateIndex))
    {
        return;
    }
    if (GetAt(self, mai_Jump_Reserved, index) == 0)
    {
        Diag_Hook("fn_vJump_Update: Jump Zone is not reserved. Be sure the user called fn_Jump_Start before this "
                  "function");
    }
    const float duration = GetAt(self, maf_Jump_TotalTime, index);
    // Leaves before the division, with the take-off position instead of the stored start point,
    // and keeps the reservation.
    if (duration == 0.0f)
    {
        Diag_Hook("JumpZone:: fn_vJump_Update: maf_Jump_TotalTime is equal to 0.0 seconds. Div by 0 will occur");
        *out = PositionOf(Point(self, kTakeOff, index));
        return;
    }
    // The clock moves before the position is worked out, so calling the update twice in one frame
    // advances the jump twice.
    fn_Jump_Advance(zones, index);
    float t = GetAt(self, maf_Jump_Elapsed, index) / duration;
    t = t < 1.0f ? t : 1.0f;
    MATH_Vector along{};
    // The curve starts from a zero offset, so its result is relative. At t = 0.5 the control leg
    // weighs 0.5 and the landing leg 0.25, so legs (2,0,3) and (4,0,0) give (2,0,1.5).
    Morvek::fnv_Bezier(zones, &along, t, MATH_Vector{}, GetAt(self, mav_Jump_Offsets, {kTakeOffEnd, index}),
                       GetAt(self, mav_Jump_Offsets, {kLandingEnd, index}));
    // Frees the zone in the same call that returns the end position. The elapsed time stays, so
    // fnf_Jump_GetProgress still reports 1 or more until the next start or release.
    if (t >= 1.0f)
    {
        SetAt(self, mai_Jump_Reserved, index, 0);
    }
    const MATH_Vector start = GetAt(self, mav_Jump_Start, index);
    *out = {start.x + along.x, start.y + along.y, start.z + along.z};
}

void fnf_Jump_GetProgress(ObjRef zones, float* out, std::int32_t index)
{
    Procedure frame(zones, kModel);
    *out = 0.0f;
    if (Valid(index))
    {
        const float duration = GetAt(frame.instance(), maf_Jump_TotalTime, index);
        *out = duration != 0.0f ? GetAt(frame.instance(), maf_Jump_Elapsed, index) / duration : 0.0f;
    }
}

void fnv_Jump_GetDirection(ObjRef zones, MATH_Vector* out, std::int32_t index)
{
    Procedure frame(zones, kModel);
    AI_Instance* self = frame.instance();
    *out = {};
    if (!Valid(index))
    {
        return;
    }
    const MATH_Vector takeOff = PositionOf(Point(self, kTakeOff, index));
    const MATH_Vector back = COL_Sub(takeOff, PositionOf(Point(self, kLanding, index)));
    // Coinciding points have no direction; the result stays zero and the normalisation is skipped.
    if (AI_Vec_IsNull(&back))
    {
        return;
    }
    AI_Vec_Normalize(&back, out);
    // The vector runs from landing to take-off and is flipped for a jump that starts at the
    // take-off point: take-off (0,0,0) and landing (4,0,0) give (-1,0,0), then (1,0,0).
    if (levels::AI_Vec_IsEqual(GetAt(self, mav_Jump_Start, index), takeOff))
    {
        *out = {-out->x, -out->y, -out->z};
    }
}

void fn_Jump_Release(ObjRef zones, std::int32_t index)
{
    Procedure frame(zones, kModel);
    if (Valid(index))
    {
        ResetJump(frame.instance(), index);
        SetAt(frame.instance(), mai_Jump_Reserved, index, 0);
        SetAt(frame.instance(), mav_Jump_Start, index, MATH_Vector{});
    }
}

// The rate falls from 1.25 at take-off to 0.75 at half time and rises back to 1.25 at landing.
void fn_Jump_Advance(ObjRef zones, std::int32_t index)
{
    Procedure frame(zones, kModel);
    AI_Instance* self = frame.instance();
    if (!Valid(index))
    {
        return;
    }
    const float duration = GetAt(self, maf_Jump_TotalTime, index);
    const float elapsed = GetAt(self, maf_Jump_Elapsed, index);
    if (duration == 0.0f)
    {
        return;
    }
    const float r = elapsed / duration;
    // With a duration of 2.0 and 0.5 elapsed, r is 0.25 and the rate 1.0. Over a whole jump the
    // slow middle outweighs the fast ends, so it lasts about 1.02 times the duration.
    const float rate = r < 0.5f ? 1.25f + r * GetAt(self, maf_Jump_RiseSlope, index)
                                : 0.75f + (r - 0.5f) * GetAt(self, maf_Jump_FallSlope, index);
    SetAt(self, maf_Jump_Elapsed, index, elapsed + rate * AI_Time_GetFrameTime());
}

void fn_Track_Update(ObjRef zones)
{
    Procedure frame(zones, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* main = ObjectOf(kMainActor);
    std::int32_t zone = -1;
    std::int32_t end = -1;
    float nearest = kCandidateSq;
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kZones); ++k)
    {
        if (Point(self, kTakeOff, k) == kNoObject)
        {
            continue;
        }
        for (std::int32_t e = 0; e < static_cast<std::int32_t>(kEnds); ++e)
        {
            const float d = AI_Obj_GetDistanceSqXY(main, ObjectOf(EndPoint(self, e, k)));
            // The second test admits a first candidate at exactly 36; after that only a strictly
            // nearer end wins, so the earlier one keeps a tie.
            if (d < nearest || (zone == -1 && d <= nearest))
            {
                nearest = d;
                zone = k;
                end = e;
            }
        }
    }
    const std::int32_t tracked = Get(self, mi_TrackedZone);
    const std::int32_t trackedEnd = Get(self, mi_TrackedEnd);
    const float frameTime = AI_Time_GetFrameTime();
    const auto addTime = [&] {
        SetAt(self, maf_Track_Time, {trackedEnd, tracked},
              GetAt(self, maf_Track_Time, {trackedEnd, tracked}) + frameTime);
    };
    if (zone == -1)
    {
        if (tracked == -1)
        {
            return;
        }
        // At 8 units the squared distance is 64: too far to be a candidate, yet within 100, so the
        // tracked end stays and its time grows.
        if (AI_Obj_GetDistanceSqXY(main, ObjectOf(EndPoint(self, trackedEnd, tracked))) > kKeepSq)
        {
            SetAt(self, maf_Track_Time, {trackedEnd, tracked}, 0.0f);
            Set(self, mi_TrackedZone, -1);
            Set(self, mi_TrackedEnd, -1);
        }
        else
        {
            addTime();
        }
    }
    else if (zone == tracked && end == trackedEnd)
    {
        addTime();
    }
    else
    {
        // A nearer end takes over at once, even with the old one still in range. The old count is
        // cleared so that a later return starts from zero; the new end gains time from the next
        // frame on.
        if (tracked != -1)
        {
            SetAt(self, maf_Track_Time, {trackedEnd, tracked}, 0.0f);
        }
        Set(self, mi_TrackedZone, zone);
        Set(self, mi_TrackedEnd, end);
    }
}

} // namespace scripts::JumpZone
