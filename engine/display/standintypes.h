// stand-in: the materials are not built yet. Their types make records of their kind whose loaders read
// nothing after the block header; they draw nothing and mark no textures.
// Materials count their resets, so that callers can be checked.
#pragma once

#include "engine/display/gobjtypes.h"

#include <cstdint>

// A level of a material: its value byte, its flags (0x800 disables it; bits 11-15 also carry a 5-bit
// alpha that interface effects write), its second flag word and its packed value word.
struct MAT_Level
{
    std::uint8_t value;
    std::uint32_t flags;
    std::uint32_t secondFlags;
    std::uint32_t packedValue;
    // What the renderer's per-pixel passes read: the texture index, the parameter word (bit 16 an optional
    // level, bits 17 and 18 per-pixel diffuse and specular), the colour word (alpha reference in bits
    // 24-31) and the next level.
    std::int16_t texture;
    std::uint32_t parameter;
    std::uint32_t colourWord;
    MAT_Level* next;
};
inline constexpr std::uint32_t MAT_LEVEL_DISABLED = 0x800;

struct MAT_Material
{
    DISP_GraphicObject header;
    std::int32_t reinitCount;
    // Sort flags: 0x600 layered (then the layer byte orders), class bits 0x40, 0x80, 0x200, 0x400.
    std::uint32_t flags;
    std::uint8_t layer;
    // A list (type 4): its sub-materials.
    std::uint32_t childCount;
    MAT_Material** children;
    // A material (type 5): the texture index of each level.
    std::uint32_t levelCount;
    std::int16_t* levelTextures;
    // levelCount levels when the material has them, else null; their owner frees them.
    MAT_Level* levels;
    // The specular colour (engine colour) and the specular power (a float) of per-pixel lighting.
    std::uint32_t wordA;
    std::uint32_t wordB;
};

// Types 4 and 5.
void MAT_RegisterTypes();

// Null materials are ignored; each goes through the material's type.
void MAT_AddUse(MAT_Material* material);
void MAT_Release(MAT_Material* material);
void MAT_Reinit(MAT_Material* material);
// Marks the texture of each level (and of each sub-material of a list) in the byte map.
// The level that the two indices select (the sub-material of a list, then its level), else null.
void DISP_VisualGetElement(MAT_Material* material, MAT_Level** out, std::uint32_t materialIndex,
                           std::uint32_t levelIndex);
void DISP_MaterialCollectTextures(MAT_Material* material, std::uint8_t* map);
