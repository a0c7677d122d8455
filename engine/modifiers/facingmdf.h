// Facing and following: display-pass modifiers that rewrite their object's matrix just before it is
// drawn. Type 5 turns the object about its own up axis toward the camera; type 7 places it as a screen
// overlay, as a halo around a target or turned toward a target; type 38 copies a target's rotation and
// type 43 its position.
#pragma once

#include <cstdint>

struct MDF_Modifier;
struct OBJ_GameObject;

inline constexpr std::uint32_t MDF_TYPE_BILLBOARD = 5;
inline constexpr std::uint32_t MDF_TYPE_CAMERA_PLACE = 7;
inline constexpr std::uint32_t MDF_TYPE_COPY_ROTATION = 38;
inline constexpr std::uint32_t MDF_TYPE_COPY_POSITION = 43;

inline constexpr std::uint8_t MDF_CAMERA_PLACE_OVERLAY = 0;
inline constexpr std::uint8_t MDF_CAMERA_PLACE_HALO = 1;
inline constexpr std::uint8_t MDF_CAMERA_PLACE_LOOK_AT = 2;

struct MDF_CameraPlaceData
{
    std::uint8_t mode;
    std::int32_t targetIndex; // -1: the target is the loaded or channel object
    OBJ_GameObject* target;
    std::int32_t channelKey;
    float distance;
    float storedA;
    float storedB;
};

struct MDF_TargetData
{
    OBJ_GameObject* target;
};

void MDF_Facing_Register();
