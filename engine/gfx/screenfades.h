// Kinds 25 (full-screen fade), 11 (full-screen colour blend), 14 (window mask) and 15 (iris): timed
// covers of the view that end by themselves.
#pragma once

#include <cstdint>

struct GFX_Effect;
struct OBJ_GameObject;

void* GFX_CreateScreenFade(OBJ_GameObject* owner);
void* GFX_CreateScreenBlend(OBJ_GameObject* owner);
void* GFX_CreateWindowMask(OBJ_GameObject* owner);
void* GFX_CreateIris(OBJ_GameObject* owner);
// 1 to go on, 0 when finished.
int GFX_RenderScreenFade(GFX_Effect* effect, void* data);
int GFX_RenderScreenBlend(GFX_Effect* effect, void* data);
int GFX_RenderWindowMask(GFX_Effect* effect, void* data);
int GFX_RenderIris(GFX_Effect* effect, void* data);

// Mask flags of kind 14.
inline constexpr std::int32_t GFX_MASK_CENTRED = 0x1;
inline constexpr std::int32_t GFX_MASK_FRACTIONS = 0x2;
inline constexpr std::int32_t GFX_MASK_CORNER_MARKS = 0x10;
inline constexpr std::int32_t GFX_MASK_OPENING = 0x100;
inline constexpr std::int32_t GFX_MASK_CLOSING = 0x200;
