// The power icons, the warning icon and the power-gained animations.
#include "scripts/enemies/coordination/gameinterfacemanager.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "scripts/enemies/coordination/gameinterfacemanager_layout.h"
#include "scripts/enemies/coordination/gameinterfacemanager_parts.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::GameInterfaceManager
{
namespace
{
// Component indices from the layout table: the icons take 8 to 13 and the gained effects 14 to 18,
// so loops add an offset to the first.
constexpr std::int32_t kIconsIndicator = 7;
constexpr std::int32_t kFirstIcon = 8;
constexpr std::int32_t kFirstGained = 14;
constexpr std::int32_t kGainedEffects = 5;
constexpr std::int32_t kWarning = 43;
constexpr float kWarningSeconds = 0.5f;
// A timer above 0 counts as running, so animations start at this small positive value, which also
// identifies their first step.
constexpr float kStartStep = 0.001f;

// The warning icon's frame and texture values by h mod 8.
struct WarningFrame
{
    float frame;
    float texture[4];
};
// Swapped texture coordinates mirror the image: {0, 1, 1, 0} flips it vertically, {1, 0, 0, 1}
// horizontally and {1, 1, 0, 0} both ways.
constexpr WarningFrame kWarningFrames[8] = {
    {52, {0, 0, 1, 1}}, {54, {0, 0, 1, 1}}, {52, {0, 1, 1, 0}}, {53, {0, 1, 1, 0}},
    {52, {1, 1, 0, 0}}, {54, {1, 0, 0, 1}}, {52, {1, 0, 0, 1}}, {53, {0, 0, 1, 1}},
};

void Warning(const Parts& parts, bool full)
{
    AI_Instance* self = parts.self;
    const float start = Get(self, mf_WarningTime);
    const float since = AI_Time_GetCurrent() - start;
    // Any of these conditions ends the warning. Resetting a positive start to -1 keeps it hidden
    // until a new time is set.
    if (full || AI_Vcr_IsRewinding() || start <= 0.0f || since >= kWarningSeconds)
    {
        if (start > 0.0f)
        {
            Set(self, mf_WarningTime, -1.0f);
        }
        parts.Hide(kWarning);
        return;
    }
    // h counts down from 30 to 0 over the half second, at 60 per second, and picks the table row:
    // 0.1 s gives h = 24 and row 0.
    const std::int32_t h = std::max(30 - AI_RoundToInt(since * 60.0f), 0);
    const WarningFrame& f = kWarningFrames[h % 8];
    parts.SetTexture(kWarning, f.texture[0], f.texture[1], f.texture[2], f.texture[3]);
    parts.Show(kWarning);
    // The warning sits on the last counted icon. A count of 0 gives type -1, which IconPlaceOf
    // answers with type 5's place.
    const IconPlace place = IconPlaceOf(WrappingDifference(Get(self, mi_IconCount), 1));
    if (h > 8)
    {
        // The icon grows to full size while h falls to 8: h = 24 gives s = 16 / 32 = 0.5. The
        // offsets are half the icon's size times 1 - s, so it grows about its centre.
        const float s = static_cast<float>(40 - h) / 32.0f;
        parts.SetRect(kWarning, place.x + 0.01f - 0.01f * s, place.y + 0.0125f - 0.0125f * s, kIconWidth * s,
                      kIconHeight * s, f.frame, -1);
    }
    else
    {
        parts.SetRect(kWarning, place.x, place.y, kIconWidth, kIconHeight, f.frame, -1);
    }
}

// Puts all five effects on the same icon's place; they differ in when they are restarted.
void PlaceGained(ObjRef manager, std::int32_t icon)
{
    for (std::int32_t c = kFirstGained; c < kFirstGained + kGainedEffects; ++c)
    {
        fn_SetIconRect(manager, c, icon, -1, -1);
    }
}

// Sets up the state that PlayUpgrade advances. The first icon animated is the last of the current
// segments, and the power gauge's indicator gets two pulses.
void StartUpgrade(AI_Instance* self, std::int32_t pending, float step)
{
    Set(self, mi_UpgradePending, pending);
    Set(self, mf_UpgradeStep, step);
    Set(self, mi_UpgradeIcon, WrappingDifference(Get(self, mi_Segments), 1));
    Set(self, mi_GaugePulses, 2);
    Set(self, mf_UpgradeTimer, kStartStep);
}

// The animation of a power gained, in units of s: the icon restarts up to 5s, the five effects at 3s to
// 7s, the icon fades in from 7s to 7s + 1, and it ends at 7s + 4.
void PlayUpgrade(const Parts& parts, ObjRef manager)
{
    AI_Instance* self = parts.self;
    const float s = Get(self, mf_UpgradeStep);
    const float before = Get(self, mf_UpgradeTimer);
    const std::int32_t icon = Get(self, mi_UpgradeIcon);
    // The first step moves the effects to the current icon, before any of them is restarted.
    if (before <= kStartStep)
    {
        PlaceGained(manager, icon);
    }
    // Gauge mode 1 plays twice as fast. With s = 1 the whole animation is 11 units long, with s =
    // 0.2 it is 5.4.
    const float rate = Get(self, mi_GaugeMode) == 1 ? 12.0f : 6.0f;
    const float timer = before + rate * Get(self, mf_FrameTime);
    Set(self, mf_UpgradeTimer, timer);
    if (timer <= 5.0f * s)
    {
        parts.Restart(WrappingSum(icon, kFirstIcon));
    }
    for (std::int32_t k = 0; k < kGainedEffects; ++k)
    {
        const float mark = static_cast<float>(3 + k) * s;
        // Testing for the crossing restarts each effect once per run, even if a long frame passes
        // several marks together.
        if (before < mark && timer >= mark)
        {
            parts.Restart(kFirstGained + k);
        }
    }
    if (timer > 7.0f * s && timer < 7.0f * s + 1.0f)
    {
        // The value runs from 1 down to 0 over one unit: with s = 1, a timer of 7.25 gives 0.75.
        parts.SetValue(WrappingSum(icon, kFirstIcon), 7.0f * s + 1.0f - timer);
    }
    if (timer >= 7.0f * s + 4.0f)
    {
        // Ends this run and takes it off the count; fn_Upgrade_Update starts the next one if any
        // are left.
        Set(self, mf_UpgradeTimer, 0.0f);
        Set(self, mi_UpgradePending, WrappingDifference(Get(self, mi_UpgradePending), 1));
    }
}

// A new icon: the five effects light up from the last to the first, then the icon fades in.
void PlaySegmentGain(const Parts& parts, ObjRef manager)
{
    AI_Instance* self = parts.self;
    const float before = Get(self, mf_SegmentGainTimer);
    const std::int32_t segments = Get(self, mi_Segments);
    if (before <= kStartStep)
    {
        PlaceGained(manager, WrappingDifference(segments, 1));
    }
    float timer = before + 6.0f * Get(self, mf_FrameTime);
    for (std::int32_t k = 0; k < kGainedEffects; ++k)
    {
        // Once its time has come, an effect is restarted on every update until 6. k = 0 addresses
        // component 18 and k = 4 component 14.
        if (timer >= static_cast<float>(k + 1) && timer < 6.0f)
        {
            parts.Restart(kFirstGained + kGainedEffects - 1 - k);
        }
    }
    if (timer >= 6.0f)
    {
        // The new icon is component 8 + (segments - 1), and its value rises from 0 as the timer
        // goes from 6 to 7.
        parts.SetValue(WrappingSum(segments, kFirstIcon - 1), timer - 6.0f);
    }
    if (timer >= 7.0f)
    {
        timer = 0.0f;
    }
    Set(self, mf_SegmentGainTimer, timer);
}
} // namespace

void fn_SetIconRect(ObjRef manager, std::int32_t component, std::int32_t iconType, float frame1, float frame2)
{
    Procedure frame(manager, kModel);
    const IconPlace place = IconPlaceOf(iconType);
    PartsOf(frame.object(), frame.instance())
        .SetRect(component, place.x, place.y, kIconWidth, kIconHeight, frame1, frame2);
}

void fn_PowerIcons_Update(ObjRef manager, std::int32_t full)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    for (std::int32_t i = 0; i < kIconTypes; ++i)
    {
        // Types below mi_IconCount get a first frame of -1 and the rest 51; a count of 4 gives 51
        // to types 4 and 5.
        fn_SetIconRect(manager, kFirstIcon + i, i, i < Get(self, mi_IconCount) ? -1.0f : 51.0f, 5.0f);
    }
    Warning(PartsOf(frame.object(), self), full != 0);
}

