// The texture pass: when a world is attached to the display context, or loaded while one is, the pending
// textures that the world uses are collected (with the textures they name), read, brought to their
// target depth and created on the device through the display driver, with the pending palettes.
#pragma once

#include <cstdint>

struct DISP_DisplayContext;
struct TEX_ImageInfo;
struct TEX_Texture;
struct WOR_World;

// 0 for a null context. Detaches another attached world (closing the dynamic textures), attaches this
// one and, when a texture was added since the last pass, runs the pass for it. Returns 1.
std::int32_t TEX_AttachWorld(DISP_DisplayContext* context, WOR_World* world);
// The pass over the world's pending textures; nothing without a context.
void TEX_LoadPendingTextures(DISP_DisplayContext* context, WOR_World* world);
// Maps the colour indices of the base's 4- or 8-bit pixels through the texture's palette into 32-bit
// pixels of the texture. False (nothing made) when the base cannot be read, the palette has no colours or
// the base's pixels do not cover the image.
bool TEX_ExpandPalettized(DISP_DisplayContext* context, TEX_Texture* texture, TEX_ImageInfo* info,
                          TEX_ImageInfo* baseInfo);
// Reads (or allocates) the pixels, brings them to the target size and depth and hands them to the driver.
// The texture stays pending when its pixels cannot be read.
void TEX_CreateTexture(DISP_DisplayContext* context, TEX_Texture* texture, TEX_ImageInfo* info, std::int32_t index);
