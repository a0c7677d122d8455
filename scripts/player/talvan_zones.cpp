// The player's collision zones: zone 2 by detection mode, the body zones 0, 1 and 4 around a reference
// point that moves in time, and the timed size pulse of one zone.
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
// Zone 2 is missing from kBodyZones, so SetupZde and the body zone functions do not write over
// each other.
constexpr std::int32_t kModeZone = 2;
constexpr std::int32_t kModeCount = 6;
// Body zones in the order of the move tables, with their offsets from the reference point and sizes.
constexpr std::int32_t kBodyZones[] = {0, 1, 4};
// Entry i belongs to zone kBodyZones[i], so the last entry is for zone 4. The three tables must
// keep the same order and length.
constexpr MATH_Vector kBodyOffsets[] = {{0.0f, 0.0f, 0.5f}, {0.0f, -0.05f, 1.5f}, {0.0f, -0.05f, 1.1f}};
constexpr MATH_Vector kBodySizes[] = {{0.5f, 0.5f, 0.5f}, {0.3f, 0.3f, 0.3f}, {0.3f, 0.3f, 0.3f}};
constexpr std::int32_t kBigTimer = 27;
constexpr std::int32_t kShrinkTimer = 28;

// Run out: the time left is below 0 and the timer exists (-10 is an absent or stopped one).
bool RanOut(ObjRef actor, std::int32_t timer)
{
    float left = 0.0f;
    fn_GetTimerLeft(actor, &left, timer);
    // Both limits are strict: -0.02 counts as run out, 0 and -10 do not.
    return left < 0.0f && left > -10.0f;
}

// Blends from the big size at ratio 0 to the base size at ratio 1, equal on all three axes. With a
// base of 0.5 and a big size of 1.0, ratio 0.25 gives 1.0 + (0.5 - 1.0) * 0.25 = 0.875.
void SetPulseSize(OBJ_GameObject* player, AI_Instance* instance, float ratio)
{
    const float big = Get(instance, mf_PulseBigSize);
    const float size = big + (Get(instance, mf_PulseBaseSize) - big) * ratio;
    AI_Col_SetZoneSize(player, Get(instance, mi_PulseZone), {size, size, size});
}
} // namespace

void SetupZde(ObjRef actor, std::int32_t mode)
{
    Procedure frame(actor, kModel);
    // The mode is stored before it is checked, so mi_ZdeMode also takes a value that the tables do
    // not hold.
    Set(frame.instance(), mi_ZdeMode, mode);
    // The tables hold six modes; another keeps zone 2 as it is rather than collapse it.
    if (mode < 0 || mode >= kModeCount)
    {
        Diag_Hook("Talvan->SetupZde : invalid mode index.", {static_cast<float>(mode)});
        return;
    }
    AI_Col_SetZoneCenter(frame.object(), kModeZone, GetAt(frame.instance(), mav_ZdeCenter, mode));
    AI_Col_SetZoneSize(frame.object(), kModeZone, GetAt(frame.instance(), mav_ZdeSize, mode));
}

// Gives the highest index whose level the ratio reaches, as later matches replace earlier ones.
// With levels of 0, 0.3 and 0.8, a ratio of 0.5 gives 1. A ratio below all levels gives 0 as well.
void fn_iGetMovementActionBasedOnJoy(ObjRef actor, std::int32_t* out, float ratio)
{
    Procedure frame(actor, kModel);
    // The margin lets rounding slightly above 1 pass unreported. A larger ratio is reported but
    // still graded below.
    if (ratio > 1.0001f)
    {
        Diag_Hook("Talvan->fn_iGetMovementActionBasedOnJoy : Ratio > 1", {ratio});
    }
    *out = 0;
    for (std::int32_t i = 0; i < 3; ++i)
    {
        if (ratio >= GetAt(frame.instance(), maf_StickLevels, i))
        {
            *out = i;
        }
    }
}

void fn_ResetBodyZones(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // The indices 0, 2, 1 stand for zones 0, 4 and 1.
    for (std::int32_t i : {0, 2, 1})
    {
        AI_Col_SetZoneCenter(frame.object(), kBodyZones[i], kBodyOffsets[i]);
    }
    // A ratio of 1 means that no move is under way, so fn_UpdateBodyZones returns at once.
    Set(instance, mf_ZoneMoveRatio, 1.0f);
    Set(instance, mv_ZoneRef, MATH_Vector{});
    for (std::int32_t i = 0; i < 3; ++i)
    {
        // With both ends at the rest offset, fn_ApplyBodyZones gives the rest centres at any
        // ratio.
        SetAt(instance, mav_ZoneCentersA, i, kBodyOffsets[i]);
        SetAt(instance, mav_ZoneCentersB, i, kBodyOffsets[i]);
    }
}

void fn_ResetBodyZoneSizes(ObjRef actor)
{
    Procedure frame(actor, kModel);
    for (std::int32_t i : {0, 2, 1})
    {
        AI_Col_SetZoneSize(frame.object(), kBodyZones[i], kBodySizes[i]);
    }
}