void fn_PowerIcons_Hide(ObjRef manager)
{
    Procedure frame(manager, kModel);
    const Parts parts = PartsOf(frame.object(), frame.instance());
    // Component 6 is the power gauge itself, which is hidden along with the icons.
    parts.Hide(6);
    for (std::int32_t i = 0; i < kIconTypes; ++i)
    {
        parts.Hide(kFirstIcon + i);
    }
}

void fn_PowerIcons_Restart(ObjRef manager)
{
    Procedure frame(manager, kModel);
    RestartPowerIcons(frame.object(), frame.instance(), 255.0f);
}

// Restarts the indicator and all six icons. The caller chooses the indicator's first byte;
// fn_PowerIcons_Restart passes 255.
void RestartPowerIcons(OBJ_GameObject* me, AI_Instance* self, float firstByte)
{
    const Parts parts = PartsOf(me, self);
    parts.SetBytes(kIconsIndicator, firstByte, 255.0f, 3.0f);
    parts.Restart(kIconsIndicator);
    for (std::int32_t i = 0; i < kIconTypes; ++i)
    {
        parts.Restart(kFirstIcon + i);
    }
}

// Only records what to play; fn_Upgrade_Update does the drawing on later updates. Codes 3 and 9
// play one run, code 10 two faster ones, and code 4 starts the segment gain.
void fn_OnUpgradeEvent(ObjRef manager, std::int32_t code)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const Parts parts = PartsOf(frame.object(), self);
    switch (code)
    {
    case 3:
    case 9:
        parts.SetBytes(kIconsIndicator, 3);
        StartUpgrade(self, 1, 1.0f);
        break;
    case 10:
        parts.SetBytes(kIconsIndicator, 3);
        StartUpgrade(self, 2, 0.5f);
        break;
    case 11:
        parts.SetBytes(kIconsIndicator, 3);
        // Code 11 queues runs: the first starts the animation with a count of 0 and the line below
        // makes it 1, while further events just add to the count.
        if (Get(self, mi_UpgradePending) == 0)
        {
            StartUpgrade(self, 0, 0.2f);
        }
        Set(self, mi_UpgradePending, WrappingSum(Get(self, mi_UpgradePending), 1));
        break;
    case 4:
        Set(self, mf_SegmentGainTimer, kStartStep);
        break;
    default:
        break;
    }
}

