// The music zone modifier (type 15): when the sound listener or the main actor enters the zone that moves
// with its object, it sends its enter messages to the music manager, and its leave messages when both
// have left its exit zone; in crossing mode it sends them by the side of the object the actor is on.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct MDF_Modifier;
struct OBJ_GameObject;

inline constexpr std::uint32_t MDF_TYPE_MUSIC_ZONE = 15;

// Data flags.
inline constexpr std::uint32_t MDF_MZ_INSIDE = 0x1;
inline constexpr std::uint32_t MDF_MZ_NEGATIVE_MODE = 0x8;
inline constexpr std::uint32_t MDF_MZ_CROSSING = 0x10;
inline constexpr std::uint32_t MDF_MZ_POSITIVE_SIDE = 0x20;
inline constexpr std::uint32_t MDF_MZ_NEGATIVE_SIDE = 0x40;

inline constexpr std::uint32_t MDF_MZ_BOX = 1;
inline constexpr std::uint32_t MDF_MZ_SPHERE = 2;

struct MDF_MusicZoneMessage
{
    std::int32_t row;
    std::uint32_t event; // the sound event's handle word; 0 sends nothing
};

// Box: first the maximum corner, then the minimum corner. Sphere: the centre and the radius.
struct MDF_MusicZoneShape
{
    std::uint32_t shape;
    MATH_Vector first;
    MATH_Vector second;
    float radius;
};

struct MDF_MusicZoneData
{
    std::uint32_t flags;
    std::uint32_t enterCount;
    MDF_MusicZoneMessage* enter;
    std::uint32_t leaveCount;
    MDF_MusicZoneMessage* leave;
    MDF_MusicZoneShape zone;
    // The exit zone is the zone itself unless the record has one of its own.
    std::uint32_t hasExit;
    MDF_MusicZoneShape exit;
};

void MDF_MusicZone_Register();
// Sends the leave messages of an inside zone (unless crossing) and leaves it.
void MDF_MusicZone_Leave(MDF_Modifier* modifier);
void MDF_MusicZone_GetCentre(const MDF_MusicZoneShape* zone, MATH_Vector* out);
