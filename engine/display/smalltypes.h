// The small graphic-object types: the marker (6), the empty type (7), the level-of-detail selector (8),
// the element set (12) and the two-texture parameter object (13).
#pragma once

#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"

#include <cstdint>

struct DISP_Marker
{
    DISP_GraphicObject header;
    std::uint32_t words[4];
};

struct DISP_DetailSelector
{
    DISP_GraphicObject header;
    std::uint8_t count; // at most 6
    std::uint8_t detail;
    std::uint8_t thresholds[DISP_DETAIL_MAX_CHILDREN];
    DISP_GraphicObject* children[DISP_DETAIL_MAX_CHILDREN];
};

// Other faces for a shared geometry, drawn in place of the geometry's own elements.
struct DISP_ElementSet
{
    DISP_GraphicObject header;
    std::uint32_t word;
    DISP_Geometry* geometry;
    DISP_Element* elements;
    std::uint32_t elementCount;
    // The faces were checked against the geometry (it is resolved after the set is loaded).
    std::uint8_t facesChecked;
};

inline constexpr int DISP_TWO_TEXTURE_WORDS = 21;
inline constexpr int DISP_TWO_TEXTURE_FIXED_WORDS = 10;

struct DISP_TwoTexture
{
    DISP_GraphicObject header;
    std::uint32_t words[DISP_TWO_TEXTURE_WORDS];
    std::uint32_t fixed[DISP_TWO_TEXTURE_FIXED_WORDS];
    std::uint16_t textures[2]; // 0xFFFF: none
};

// Types 8, 6 and 7 (module start-up registers them after the geometry).
void DISP_RegisterSelectorTypes();
// Types 12 and 13 (registered last).
void DISP_RegisterElementSetTypes();
