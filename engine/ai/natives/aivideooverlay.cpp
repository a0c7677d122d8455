/*
 * Keeps overlays and effects in two fixed tables inside one static record, where an id is simply
 * the index of the slot. Overlays and effects are made separately and then joined by id, so both
 * must exist before the attach call. Clearing only resets the two counts: old ids are unknown
 * until their slots are filled again, and the mode flag keeps its value.
 */
#include "engine/ai/natives/aivideooverlay.h"

namespace
{
constexpr float kCentredX = -0.0033f;

struct OverlayState
{
    AI_VideoOverlay overlays[AI_kVideoOverlays];
    AI_VideoOverlayEffect effects[AI_kVideoOverlayEffects];
    int overlayCount = 0;
    int effectCount = 0;
    bool modeOn = false;
};

OverlayState& State()
{
    static OverlayState state;
    return state;
}
} // namespace

std::int32_t AI_Video_AddOverlay(AI_TextRef text, std::uint32_t colour, float size, std::int32_t centred, float x,
                                 float y)
{
    OverlayState& s = State();
    if (s.overlayCount == AI_kVideoOverlays)
    {
        return -1;
    }
    // The whole record is rewritten, so a slot used again after a clear starts with no effects
    // attached and both scales at 1.
    s.overlays[s.overlayCount] = {text, colour, size, centred == 1 ? kCentredX : x, y, 1.0f, 1.0f, {}, 0};
    return s.overlayCount++;
}

void AI_Video_AttachOverlayEffect(std::int32_t overlay, std::int32_t effect)
{
    OverlayState& s = State();
    if (overlay < 0 || overlay >= s.overlayCount || effect < 0 || effect >= s.effectCount)
    {
        return;
    }
    AI_VideoOverlay& o = s.overlays[overlay];
    if (o.effectCount < AI_kEffectsPerOverlay)
    {
        // A repeated effect is not filtered out: attaching the same one twice uses two of the four
        // places.
        o.effects[o.effectCount++] = effect;
    }
}

void AI_Video_ClearOverlays()
{
    OverlayState& s = State();
    s.overlayCount = 0;
    s.effectCount = 0;
}

std::int32_t AI_Video_MakeOverlayEffect(float rate, std::uint32_t colourFrom, std::uint32_t colourTo, float levelFrom,
                                        float levelTo, std::int32_t mode, float start, float end)
{
    OverlayState& s = State();
    if (s.effectCount == AI_kVideoOverlayEffects)
    {
        return -1;
    }
    // A start of -2 is stored as start 0 with delay 2, and a start of 3 as start 3 with delay 0.
    const bool delayed = start < 0.0f;
    s.effects[s.effectCount] = {rate,
                                colourFrom,
                                colourTo,
                                levelFrom,
                                levelTo,
                                mode,
                                delayed ? 0.0f : start,
                                end == -1.0f ? AI_kOverlayEffectForever : end,
                                delayed ? -start : 0.0f};
    return s.effectCount++;
}

void AI_Video_SetOverlayMode(float value)
{
    State().modeOn = value > 0.0f;
}

int AI_Video_OverlayCount()
{
    return State().overlayCount;
}

const AI_VideoOverlay* AI_Video_GetOverlay(std::int32_t overlay)
{
    const OverlayState& s = State();
    // The pointer leads into the table itself, so a later clear and add can change what it shows.
    return overlay >= 0 && overlay < s.overlayCount ? &s.overlays[overlay] : nullptr;
}

const AI_VideoOverlayEffect* AI_Video_GetOverlayEffect(std::int32_t effect)
{
    const OverlayState& s = State();
    return effect >= 0 && effect < s.effectCount ? &s.effects[effect] : nullptr;
}

bool AI_Video_IsOverlayModeOn()
{
    return State().modeOn;
}
