// The PC driver's slot implementations: the device and frame slots (attach, detach, clear, flip, camera,
// render target) and the drawing and texture slots.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

struct DISP_DisplayContext;
struct DISP_Camera;
struct DISP_Element;
struct DISP_SpriteList;
struct MATH_Vector;
struct TEX_Texture;
struct TEX_ImageInfo;
struct TEX_Palette;

// Creates the device and the renderer's managers; a negative status (no device) also sets the
// application error code 1002, so that start-up stops at its window step.
std::int32_t PCAttachWindow(HWND window, DISP_DisplayContext* context);
std::int32_t PCDetachWindow(DISP_DisplayContext* context);
void PCClear(std::uint32_t flags, std::uint32_t colour);
void PCDrawRect(float x, float y, float width, float height, std::uint32_t colour, std::int32_t blend);
void PCDrawQuad(float x0, float y0, float x1, float y1, float uLeft, float vBottom, float uRight, float vTop,
                std::uint32_t colour0, std::uint32_t colour1, std::uint32_t colour2, std::uint32_t colour3, float angle,
                std::int32_t blend, std::int32_t texture);
void PCFlip();
void PCSetCamera(DISP_Camera* camera);
std::int32_t PCDrawElement(DISP_Element* element, const MATH_Vector* vertices, const float* coordinates,
                           std::int32_t vertexCount);
void PCSetRenderMode(std::int32_t texture, std::uint32_t flags, std::uint32_t colour);
void PCDrawSprites(DISP_SpriteList* sprites, const MATH_Vector* points);
// The sprites as points whose size the vertex shader passes on.
void PCDrawPointSprites(DISP_SpriteList* sprites, const MATH_Vector* points);
// The strips of a height-field grid: each strip joins two rows of consecutive vertices of the current
// geometry; a strip whose rows run past its vertices is left out. Returns 0.
std::int32_t PCDrawRibbonStrips(const DISP_Element* element, const MATH_Vector* points);
std::int32_t PCLoadTexture(DISP_DisplayContext* context, TEX_Texture* texture, TEX_ImageInfo* image,
                           std::int32_t index);
std::int32_t PCLoadPalette(DISP_DisplayContext* context, TEX_Palette* palette, std::int32_t index);
void PCSetTexturePalette(DISP_DisplayContext* context, std::int32_t texture, std::uint32_t unused, std::int32_t palette,
                         std::int32_t sourceTexture);
void PCUnloadTexture(DISP_DisplayContext* context, std::int32_t index);
void PCUnloadPalette(DISP_DisplayContext* context, std::int32_t index);
void PCSetRenderTarget(std::int32_t index, std::int32_t clear);
std::int32_t PCDrawLineStrip(const MATH_Vector* ring, std::int32_t ringSize, std::uint32_t colour, std::int32_t first,
                             std::int32_t count);
