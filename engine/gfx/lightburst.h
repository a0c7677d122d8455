// Kind 18: thin rays fanning out from a point, each side weighted by screen samples around the point so
// that rays on a hidden side fade.
#pragma once

#include <cstdint>

struct GFX_Effect;
struct GFX_LightBurst;
struct OBJ_GameObject;

inline constexpr std::int32_t GFX_BURST_AT_POSITION = 0x4;
inline constexpr std::int32_t GFX_BURST_TESTED = 0x8;
inline constexpr std::int32_t GFX_BURST_BEHIND = 0x1000000;
inline constexpr std::int32_t GFX_BURST_MAX_RAYS = 128;

void* GFX_CreateLightBurst(OBJ_GameObject* owner);
// 18100 rebuilds the rays; every other number is a plain field.
void GFX_LightBurst_SetInt(void* data, std::int32_t number, std::uint16_t low, std::int32_t value);
// Even and at most 128 rays from the ray count; none for a count of 0 or less.
void GFX_LightBurst_BuildRays(GFX_LightBurst* burst);
// The centre and the eight ring samples into the sample mask.
void GFX_LightBurst_Test(GFX_LightBurst* burst);
int GFX_RenderLightBurst(GFX_Effect* effect, void* data);
