// Kinds 4 and 5: a camera-facing square over the scene at a world point (kind 5 as nine layers), faded
// out while a screen-sample visibility test finds it hidden.
#pragma once

struct GFX_Effect;
struct GFX_Glow;
struct OBJ_GameObject;

// Glow flag bits.
inline constexpr unsigned GFX_GLOW_SIZE_FADES = 0x1;
inline constexpr unsigned GFX_GLOW_COLOUR_FADES = 0x2;
inline constexpr unsigned GFX_GLOW_SHRINKS = 0x4;
inline constexpr unsigned GFX_GLOW_TESTED = 0x8;
inline constexpr unsigned GFX_GLOW_NO_JUMP_CHECK = 0x10;
// A deletion only starts the fade-out, after which the glow removes itself (GFX_GLOW_REMOVE_AT_ZERO).
inline constexpr unsigned GFX_GLOW_FADE_ON_DELETE = 0x20;
inline constexpr unsigned GFX_GLOW_PATTERN = 0x300;
inline constexpr unsigned GFX_GLOW_FADING = 0x1000000;
inline constexpr unsigned GFX_GLOW_LAYERED = 0x2000000;
inline constexpr unsigned GFX_GLOW_REMOVE_AT_ZERO = 0x4000000;
inline constexpr unsigned GFX_GLOW_HIDDEN_AT_END = 0x8000000;

void* GFX_CreateGlow(bool layered);
void* GFX_CreateGlowSprite(OBJ_GameObject* owner);
void* GFX_CreateLayeredGlow(OBJ_GameObject* owner);
// Never finishes by itself; a glow marked for removal removes itself once faded out and returns 0 at
// once, its data gone.
int GFX_RenderGlow(GFX_Effect* effect, void* data);
// 1 when hidden; stores the visible fraction.
int GFX_Glow_Test(GFX_Effect* effect, GFX_Glow* glow);
void GFX_Glow_EndFrame(GFX_Effect* effect, void* data);
