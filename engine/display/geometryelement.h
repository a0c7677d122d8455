// stand-in: the display layer's geometry records are not built yet: the element and strip records the
// renderer draws, in their designed field order, and the normals of the geometry being drawn (none yet).
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/display/geometry.h"

#include <cstdint>

class PCIndexList;
struct DISP_DisplayContext;

struct DISP_Strip
{
    std::uint32_t count;   // corners
    std::uint16_t* pairs;  // per corner: vertex index, texture-coordinate index
};

struct DISP_StripRecord
{
    std::uint32_t flags; // bit 0: the strips are present
    std::uint32_t count;
    DISP_Strip* strips;
    std::uint16_t* shared;
    std::uint32_t unused[3];
};

struct DISP_Element
{
    std::uint32_t faceCount;
    std::uint32_t material;
    DISP_Face* faces;
    DISP_StripRecord* strips;
    PCIndexList* indexList;
};

// The normals of the current graphic object's geometry, null when it has none.
const MATH_Vector* DISP_CurrentNormals(const DISP_DisplayContext* context);
