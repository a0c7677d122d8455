// The text overlays of the next video and their timed effects: what the event screens lay over a video.
// The records are kept for the video layer; the player here does not draw them. Both tables are bounded:
// a full table refuses with -1.
#pragma once

#include "engine/ai/natives/aitext.h"

#include <cstdint>

inline constexpr int AI_kVideoOverlays = 16;
inline constexpr int AI_kVideoOverlayEffects = 64;
inline constexpr int AI_kEffectsPerOverlay = 4;
// The end time of an effect made with end -1: a year.
inline constexpr float AI_kOverlayEffectForever = 31536000.0f;

struct AI_VideoOverlay
{
    AI_TextRef text;
    std::uint32_t colour;
    float size;
    float x;
    float y;
    float scaleX;
    float scaleY;
    std::int32_t effects[AI_kEffectsPerOverlay];
    std::int32_t effectCount;
};

struct AI_VideoOverlayEffect
{
    float rate;
    std::uint32_t colourFrom;
    std::uint32_t colourTo;
    float levelFrom;
    float levelTo;
    std::int32_t mode;
    float start;
    float end;
    // A negative start is kept as a delay before the effect runs from time 0.
    float delay;
};

// centred 1 puts the text at x -0.0033; the overlay's id, or -1 when the table is full.
std::int32_t AI_Video_AddOverlay(AI_TextRef text, std::uint32_t colour, float size, std::int32_t centred, float x,
                                 float y);
// Nothing for an unknown overlay or effect, or an overlay holding its four effects.
void AI_Video_AttachOverlayEffect(std::int32_t overlay, std::int32_t effect);
// Removes every overlay and every effect.
void AI_Video_ClearOverlays();
// The effect's id, or -1 when the table is full.
std::int32_t AI_Video_MakeOverlayEffect(float rate, std::uint32_t colourFrom, std::uint32_t colourTo, float levelFrom,
                                        float levelTo, std::int32_t mode, float start, float end);
void AI_Video_SetOverlayMode(float value);

// What the next video is given.
int AI_Video_OverlayCount();
const AI_VideoOverlay* AI_Video_GetOverlay(std::int32_t overlay);
const AI_VideoOverlayEffect* AI_Video_GetOverlayEffect(std::int32_t effect);
bool AI_Video_IsOverlayModeOn();
