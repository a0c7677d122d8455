// Materials: how the elements of a geometry are coloured and textured. A material (type 5) holds a
// linked list of levels, each one texture with its colour source, blend mode, coordinate mode and 2D
// transform; a material list (type 4) holds up to 512 sub-materials chosen per element by the element's
// material number. Both are reference-counted graphic objects loaded from graphic-object blocks.
#pragma once

#include "engine/display/gobjtypes.h"

#include <cstdint>

struct MAT_Level
{
    std::int16_t texture; // texture-table index, -1 none
    // Coordinate parameters: bits 4-5 axes, 6-7 space, 8-10 bone, 8-15 alpha for flag 0x400; bit 16 an
    // optional level (drawn only as the per-pixel partner of the level before it).
    std::uint32_t parameter;
    std::uint32_t flags;
    std::uint32_t uWord;
    std::uint32_t vWord;
    // Rotation speed in bits 0-14, continuous rotation bit 15, frame stamp 16-19, alpha reference 24-31.
    std::uint32_t colourWord;
    float uScroll;
    float vScroll;
    float angle;
    MAT_Level* next;
};

// Level flags.
inline constexpr std::uint32_t MAT_LEVEL_ELEMENT_0x100 = 0x08;
inline constexpr std::uint32_t MAT_LEVEL_FIRST_TRANSPARENT = 0x40;
inline constexpr std::uint32_t MAT_LEVEL_SECOND_PASS = 0x100;
inline constexpr std::uint32_t MAT_LEVEL_DECAL = 0x200;
inline constexpr std::uint32_t MAT_LEVEL_PARAMETER_ALPHA = 0x400;
inline constexpr std::uint32_t MAT_LEVEL_DISABLED = 0x800;
inline constexpr std::uint32_t MAT_LEVEL_TWO_TEXTURE = 0x1000;
inline constexpr std::uint32_t MAT_LEVEL_SCROLL_U = 0x40000000;
inline constexpr std::uint32_t MAT_LEVEL_SCROLL_V = 0x80000000;
inline constexpr std::uint32_t MAT_PARAMETER_OPTIONAL = 0x10000;

inline std::uint32_t MAT_ColourSource(std::uint32_t flags)
{
    return flags >> 13 & 7;
}
inline std::uint32_t MAT_BlendMode(std::uint32_t flags)
{
    return flags >> 16 & 0xF;
}
inline std::uint32_t MAT_CoordinateMode(std::uint32_t flags)
{
    return flags >> 20 & 0xF;
}

// The level's value byte: the top byte of its colour word (the alpha-test reference).
inline std::uint8_t MAT_LevelValue(const MAT_Level* level)
{
    return static_cast<std::uint8_t>(level->colourWord >> 24);
}
inline void MAT_SetLevelValue(MAT_Level* level, std::uint8_t value)
{
    level->colourWord = (level->colourWord & 0x00FFFFFFu) | static_cast<std::uint32_t>(value) << 24;
}

// False when the U or V word is 0 or both are exactly 1.0: the level is drawn without a transform.
bool MAT_LevelHasTransform(const MAT_Level* level);

struct MAT_Material
{
    DISP_GraphicObject header;
    std::uint32_t colour; // 0xAABBGGRR; its low 24 bits are colour source 2's constant colour
    std::uint32_t wordA;
    std::uint32_t wordB;
    std::uint32_t materialFlags;
    MAT_Level* levels;
    std::uint32_t elementFlags; // MAT_ComputeFlags
};

// Material flags.
inline constexpr std::uint32_t MAT_FLAG_DECAL = 0x40;
inline constexpr std::uint32_t MAT_FLAG_PRIVATE = 0x100;

inline constexpr std::int32_t MAT_LIST_MAX_COUNT = 512;

struct MAT_MaterialList
{
    DISP_GraphicObject header;
    std::int32_t count; // 0 to 512
    DISP_GraphicObject** subMaterials;
    std::uint32_t flags;
};

// The material of elements without one, and the flat-coloured second built-in material.
extern MAT_Material MAT_DefaultMaterial;
extern MAT_Material MAT_FlatMaterial;
// Gives both their header, colours and element flags; the type table must be written first.
void MAT_InitBuiltIns();

// Registers types 4 and 5.
void MAT_RegisterTypes();

DISP_GraphicObject* MAT_New();
DISP_GraphicObject* MAT_Load(DISP_GraphicObject* header, LOA_Cursor* cursor, WOR_World* world, std::uint32_t version);
void MAT_ComputeFlags(MAT_Material* material);
// A new material with the source's fields and a copy of each level (each taking a texture reference).
MAT_Material* MAT_Copy(const MAT_Material* material);
void MAT_Release(DISP_GraphicObject* object);

DISP_GraphicObject* MAT_ListNew();
MAT_MaterialList* MAT_ListNewEmpty();
DISP_GraphicObject* MAT_ListLoad(DISP_GraphicObject* header, LOA_Cursor* cursor, WOR_World* world,
                                 std::uint32_t version);
// n above 512 becomes 0; n null slots. Only for a list.
void MAT_ListSetCount(MAT_MaterialList* list, std::int32_t n);
void MAT_ListRelease(DISP_GraphicObject* object);
void MAT_ListRetain(DISP_GraphicObject* object);
// Null for null; a non-list object itself; for a list slot n when it holds a material (type 5).
DISP_GraphicObject* MAT_GetSubMaterial(DISP_GraphicObject* object, std::int32_t n);

inline MAT_Material* MAT_AsMaterial(DISP_GraphicObject* object)
{
    return DISP_GraphicObjectTypeIndex(object) == DISP_TYPE_MATERIAL ? reinterpret_cast<MAT_Material*>(object)
                                                                     : nullptr;
}
inline MAT_MaterialList* MAT_AsList(DISP_GraphicObject* object)
{
    return DISP_GraphicObjectTypeIndex(object) == DISP_TYPE_MATERIAL_LIST ? reinterpret_cast<MAT_MaterialList*>(object)
                                                                          : nullptr;
}

// The material queries of the object renderer and the rest of the engine. Sub-material selection takes
// min(n, count - 1); an empty list selects nothing.
struct DISP_Geometry;
// Null material: 17. A list with a geometry and element -1: the OR of its elements' flags, except bits
// 0x240, taken from their AND. Otherwise the material's ElementFlags(element).
std::uint32_t DISP_MaterialElementFlags(DISP_GraphicObject* material, std::int32_t element,
                                        const DISP_Geometry* geometry);
std::int32_t DISP_MaterialIsTransparent(DISP_GraphicObject* material, std::int32_t element,
                                        const DISP_Geometry* geometry);
void DISP_MaterialCollectTextures(DISP_GraphicObject* material, std::uint8_t* map);
std::int32_t DISP_MaterialHasPrivateLevels(DISP_GraphicObject* material);
// A private copy (flag 0x100) with count 0; a list duplicates its sub-materials.
DISP_GraphicObject* DISP_MaterialDuplicate(DISP_GraphicObject* material);
// The address of the colour, word A and word B of the selected material; null when none.
void DISP_MaterialGetColour(DISP_GraphicObject* material, std::uint32_t** out, std::int32_t n);
// Level k of the selected material; null past its end.
void DISP_VisualGetElement(DISP_GraphicObject* material, MAT_Level** out, std::int32_t n, std::int32_t k);
