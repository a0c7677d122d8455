// stand-in: the water modifiers are not built yet. A water surface's record holds what the renderer's water
// pass reads of it (the drawn-this-frame byte, the water matrix it projects with, the texture and colour of
// its first material level); preparing does nothing and drawing goes through the drawer the record was
// given (nothing without one). Records are found by their object.
#pragma once

#include <cstdint>

struct OBJ_GameObject;
struct MDF_WaterData;

using MDF_WaterDrawer = void (*)(OBJ_GameObject* object, MDF_WaterData* water);

struct MDF_WaterData
{
    std::uint8_t drawnThisFrame;
    float matrix[16];
    std::int32_t texture;       // of the surface's first material level, -1 for none
    std::uint32_t colour;       // the material colour, red in the low byte
    MDF_WaterDrawer drawer;
};

// Null detaches.
void MDF_SetWaterData(const OBJ_GameObject* object, MDF_WaterData* water);
MDF_WaterData* MDF_GetWaterData(const OBJ_GameObject* object);
void MDF_WaterPrepare(OBJ_GameObject* object);
void MDF_WaterDraw(OBJ_GameObject* object);
