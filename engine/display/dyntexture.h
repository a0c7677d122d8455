// Dynamic textures: textures without stored pixels whose generator (none, water, fire, video) computes them
// every frame into a buffer that the renderer is asked to take.
#pragma once

#include <cstdint>

struct DISP_DisplayContext;
struct TEX_DynamicTexture;

struct TEX_Generator
{
    std::uint32_t id;
    // The generator's state for a width x height texture from its block data; may be null.
    void* (*init)(const std::uint8_t* data, std::uint32_t length, std::int32_t width, std::int32_t height);
    void (*destroy)(TEX_DynamicTexture* texture);
    void (*step)(TEX_DynamicTexture* texture);
    // Non-zero when the pixels may have changed.
    std::int32_t (*update)(TEX_DynamicTexture* texture);
};

inline constexpr std::uint32_t TEX_GENERATORS = 4;
inline constexpr std::uint32_t TEX_REQUEST_PIXELS_CHANGED = 12;
inline constexpr std::uint32_t TEX_REQUEST_DEVICE_PIXELS = 34;
inline constexpr std::uint16_t TEX_DYNAMIC_DIRECT = 0x1;
inline constexpr std::uint32_t TEX_SETTINGS_DIRECT_DYNAMIC = 0x200000;

struct TEX_DynamicTexture
{
    std::int16_t textureIndex;
    std::uint16_t generatorFlags;
    std::uint32_t* pixels;
    std::uint16_t width;
    std::uint16_t height;
    const TEX_Generator* generator;
    void* state;
    // The pixels are this list's own buffer (not the device's).
    bool ownsPixels;
};

// The parameter of requests 12 and 37.
struct TEX_PixelsChanged
{
    std::uint32_t* pixels;
    std::int16_t textureIndex;
};

void TEX_InitGenerators();
const TEX_Generator* TEX_GetGenerator(std::uint32_t id);
// The state that the generator of the id makes; ids above 3 take generator 0.
void* TEX_InitGenerator(std::uint32_t id, const std::uint8_t* data, std::uint32_t length, std::int32_t width,
                        std::int32_t height);
void TEX_AddDynamicTexture(std::int16_t textureIndex, std::uint32_t generatorId, std::uint16_t generatorFlags,
                           void* state);
void TEX_PrepareDynamicTextures(DISP_DisplayContext* context);
void TEX_UpdateDynamicTextures(DISP_DisplayContext* context);
void TEX_CloseDynamicTextures(DISP_DisplayContext* context);
TEX_DynamicTexture* TEX_FindDynamicTexture(std::int16_t textureIndex);
std::int32_t TEX_DynamicTextureCount();
