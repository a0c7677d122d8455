// The ribbon trail modifier (type 46): a ring of the recent world positions of a point of its object and a
// camera-facing strip through them with a pointed tip and tail, its colour and half-width keyed from the
// newest point to the oldest. Ribbons are built while their objects are drawn and drawn together after
// the world's objects.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/display/geometry.h"

#include <cstdint>

struct DISP_GraphicObject;
struct MDF_Modifier;

inline constexpr std::uint32_t MDF_TYPE_RIBBON = 46;
inline constexpr std::int32_t MDF_RIBBON_MAX_CAPACITY = 32;
inline constexpr std::int32_t MDF_RIBBON_LIST_SIZE = 128;

struct MDF_RibbonKey
{
    float tip;
    float halfWidth;
    std::uint32_t colour;
};

struct MDF_RibbonData
{
    std::int32_t key;
    MATH_Vector offset;
    std::int32_t capacity;
    std::int32_t head;
    std::int32_t count;
    MDF_RibbonKey start;
    std::int32_t middleIndex;
    MDF_RibbonKey middle;
    MDF_RibbonKey end;
    MATH_Vector* points;
    MATH_Vector* vertices;
    std::uint32_t* colours;
    float uv[6][2];
    DISP_Element element;
    DISP_Face* triangles;
    DISP_Geometry display;
    std::uint32_t materialKey;
    DISP_GraphicObject* material;
    std::uint8_t needsArrays;
    // 1 when this record took its own reference on the material (a copy); a loaded record's material
    // belongs to the loader.
    std::uint8_t holdsMaterial;
};

void MDF_Ribbon_Register();
// The key at point index a: the start key at 0, towards the middle key up to its index, then towards the
// end key up to the capacity.
MDF_RibbonKey MDF_Ribbon_KeyAt(const MDF_RibbonData* data, std::int32_t a);
// Draws and forgets the ribbons registered this frame.
void MDF_Ribbon_DrawAll();
// Ribbons registered this frame.
std::int32_t MDF_Ribbon_Registered();
