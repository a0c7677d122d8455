// The renderer-option values that the zone, gate and proximity modifiers carry, selected by a settings
// flags word, and what they share: the stream reader of the values, the camera's place and the view term.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/collision/zoneoptions.h"

#include <cstdint>
#include <optional>

struct LOA_Cursor;

// Settings flags.
inline constexpr std::uint32_t MDF_RS_TINT = 0x001;    // option 25
inline constexpr std::uint32_t MDF_RS_OVERLAY = 0x002; // option 26
inline constexpr std::uint32_t MDF_RS_OPTION21 = 0x004;
inline constexpr std::uint32_t MDF_RS_OPTION22 = 0x008;
inline constexpr std::uint32_t MDF_RS_OPTION27 = 0x010;
inline constexpr std::uint32_t MDF_RS_STORED1 = 0x020;
inline constexpr std::uint32_t MDF_RS_STORED2 = 0x040;
inline constexpr std::uint32_t MDF_RS_STORED3 = 0x080;
inline constexpr std::uint32_t MDF_RS_OPTION8 = 0x100;

struct MDF_RenderSettings
{
    std::uint32_t tint;
    std::uint32_t overlay;
    COL_ZoneOption21 option21;
    std::uint32_t option22;
    COL_ZoneOption27 option27;
    std::uint32_t stored[3];
    float option8;
};

// The flags word: 8 bits when narrow, else 16.
std::uint32_t MDF_ReadSettingsFlags(LOA_Cursor* cursor, bool narrow);
// The selected values in stream order: 0x001, 0x002, 0x008, 0x004, 0x010 (parameters 0, 4, 5, 3, 2, 1),
// 0x020, 0x040, 0x080, 0x100.
void MDF_ReadRenderSettings(LOA_Cursor* cursor, std::uint32_t flags, MDF_RenderSettings* settings);

// The camera of the current display context: its world position and its sight axis (third row).
MATH_Vector MDF_CameraPosition();
MATH_Vector MDF_CameraSight();
// acos(|s|) / 3.1415 when s > 0, else 1 less it, with s the sight's component on the axis over its length
// (clamped to [-1, 1]); none for a sight of length 0.
std::optional<float> MDF_ViewTerm(const MATH_Vector& sight, int axis);
float MDF_Component(const MATH_Vector& v, int axis);
