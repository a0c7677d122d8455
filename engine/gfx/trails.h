// Kind 12, the ribbon trail: rows of points laid every frame around a moving frame, drifting under
// gravity and drag, joined row to row by ribbons between chosen pairs of points; a ring of rows whose
// oldest fade out.
#pragma once

#include <cstdint>

struct GFX_Effect;
struct GFX_RibbonTrail;
struct OBJ_GameObject;

// Rows x points per row: every point is a vertex of one draw.
inline constexpr std::int32_t GFX_TRAIL_MAX_POINTS = 15000;

void* GFX_CreateRibbonTrail(OBJ_GameObject* owner);
void GFX_RibbonTrail_SetInt(void* data, std::int32_t number, std::uint16_t low, std::int32_t value);
void GFX_RibbonTrail_SetFloat(void* data, std::int32_t number, std::uint16_t low, float value);
void GFX_RibbonTrail_SetVector(void* data, std::int32_t number, std::uint16_t low, const float* value);
// Allocates the arrays once all three counts are set; never again.
void GFX_RibbonTrail_Allocate(GFX_RibbonTrail* trail);
void GFX_RibbonTrail_AddRow(GFX_RibbonTrail* trail);
// Numbers the active rows' vertices; writes the counts of the last layout.
void GFX_RibbonTrail_Layout(GFX_RibbonTrail* trail);
int GFX_RenderRibbonTrail(GFX_Effect* effect, void* data);
void GFX_FreeRibbonTrail(GFX_Effect* effect, void* data);
