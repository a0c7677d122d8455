// The bone trail modifier (type 9): for each listed bone the last 8 positions of a short segment carried by
// the bone, drawn once a frame as a strip into the glow mask by the glow pass.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct DISP_Geometry;
struct DISP_GraphicObject;
struct MDF_Modifier;
struct OBJ_GameObject;

inline constexpr std::uint32_t MDF_TYPE_TRAIL = 9;
inline constexpr int MDF_TRAIL_SAMPLES = 8;

// Trail flags.
inline constexpr std::uint32_t MDF_TRAIL_SMOOTH = 0x1;
inline constexpr std::uint32_t MDF_TRAIL_WORLD = 0x2;
inline constexpr std::uint32_t MDF_TRAIL_MATERIAL_REQUESTED = 0x8;
inline constexpr std::uint32_t MDF_TRAIL_CENTRED = 0x10;
inline constexpr std::uint32_t MDF_TRAIL_ACROSS = 0x20;

struct MDF_TrailBone
{
    std::uint32_t boneIndex;
    float segmentLength;
};

struct MDF_TrailSample
{
    MATH_Vector a;
    MATH_Vector b;
};

struct MDF_TrailData
{
    std::uint32_t flags;
    std::uint32_t boneCount;
    std::uint32_t ring;
    std::uint32_t spare;
    std::uint32_t axisMode;
    std::uint32_t materialKey;
    DISP_GraphicObject* material;
    MDF_TrailBone* bones;
    OBJ_GameObject* owner;
    MDF_TrailSample* history; // boneCount blocks of MDF_TRAIL_SAMPLES
    float samplePeriod;
    float sampleClock;
    std::int32_t trailKey;
    std::uint32_t lastDrawnFrame;
    MATH_Vector offset;
    // 1 while this record holds its own reference on the material (a copy, or a shared material); a
    // loaded record's material belongs to the loader.
    std::uint8_t holdsMaterial;
};

void MDF_Trail_Register();
// Builds the strip of every bone and draws it with the trail material; nothing without bones or a
// material. The glow pass calls it once a frame per registered trail.
void MDF_Trail_Draw(MDF_TrailData* data);
// The shared strip geometry as the last draw left it.
const DISP_Geometry* MDF_Trail_Geometry();
// The trail's material becomes the given one, of which it takes a reference; its own is released when it
// held one.
void MDF_Trail_ShareMaterial(MDF_TrailData* data, DISP_GraphicObject* material);
