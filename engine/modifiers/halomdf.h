// The halo sprite modifier (type 32): one point sprite at a fixed place of its object, its brightness
// drawn at random between a minimum and a maximum every time. With the renderer's halo pass on, the halo
// only registers while its object is displayed and the pass draws it by its visible fraction; otherwise
// it draws itself right after its object, moved a little toward the camera.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/display/geometry.h"

#include <cstdint>

struct DISP_GraphicObject;
struct OBJ_GameObject;

inline constexpr std::uint32_t MDF_TYPE_HALO = 32;

// The sprite: a one-point geometry with its sprite list; the list's scale word holds the point size.
struct MDF_HaloSprite
{
    DISP_Geometry geometry;
    MATH_Vector* points; // one point, allocated at the first draw
    DISP_SpriteList list;
    std::uint16_t pair[2];
};

struct MDF_HaloData
{
    std::int32_t registered;
    float haloSize;    // the halo pass draws at half this size
    float size;        // the direct draw draws at half this size
    MATH_Vector point; // in the object's space
    float minimum;     // intensities on the scale 0..255
    float maximum;
    float cameraOffset; // toward the camera: the direct draw's move, the halo pass's view-space offset
    DISP_GraphicObject* material;
    std::uint32_t materialKey;
    MDF_HaloSprite sprite;
    // The object the sprite is placed on.
    OBJ_GameObject* owner;
};

void MDF_Halo_Register();
// Draws the sprite at the point size the caller set, its random intensity times the factor.
void MDF_Halo_DrawScaled(MDF_HaloData* halo, float factor);
// The point size the sprite is drawn at.
float MDF_Halo_PointSize(const MDF_HaloData* halo);
void MDF_Halo_SetPointSize(MDF_HaloData* halo, float size);
