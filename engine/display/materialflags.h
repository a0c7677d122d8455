// The element flags of a visual's material as geometry drawing asks for them: of one element, or of a
// whole geometry combined over its elements, and whether they make the object transparent.
#pragma once

#include <cstdint>

struct DISP_Geometry;
struct MAT_Material;

// Null -> 17. A material list asked for element -1 with a geometry combines the flags of the geometry's
// elements: the OR of all, except bits 0x240, which come from their AND.
std::uint32_t DISP_MaterialElementFlags(MAT_Material* material, std::int32_t element, const DISP_Geometry* geometry);
// Whether the element (or, for a list asked for -1 with a geometry, any of its elements) has a bit of 0xC0.
int DISP_MaterialIsTransparent(MAT_Material* material, std::int32_t element, std::uint32_t flags,
                               const DISP_Geometry* geometry);
