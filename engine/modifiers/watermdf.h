// The water surface modifier (type 21): a lattice of level geometry turned into patches, each a damped
// wave on its own grid of heights, disturbed by rain and by objects, exchanging edges with its
// neighbours, and drawn by the renderer's water pass as strips whose heights follow the simulation.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/display/geometry.h"

#include <cstdint>

struct OBJ_GameObject;
struct MDF_Modifier;

inline constexpr std::uint32_t MDF_TYPE_WATER = 21;

// A patch's grid holds at most this many points: the scratch field and the shared vector buffer serve
// every patch.
inline constexpr int MDF_WATER_MAX_POINTS = 4096;
inline constexpr int MDF_WATER_MIN_SIDE = 4;
inline constexpr int MDF_WATER_MAX_IMPACTS = 20;

// Patch flags.
inline constexpr std::uint32_t MDF_WP_OUTSIDE = 0x1;
inline constexpr std::uint32_t MDF_WP_ASLEEP = 0x2;

struct MDF_WaterImpact
{
    float x, y, strength;
};

struct MDF_WaterPatch
{
    float x0, x1, y0, y1;
    float z00, z01, z10, z11;
    float wx0, wx1, wy0, wy1;
    std::int8_t rainSign;
    MDF_WaterImpact impacts[MDF_WATER_MAX_IMPACTS];
    std::uint8_t impactCount;
    float activity;
    float rainClock;
    std::uint8_t W, H;
    float* velocities; // W x H, point (r, c) at r x W + c
    float* heights;
    std::uint32_t flags;
    // Graphic type 1 over the (W-2) x (H-2) interior points; its vectors are the shared buffer.
    DISP_Geometry mesh;
    DISP_Element element;
    DISP_StripRecord strips;
};

struct MDF_WaterData
{
    std::int32_t initialised;
    OBJ_GameObject* object;
    MDF_Modifier* modifier;
    MDF_WaterData* next;
    float velocityDamping;
    float waveSpeed;
    float impactScale;
    float impactClampScale;
    float rainAmplitude;
    std::int32_t rainDrops;
    float nearDistance;
    float farDamping;
    std::int32_t noRainWhenFar;
    float farDistance;
    MDF_WaterPatch** patches; // rows x columns, row-major; a slot may be null
    std::int32_t columns;
    std::int32_t rows;
    std::int32_t resolution;
    MATH_Matrix waterMatrix;
    std::int32_t simulatedThisFrame;
    std::int32_t drawnThisFrame;
    std::uint32_t storedWord;
};

void MDF_Water_Register();

// The head of the global list of surfaces (new ones at the head).
MDF_WaterData* MDF_Water_List();
MDF_WaterData* MDF_Water_FindByObject(const OBJ_GameObject* object);
// Clears every surface's simulated and drawn flags and empties the renderer's water list.
void MDF_Water_BeginFrame();
// Impacts of count world points with their strengths (changed in place); with snap each point takes the
// surface height and the water object's world corners are written (either may be null).
void MDF_Water_Disturb(const void* ignored, MATH_Vector* points, float* strengths, int count, int snap,
                       MATH_Vector* outMin, MATH_Vector* outMax);
void MDF_Water_Draw(OBJ_GameObject* object);
void MDF_Water_Release(MDF_WaterData* water);

// The steps of the simulation, run by the apply once per frame.
void MDF_Water_Update(MDF_WaterData* water);
void MDF_Water_StepPatch(MDF_WaterData* water, MDF_WaterPatch* patch, float dt);
// The frame time the update last used, in seconds.
float MDF_Water_FrameTime();

inline float& MDF_WaterAt(float* field, const MDF_WaterPatch* patch, int r, int c)
{
    return field[r * patch->W + c];
}
