// The display driver: the 26 slots through which the display layer reaches the renderer. They occupy the
// start of every display context; the renderer writes them once, right after the context is created.
// Engine colours are 0xAABBGGRR (red in the low byte); the renderer swaps red and blue for the device.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

struct DISP_DisplayContext;
struct DISP_Camera;
struct DISP_Element;
struct DISP_SpriteList;
struct MATH_Matrix;
struct MATH_Vector;
struct TEX_Texture;
struct TEX_ImageInfo;
struct TEX_Palette;

// v_Clear flags.
inline constexpr std::uint32_t DISP_CLEAR_COLOUR = 0x1;
inline constexpr std::uint32_t DISP_CLEAR_DEPTH_STENCIL = 0x2;

// l_Request ids that the display layer sends.
inline constexpr std::uint32_t DISP_REQUEST_FOG = 1;
inline constexpr std::uint32_t DISP_REQUEST_PALETTE_REFRESH = 22;
// The scene's view depth under a screen pixel: answered 1 with the depth written into the record, or 0
// when the device cannot read its depth surface.
inline constexpr std::uint32_t DISP_REQUEST_SCENE_DEPTH = 27;
// A new image of a texture (a ripple field's), handed over as a TEX_PixelsChanged.
inline constexpr std::uint32_t DISP_REQUEST_TEXTURE_IMAGE = 37;

struct DISP_DepthQuery
{
    float x; // screen pixels
    float y;
    float depth; // view depth, written by the driver
};

struct DISP_DriverInterface
{
    void* (*p_CreateDriverData)(DISP_DisplayContext* context);
    void (*v_DestroyDriverData)(void* driverData);
    // Negative: no device.
    std::int32_t (*l_AttachWindow)(HWND window, DISP_DisplayContext* context);
    std::int32_t (*l_DetachWindow)(DISP_DisplayContext* context);
    // Non-null asks the display layer to attach the pending world again.
    void* (*p_ReattachWindow)(HWND window, DISP_DisplayContext* context);
    void (*v_Clear)(std::uint32_t flags, std::uint32_t colour);
    void (*v_DrawRect)(float x, float y, float width, float height, std::uint32_t colour, std::int32_t blend);
    void (*v_DrawQuad)(float x0, float y0, float x1, float y1, float uLeft, float vBottom, float uRight, float vTop,
                       std::uint32_t colour0, std::uint32_t colour1, std::uint32_t colour2, std::uint32_t colour3,
                       float angle, std::int32_t blend, std::int32_t texture);
    void (*v_Flip)();
    void (*v_SetObjectMatrix)(const MATH_Matrix* matrix);
    void (*v_SetCamera)(DISP_Camera* camera);
    std::int32_t (*v_DrawElement)(DISP_Element* element, const MATH_Vector* vertices, const float* coordinates,
                                  std::int32_t vertexCount);
    // The result is pointer-sized: one request's caller takes it as an address.
    std::intptr_t (*l_Request)(std::uint32_t id, std::intptr_t parameter);
    void (*v_SetRenderMode)(std::int32_t texture, std::uint32_t flags, std::uint32_t colour);
    void (*v_DrawSprites)(DISP_SpriteList* sprites, const MATH_Vector* points);
    std::int32_t (*l_InitTextureTables)(DISP_DisplayContext* context, std::int32_t textures, std::int32_t palettes);
    std::int32_t (*l_LoadTexture)(DISP_DisplayContext* context, TEX_Texture* texture, TEX_ImageInfo* image,
                                  std::int32_t index);
    // Non-zero: the texture was handled and is not loaded.
    std::int32_t (*l_PreloadTexture)(DISP_DisplayContext* context, TEX_Texture* texture, TEX_ImageInfo* image,
                                     std::int32_t index);
    std::int32_t (*l_LoadPalette)(DISP_DisplayContext* context, TEX_Palette* palette, std::int32_t index);
    void (*v_SetTexturePalette)(DISP_DisplayContext* context, std::int32_t texture, std::uint32_t unused,
                                std::int32_t palette, std::int32_t sourceTexture);
    void (*v_Reserved)();
    void (*v_UnloadTexture)(DISP_DisplayContext* context, std::int32_t index);
    void (*v_UnloadPalette)(DISP_DisplayContext* context, std::int32_t index);
    // Index -1 goes back to the main target.
    void (*v_SetRenderTarget)(std::int32_t index, std::int32_t clear);
    void (*v_SetObjectMatrix2)(const MATH_Matrix* matrix);
    std::int32_t (*v_DrawLineStrip)(const MATH_Vector* ring, std::int32_t ringSize, std::uint32_t colour,
                                    std::int32_t first, std::int32_t count);
};
static_assert(sizeof(DISP_DriverInterface) == 26 * sizeof(void*));