// Only records the move; the zones follow when fn_UpdateBodyZones runs. Going from reference z 0
// to -0.4, zone 1 travels from z 1.5 to 1.1. A move begun during another starts at that one's
// target, not at the point reached so far.
void fn_MoveBodyZones(ObjRef actor, const MATH_Vector& reference, float duration)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_ZoneMoveRatio, 0.0f);
    Set(instance, mf_ZoneMoveStart, now);
    // The old reference must be read before the next line replaces it, as it gives the start of
    // the move.
    const MATH_Vector old = Get(instance, mv_ZoneRef);
    Set(instance, mv_ZoneRef, reference);
    for (std::int32_t i = 0; i < 3; ++i)
    {
        SetAt(instance, mav_ZoneCentersA, i, COL_Add(old, kBodyOffsets[i]));
        SetAt(instance, mav_ZoneCentersB, i, COL_Add(reference, kBodyOffsets[i]));
    }
    Set(instance, mf_ZoneMoveTime, duration);
}

// Places the zones at the stored ratio without advancing it, so it can be repeated without
// changing the move.
void fn_ApplyBodyZones(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const float ratio = Get(instance, mf_ZoneMoveRatio);
    for (std::int32_t i = 0; i < 3; ++i)
    {
        const MATH_Vector from = GetAt(instance, mav_ZoneCentersA, i);
        const MATH_Vector to = GetAt(instance, mav_ZoneCentersB, i);
        MATH_Vector centre{};
        AI_Vec_Lerp(&from, &to, ratio, &centre);
        AI_Col_SetZoneCenter(frame.object(), kBodyZones[i], centre);
    }
}

void fn_UpdateBodyZones(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // Written as a negated comparison, so a ratio that is not a number also counts as finished.
    if (!(Get(instance, mf_ZoneMoveRatio) < 1.0f))
    {
        return;
    }
    float ratio = 0.0f;
    fn_GetRealTimeRatio(actor, &ratio, Get(instance, mf_ZoneMoveStart), Get(instance, mf_ZoneMoveTime));
    // The ratio is stored first because fn_ApplyBodyZones reads it from the variable. The call
    // that reaches 1 still places the zones on their target; the next one returns early.
    Set(instance, mf_ZoneMoveRatio, ratio);
    fn_ApplyBodyZones(actor);
}

// Both delays count from this call. With a factor of 2, delays of 0.2 and 1.0 and a backTime of
// 0.5, the zone doubles at 0.2, starts to shrink at 1.0 and is back at about 1.5.
void fn_StartZonePulse(ObjRef actor, std::int32_t zone, float factor, float delay1, float delay2, float backTime)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    Set(instance, mi_PulseZone, zone);
    // The pulse returns to the size that the zone has at this moment, read as one number and later
    // used for all three axes.
    const float base = AI_Col_GetZoneSize(frame.object(), zone);
    Set(instance, mf_PulseBaseSize, base);
    Set(instance, mf_PulseBigSize, base * factor);
    Set(instance, mf_PulseBackTime, backTime);
    // -1 says that the shrinking has not begun; fn_UpdateZonePulse looks for exactly this value.
    Set(instance, mf_PulseRatio, -1.0f);
    fn_StartRealTimer(actor, kBigTimer, delay1);
    fn_StartRealTimer(actor, kShrinkTimer, delay2);
}

void fn_UpdateZonePulse(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (Get(instance, mi_PulseZone) == -1)
    {
        return;
    }
    if (RanOut(actor, kBigTimer))
    {
        // Once stopped, the timer no longer counts as run out, so the big size is set once and
        // does not undo the shrinking on later updates.
        AI_Time_StopTimer(kBigTimer);
        SetPulseSize(frame.object(), instance, 0.0f);
    }
    // This timer is not stopped here: its run-out state lets each later update into the shrinking
    // below.
    if (!RanOut(actor, kShrinkTimer))
    {
        return;
    }
    if (Get(instance, mf_PulseRatio) < 1.0f)
    {
        // The start time is taken once, on the first update after the timer ran out, so the
        // shrinking takes its full time even if that update comes late.
        if (Get(instance, mf_PulseRatio) == -1.0f)
        {
            float now = 0.0f;
            fn_GetRealTime(actor, &now);
            Set(instance, mf_PulseRatio, 0.0f);
            Set(instance, mf_PulseShrinkStart, now);
        }
        float ratio = 0.0f;
        fn_GetRealTimeRatio(actor, &ratio, Get(instance, mf_PulseShrinkStart), Get(instance, mf_PulseBackTime));
        Set(instance, mf_PulseRatio, ratio);
        SetPulseSize(frame.object(), instance, ratio);
    }
    else
    {
        // Reached on the update after the ratio got to 1, when the base size is already set. With
        // -1 stored, both pulse functions do nothing until the next start.
        Set(instance, mi_PulseZone, -1);
    }
}

void fn_ApplyZonePulse(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const float ratio = Get(instance, mf_PulseRatio);
    // A ratio above 0 leaves out both the waiting state of -1 and the very start of the shrinking.
    if (Get(instance, mi_PulseZone) >= 0 && ratio > 0.0f)
    {
        SetPulseSize(frame.object(), instance, ratio);
    }
}

} // namespace scripts::Talvan
