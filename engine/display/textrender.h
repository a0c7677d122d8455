// Drawing text objects: the letters and boxes of the shown strings become textured quads of the shared
// effect geometry, one element per font, drawn once through the geometry type for the text host object.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct DISP_Geometry;
struct DISP_TextString;
struct DISP_TextVisual;
struct OBJ_GameObject;
struct TEX_Glyph;

// What the drawing of one text carries from string to string.
struct DISP_TextDrawState
{
    std::uint32_t savedStateFlags;
    std::uint32_t savedRenderFlags;
    // Offsets of the box (fractions of the view) and of the letters (pixels).
    float boxOffsetX, boxOffsetY;
    std::int32_t offsetX, offsetY;
    DISP_Geometry* geometry;
};

// The most quads one text draw emits: the work area's 15000 vertices.
inline constexpr std::int32_t DISP_TEXT_MAX_QUADS = 3750;

void DISP_Text_BeginDraw(DISP_TextDrawState* state);
void DISP_Text_AlignString(DISP_TextDrawState* state, DISP_TextVisual* visual, std::int32_t n, DISP_TextString* string);
void DISP_Text_AlignLine(DISP_TextDrawState* state, DISP_TextVisual* visual, std::int32_t n, std::int32_t letter);
// Screen points (fractions of the view, or pixels) at a depth made camera space.
void DISP_Text_ScreenToCamera(MATH_Vector* out, float x, float y, float depth);
void DISP_Text_ScreenToCameraPixels(MATH_Vector* out, float x, float y, float depth);
void DISP_Text_EmitQuad(DISP_TextDrawState* state, std::int32_t quad, float x0, float y0, float x1, float y1,
                        float depth, std::uint32_t colour, const TEX_Glyph* glyph, std::int32_t element);
void DISP_Text_EmitQuadPixels(DISP_TextDrawState* state, std::int32_t quad, float x0, float y0, float x1, float y1,
                              float depth, std::uint32_t colour, const TEX_Glyph* glyph, std::int32_t element);

// The text type's Render.
void DISP_Text_Render(OBJ_GameObject* object);
// Ends a view for the text layer. Texts keep only their per-frame stamp, which must survive the frame's
// other views, and the drawing restores what it changed, so nothing is left to reset.
void DISP_FlushTextLayer();
