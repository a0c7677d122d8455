// The life gauge in three stretches (straight part 0 to 0.964, joint to 1.464, extension to 2.4372 gauge
// units) and the power gauge with its nearly-empty flash.
#include "scripts/enemies/coordination/gameinterfacemanager.h"

#include "engine/ai/aistack.h"
#include "scripts/enemies/coordination/gameinterfacemanager_parts.h"
#include "scripts/enemies/coordination/gameinterfacemanager_reads.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_reads.h"

#include <algorithm>
#include <cmath>

namespace scripts::GameInterfaceManager
{
namespace
{
// Positions along the gauge are measured in these units, while the joint and extension parts store
// shifted negative values, so conversions between the two appear throughout.
constexpr float kStraight = 0.964f;
constexpr float kJoint = 0.5f;
constexpr float kJointEnd = kStraight + kJoint;
constexpr float kExtension = 0.9732f;
// An empty joint or extension part holds minus this value and a full one holds -1.0: the joint
// runs from -0.5 to -1.0, the extension from -0.0268 to -1.0.
constexpr float kJointEmpty = 0.5f;
constexpr float kExtensionEmpty = 0.0268f;

// Background, trail and main part of each stretch.
struct Stretch
{
    std::int32_t background, trail, main;
};
// Component indices, matching the Bar rows of the layout table; both places have to change
// together.
constexpr Stretch kStraightPart{1, 2, 3};
constexpr Stretch kJointPart{33, 34, 35};
constexpr Stretch kExtensionPart{30, 31, 32};

// The joint takes its own pair of bytes, which is why StartTrail sets it apart from the other two
// stretches.
constexpr float kLossByte = 26;
constexpr float kGainByte = 27;
constexpr float kJointLossByte = 31;
constexpr float kJointGainByte = 32;

// Kept in mi_LifeTrail between updates, so that StartTrail runs when a trail begins or changes
// direction and not on each update.
constexpr std::int32_t kTrailNone = 0;
constexpr std::int32_t kTrailLosing = 1;
constexpr std::int32_t kTrailGaining = 2;

// The difficulty's lives: a (100 times the factor), b (250 times) and t between them.
struct Lives
{
    float a, b, t;
};

// The joint covers the narrow band from a to t, 3 percent of the way to b. With a = 100 and b =
// 250, t = 100 + 0.03 * 150 = 104.5.
Lives LivesOf()
{
    std::int32_t a = 0;
    std::int32_t b = 0;
    Talvan::fn_GetScaledValue100(kMainActor, &a);
    Talvan::fn_GetScaledValue250(kMainActor, &b);
    const float fa = static_cast<float>(a);
    const float fb = static_cast<float>(b);
    return {fa, fb, fa + 0.03f * (fb - fa)};
}

// Maps a to -0.5 and t to -1.0, so x has to lie between them and they must differ. With a = 100
// and t = 104.5, x = 102.25 gives -(2.25 * 0.5 / 4.5 + 0.5) = -0.75.
float JointValue(float x, const Lives& l)
{
    return -((x - l.a) * kJoint / (l.t - l.a) + kJointEmpty);
}

// Maps t to -0.0268 and b to -1.0, carrying on where JointValue reaches its full value.
float ExtensionValue(float x, const Lives& l)
{
    return -((x - l.t) * kExtension / (l.b - l.t) + kExtensionEmpty);
}

float Step(AI_Instance* self, float difference)
{
    float step = 1.5f * std::fabs(difference);
    if (step > 0.0f && step < 0.1f)
    {
        step = 0.1f;
    }
    return step * Get(self, mf_FrameTime);
}

// Returns the target itself once it is within one step, which prevents overshoot and lets Trail
// test for arrival with an exact comparison.
float Towards(float from, float target, float step)
{
    if (std::fabs(target - from) <= step)
    {
        return target;
    }
    return from < target ? from + step : from - step;
}

// Step 2 and 3: the backgrounds follow the maximum; the shown life D.
float Backgrounds(const Parts& parts, const Lives& l, float target, bool full)
{
    AI_Instance* self = parts.self;
    // The easing works on fractions of b, so its speed does not depend on how large the life
    // numbers are.
    float fraction = target / l.b;
    if (!full)
    {
        // The target exceeds mi_LifeMax when mi_LifeFull has replaced it with b; the two upper
        // backgrounds then appear before the eased value has passed a.
        if (static_cast<float>(Get(self, mi_LifeMax)) < target && target > l.a)
        {
            parts.Show(kJointPart.background);
            parts.Show(kExtensionPart.background);
        }
        const float shown = Get(self, mf_LifeShown) / l.b;
        fraction = Towards(shown, fraction, Step(self, fraction - shown));
    }
    const float d = fraction * l.b;
    // At or below a no background changes here. The straight one is only shown, as its value was
    // set to 1.0 when the components were made.
    if (d > l.a)
    {
        parts.Show(kJointPart.background);
        parts.Show(kExtensionPart.background);
        parts.Show(kStraightPart.background);
        if (d < l.t)
        {
            parts.SetValue(kJointPart.background, JointValue(d, l));
            parts.SetValue(kExtensionPart.background, -kExtensionEmpty);
        }
        else
        {
            parts.SetValue(kJointPart.background, -1.0f);
            parts.SetValue(kExtensionPart.background, ExtensionValue(d, l));
        }
    }
    return d;
}

// Restarts the main parts and brings up the trails with the bytes for a loss or a gain. The caller
// passes which upper stretches the trail reaches.
void StartTrail(const Parts& parts, bool losing, bool joint, bool extension)
{
    const float byte = losing ? kLossByte : kGainByte;
    parts.Restart(kStraightPart.main);
    parts.Show(kStraightPart.trail);
    parts.SetBytes(kStraightPart.trail, byte);
    if (extension)
    {
        parts.Restart(kExtensionPart.main);
        parts.Show(kExtensionPart.trail);
        parts.SetBytes(kExtensionPart.trail, byte);
    }
    if (joint)
    {
        parts.Restart(kJointPart.main);
        parts.Show(kJointPart.trail);
        parts.SetBytes(kJointPart.trail, losing ? kJointLossByte : kJointGainByte);
    }
}

// Restarts the trails of the stretches that the drawn position p has entered; the straight part's
// is restarted in every case.
void RestartTrails(const Parts& parts, float p)
{
    parts.Restart(kStraightPart.trail);
    if (p > kStraight)
    {
        parts.Restart(kJointPart.trail);
    }
    if (p > kJointEnd)
    {
        parts.Restart(kExtensionPart.trail);
    }
}

// Step 6: the trail shows where the life stood; the drawn position moves towards p.
float Trail(const Parts& parts, const Lives& l, float p)
{
    AI_Instance* self = parts.self;
    const std::int32_t life = Get(self, mi_Life);
    const std::int32_t previous = Get(self, mi_LifePrevious);
    const float prev = static_cast<float>(previous);
    // A loss puts the trail at the earlier life, leaving it visible above the shrinking main part.
    // With a = 100, an earlier life of 50 sits at 50 / 100 * 0.964 = 0.482.
    if (life < previous)
    {
        if (Get(self, mi_LifeTrail) != kTrailLosing)
        {
            StartTrail(parts, true, prev > l.a, prev > l.t);
        }
        if (prev > l.t)
        {
            parts.SetValue(kStraightPart.trail, kStraight);
            parts.SetValue(kJointPart.trail, -1.0f);
            parts.SetValue(kExtensionPart.trail, -kExtensionEmpty - (prev - l.t) * kExtension / (l.b - l.t));
        }
        else if (prev > l.a)
        {
            parts.SetValue(kStraightPart.trail, kStraight);
            parts.SetValue(kJointPart.trail, JointValue(prev, l));
        }
        else
        {
            parts.SetValue(kStraightPart.trail, prev / l.a * kStraight);
        }
        Set(self, mi_LifeTrail, kTrailLosing);
    }
    else if (previous < life)
    {
        if (Get(self, mi_LifeTrail) != kTrailGaining)
        {
            StartTrail(parts, false, p > kStraight, p > kJointEnd);
        }
        // A gain puts the trail at the new position p, ahead of the main part that grows towards
        // it.
        if (p > kJointEnd)
        {
            parts.SetValue(kStraightPart.trail, kStraight);
            parts.SetValue(kJointPart.trail, -1.0f);
            parts.SetValue(kExtensionPart.trail, -((p - kJointEnd) + kExtensionEmpty));
        }
        else if (p > kStraight)
        {
            parts.SetValue(kStraightPart.trail, kStraight);
            parts.SetValue(kJointPart.trail, -((p - kStraight) + kJointEmpty));
        }
        else
        {
            parts.SetValue(kStraightPart.trail, p);
        }
        Set(self, mi_LifeTrail, kTrailGaining);
    }
    // The drawn position is not stored; it is read back from the main parts by undoing
    // SetMainParts. Values 0.964, -0.75 and -0.0268 give 0.964 + 0.25 + 0 = 1.214. This relies on
    // unused stretches being held at their empty values.
    const float q = parts.Value(kStraightPart.main) - (parts.Value(kJointPart.main) + kJointEmpty) -
                    (parts.Value(kExtensionPart.main) + kExtensionEmpty);
    const float target = p;
    p = Towards(q, target, Step(self, target - q));
    const std::int32_t trail = Get(self, mi_LifeTrail);
    if (trail == kTrailLosing || trail == kTrailGaining)
    {
        RestartTrails(parts, p);
    }
    // Towards returns the target unchanged on arrival, so this equality is reliable. A loss just
    // ends, while a gain is also reported to the player's code and restarts the main parts it
    // reached.
    if (p == target && trail == kTrailLosing)
    {
        Set(self, mi_LifeTrail, kTrailNone);
    }
    else if (p == target && trail == kTrailGaining)
    {
        Talvan::fn_LifeGainShown(kMainActor);
        Set(self, mi_LifeTrail, kTrailNone);
        parts.Restart(kStraightPart.main);
        if (p > kStraight)
        {
            parts.Restart(kJointPart.main);
        }
        if (p > kJointEnd)
        {
            parts.Restart(kExtensionPart.main);
        }
    }
    return p;
}

// Splits a position over the three main parts and writes all three each time, because Trail sums
// them on the next update. A position of 1.214 becomes 0.964, -0.75 and -0.0268.
void SetMainParts(const Parts& parts, float p)
{
    if (p > kJointEnd)
    {
        parts.SetValue(kStraightPart.main, kStraight);
        parts.SetValue(kJointPart.main, -1.0f);
        parts.SetValue(kExtensionPart.main, -(p - kJointEnd + kExtensionEmpty));
    }
    else if (p > kStraight)
    {
        parts.SetValue(kStraightPart.main, kStraight);
        parts.SetValue(kJointPart.main, -(p - kStraight + kJointEmpty));
        parts.SetValue(kExtensionPart.main, -kExtensionEmpty);
    }
    else
    {
        parts.SetValue(kStraightPart.main, p);
        parts.SetValue(kJointPart.main, -kJointEmpty);
        parts.SetValue(kExtensionPart.main, -kExtensionEmpty);
    }
}

// These repeat the place and size of component 6 in the layout table, and the indicator's
// rectangle is derived from them.
constexpr std::int32_t kGauge = 6;
constexpr std::int32_t kIndicator = 7;
constexpr float kGaugeX = 0.05f;
constexpr float kGaugeY = 0.06f;
constexpr float kGaugeWidth = 0.0615385f;
constexpr float kGaugeHeight = 0.0475624f;
} // namespace

// Turns life into gauge units, using the same t as LivesOf. With a = 100 and b = 250, life 50
// gives 0.482, 102.25 gives 1.214 and 250 gives 2.4372. Both a and b - a must be non-zero.
float GaugePosition(float life, float a, float b)
{
    const float t = a + 0.03f * (b - a);
    if (life <= a)
    {
        return life / a * kStraight;
    }
    if (life <= t)
    {
        return kStraight + (life - a) * kJoint / (t - a);
    }
    return kJointEnd + (life - t) * kExtension / (b - t);
}

void fn_GetStep(ObjRef manager, float* step, float difference)
{
    Procedure frame(manager, kModel);
    *step = Step(frame.instance(), difference);
}

void fn_StepTowards(ObjRef, float* out, float from, float target, float step)
{
    *out = Towards(from, target, step);
}

void fn_LifeGauge_Update(ObjRef manager, std::int32_t full)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const Parts parts = PartsOf(frame.object(), self);
    const Lives l = LivesOf();
    float target = static_cast<float>(Get(self, mi_LifeMax));
    // While mi_LifeFull is set, life is raised to b on each update and then cut back below to the
    // eased maximum, so life and background grow together.
    if (Get(self, mi_LifeFull) != 0)
    {
        target = l.b;
        Set(self, mi_Life, AI_RoundToInt(l.b));
    }
    const float d = Backgrounds(parts, l, target, full != 0);
    Set(self, mf_LifeShown, d);
    // Life may not pass the maximum shown so far. With b = 250 and d = 102.25, a life of 250 is
    // stored as 102.
    if (static_cast<float>(Get(self, mi_Life)) > d)
    {
        Set(self, mi_Life, AI_RoundToInt(d));
    }
    std::int32_t drawn = Get(self, mi_Life);
    // Very low life is drawn as 4 so that a sliver stays visible; 0 still draws empty. The stored
    // life is left alone.
    if (drawn >= 1 && drawn <= 3)
    {
        drawn = 4;
    }
    float p = GaugePosition(static_cast<float>(drawn), l.a, l.b);
    // A full refresh skips the trail and puts the main parts straight at their final position.
    if (full == 0)
    {
        p = Trail(parts, l, p);
    }
    SetMainParts(parts, p);
}

