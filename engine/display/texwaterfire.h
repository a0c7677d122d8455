// The water and fire generators of dynamic textures.
#pragma once

#include <cstdint>

struct TEX_DynamicTexture;

struct TEX_WaterState
{
    std::int16_t* first;
    std::int16_t* second;
    std::int32_t width;
    std::int32_t height;
    std::uint32_t colours[256]; // by slope + 128
};

struct TEX_FireState
{
    std::uint8_t* first;
    std::uint8_t* second;
    std::int32_t width;
    std::int32_t height;
    std::uint32_t colours[256];
    std::uint32_t mode; // 0 spreads upwards through both buffers, 1 in place; others do nothing
};

// Null for a texture of 8 pixels or less on a side: the drops need room.
void* TEX_WaterInit(const std::uint8_t* data, std::uint32_t length, std::int32_t width, std::int32_t height);
// The water colours by slope + 128: the water textures and the ripple field's palette.
const std::uint32_t* TEX_WaterColours();
void TEX_WaterDrops(TEX_DynamicTexture* texture);
std::int32_t TEX_WaterUpdate(TEX_DynamicTexture* texture);
void* TEX_FireInit(const std::uint8_t* data, std::uint32_t length, std::int32_t width, std::int32_t height);
std::int32_t TEX_FireUpdate(TEX_DynamicTexture* texture);
// Frees a water or fire state (both hold two buffers first).
void TEX_FreeTwoBuffers(TEX_DynamicTexture* texture);
// Test control: the drop step's shared counter and wandering drops start again.
void TEX_ResetWaterDrops();
