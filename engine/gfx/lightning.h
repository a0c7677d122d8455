// Kind 2, the lightning bolt: a camera-facing ribbon between two points whose interior points are
// displaced around the line by a midpoint scheme refreshed every frame; it can grow from its start,
// retract toward its end, and fades to nothing at both ends.
#pragma once

#include <cstdint>

struct GFX_Effect;
struct GFX_Lightning;
struct OBJ_GameObject;

// The most interior points a bolt keeps (2^12 - 1): 2 x 4095 + 4 vertices fit one draw.
inline constexpr std::int32_t GFX_BOLT_MAX_POINTS = 4095;

void* GFX_CreateLightning(OBJ_GameObject* owner);
// Applies the wanted count as 2^k - 1 (ties up), within 0..4095, keeping the points it can.
void GFX_Lightning_SetPointCount(GFX_Lightning* bolt);
void GFX_Lightning_Jitter(GFX_Lightning* bolt);
int GFX_RenderLightning(GFX_Effect* effect, void* data);
void GFX_FreeLightning(GFX_Effect* effect, void* data);