void fn_PowerGauge_Update(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const Parts parts = PartsOf(frame.object(), self);
    const float v = PowerGaugeValue(Get(self, mi_GaugeMode));
    const float last = Get(self, mf_GaugeLast);
    // Width and texture extent shrink by the same v, so the image is cut off at the right and not
    // squeezed.
    parts.SetRect(kGauge, kGaugeX, kGaugeY, kGaugeWidth * v, kGaugeHeight, 2, -1);
    parts.SetTexture(kGauge, 0.0f, 0.0f, v, 1.0f);
    if (Get(self, mi_GaugePulses) >= 1)
    {
        parts.Restart(kIndicator);
        // A pulse is used up only when the gauge did not fall since the last update, so the
        // restarts go on while it is dropping.
        if (v >= last)
        {
            Set(self, mi_GaugePulses, WrappingDifference(Get(self, mi_GaugePulses), 1));
        }
    }
    if (Get(self, mi_GaugeMode) != 0)
    {
        parts.SetBytes(kIndicator, 4);
        parts.Restart(kIndicator);
    }
    // Starts the flash when the value falls from above 0.1 to below 0.05 between two updates; a
    // slow decline through that range does not trigger it.
    if (v < 0.05f && last > 0.1f && Get(self, mi_State) != 1)
    {
        Set(self, mf_GaugeFlash, 1.0f);
        Set(self, mi_Changed, 1);
    }
    if (float flash = Get(self, mf_GaugeFlash); flash > 0.0f)
    {
        // The start value 1.0 marks the first step, so the indicator's byte is set and its restart
        // made before the timer advances.
        if (flash == 1.0f)
        {
            parts.SetBytes(kIndicator, 3);
            parts.Restart(kIndicator);
        }
        flash += 4.0f * Get(self, mf_FrameTime);
        if (flash >= 5.0f)
        {
            flash = 0.0f;
        }
        Set(self, mf_GaugeFlash, flash);
        // The indicator keeps its normal size until flash reaches 2.5 and then grows: 3.5 gives w
        // = 6. At the end flash is 0, which clamps w to 1 and restores the rectangle from the
        // layout table.
        const float w = std::max((flash - 2.5f) * 5.0f + 1.0f, 1.0f);
        parts.SetRect(kIndicator, kGaugeX - 0.004f * w, kGaugeY - 0.0045f * w, kGaugeWidth + 0.008f * w,
                      kGaugeHeight + 0.0075f * w, -1, -1);
    }
    // Stored last, because the pulse and flash tests above need the previous update's value.
    Set(self, mf_GaugeLast, v);
}

} // namespace scripts::GameInterfaceManager
