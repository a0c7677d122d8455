// The render-option modifiers: zones (type 39) whose values the renderer options take while the camera is
// inside them, blended across the portal boxes two zones share; gates (type 40) that start a timed
// option-21 fade when the camera crosses them; proximity blends (type 41) between two objects. The zone
// pass runs once per world display, before the objects are drawn.
#pragma once

#include "engine/modifiers/rendersettings.h"

#include <cstdint>

struct MDF_Modifier;
struct OBJ_GameObject;
struct WOR_World;

inline constexpr std::uint32_t MDF_TYPE_ZONE = 39;
inline constexpr std::uint32_t MDF_TYPE_GATE = 40;
inline constexpr std::uint32_t MDF_TYPE_PROXIMITY = 41;
inline constexpr std::int32_t MDF_ZONE_MAX_PORTALS = 10;

// List-kind bits of the objects.
inline constexpr std::uint16_t MDF_LIST_ZONE = 0x2;
inline constexpr std::uint16_t MDF_LIST_PROXIMITY = 0x4;

struct MDF_ZoneData
{
    std::int32_t portalCount;
    std::uint8_t portalCapacity;
    std::uint16_t settingsFlags;
    MDF_RenderSettings values;
    std::uint32_t oldColour;
    OBJ_GameObject** portals;
    // The world's zones, in the order they were filed.
    OBJ_GameObject* object;
    WOR_World* world;
    MDF_ZoneData* next;
};

struct MDF_GateSide
{
    float threshold;
    float fadeIn;
    float fadeOut;
    float hold;
};

struct MDF_GateData
{
    std::int32_t enabled;
    std::uint8_t axis;
    std::uint8_t viewFlags;
    std::uint16_t flagsA;
    std::uint16_t flagsB;
    MDF_GateSide sideA;
    MDF_GateSide sideB;
    float extraTime;
    std::int32_t activeA;
    std::int32_t activeB;
    std::int32_t pendingA;
    std::int32_t pendingB;
    float clock;
    float endTime;
    MATH_Vector entryOffset;
    std::int32_t armed;
    std::int32_t inside;
    COL_ZoneOption21 option21A;
    std::uint32_t extraA[2];
    COL_ZoneOption21 option21B;
    std::uint32_t extraB[2];
};

struct MDF_ProximityData
{
    std::int32_t registered;
    MDF_Modifier* modifier;
    std::uint16_t settingsFlags;
    float inner;
    float outer;
    OBJ_GameObject* target;
    OBJ_GameObject* owner;
    MDF_ProximityData* next;
    MDF_RenderSettings values;
};

void MDF_Zone_Register();
void MDF_Gate_Register();
void MDF_Proximity_Register();

void MDF_Zone_ResizePortals(MDF_ZoneData* data, std::int32_t count);
void MDF_Zone_UpdateRenderOptions(WOR_World* world);
void MDF_Proximity_UpdateAll();
void MDF_Gate_ApplyFade(MDF_GateData* data, const MATH_Vector& sight);
// Forgets the zone pass's first-pass and inside states (engine start, tests).
void MDF_Zone_ResetPass();
