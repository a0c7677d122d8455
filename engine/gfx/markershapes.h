// The marker shapes: 30 small static meshes that the display draws in place of objects without geometry
// of their own in its diagnostic modes, with the companion object that lights them. Built on first use,
// freed when the display shuts down.
#pragma once

#include <cstdint>

struct DISP_GraphicObject;
struct DISP_LightList;

inline constexpr std::uint32_t GFX_SHAPE_COUNT = 30;

// Shape index (0-29), building the library first when it is not built; null for 30 and above.
DISP_GraphicObject* GFX_GetShape(std::uint32_t index);
// Builds the 30 shapes and the companion object once.
void GFX_BuildShapes();
// Releases the shapes and removes the companion object; the next get builds everything again.
void GFX_FreeShapes();
// The two-entry list holding the companion object; null while the library is not built.
const DISP_LightList* GFX_ShapeLights();