void fn_Upgrade_Update(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const Parts parts = PartsOf(frame.object(), self);
    // One branch runs per update, in order of priority: a running upgrade, then a segment gain,
    // then the next queued upgrade, and otherwise the resting state.
    if (Get(self, mf_UpgradeTimer) > 0.0f)
    {
        PlayUpgrade(parts, manager);
    }
    else if (Get(self, mf_SegmentGainTimer) > 0.0f)
    {
        PlaySegmentGain(parts, manager);
    }
    else if (Get(self, mi_UpgradePending) > 0)
    {
        // Leaves the finished icon at 0 and moves one down, so three segments with two runs
        // animate icon 2 and then icon 1.
        parts.SetValue(WrappingSum(Get(self, mi_UpgradeIcon), kFirstIcon), 0.0f);
        Set(self, mf_UpgradeTimer, kStartStep);
        Set(self, mi_UpgradeIcon, WrappingDifference(Get(self, mi_UpgradeIcon), 1));
    }
    else
    {
        for (std::int32_t i = 0; i < kIconTypes; ++i)
        {
            // At rest the icons follow mi_Segments directly, which also settles any value an
            // animation left behind.
            parts.SetValue(kFirstIcon + i, i < Get(self, mi_Segments) ? 1.0f : 0.0f);
        }
    }
}

} // namespace scripts::GameInterfaceManager
