// Graphic objects and their types. Every graphic object starts with a header that names its type record
// and counts its holders; every operation on an object (create, load, copy, release, retain, collect its
// textures, decide whether to draw it, draw it, reset it, query its elements) goes through that record.
// The table holds 14 types indexed by type number; module start-up writes the defaults, then each kind
// registers its slots.
#pragma once

#include "engine/display/gobjblock.h"
#include "engine/loading/readers.h"

#include <cstdint>

struct DISP_GraphicObjectType;
struct OBJ_GameObject;
struct OBJ_Visual;
struct WOR_World;

struct DISP_GraphicObject
{
    DISP_GraphicObjectType* type;
    // Number of holders; a release that brings it to 0 or below frees the object.
    std::int32_t referenceCount;
};

// Type numbers of the table.
inline constexpr std::uint32_t DISP_TYPE_PLAIN = 0;
inline constexpr std::uint32_t DISP_TYPE_GEOMETRY = 1;
inline constexpr std::uint32_t DISP_TYPE_LIGHT = 2;
inline constexpr std::uint32_t DISP_TYPE_MATERIAL_LIST = 4;
inline constexpr std::uint32_t DISP_TYPE_MATERIAL = 5;
inline constexpr std::uint32_t DISP_TYPE_MARKER = 6;
inline constexpr std::uint32_t DISP_TYPE_EMPTY = 7;
inline constexpr std::uint32_t DISP_TYPE_LEVEL_OF_DETAIL = 8;
inline constexpr std::uint32_t DISP_TYPE_TEXT = 10;
inline constexpr std::uint32_t DISP_TYPE_PARTICLE_GENERATOR = 11;
inline constexpr std::uint32_t DISP_TYPE_ELEMENT_SET = 12;
inline constexpr std::uint32_t DISP_TYPE_TWO_TEXTURE = 13;

// One byte per texture-table entry, 1 where a texture is used.
inline constexpr std::int32_t DISP_TEXTURE_MAP_SIZE = 700;

struct DISP_GraphicObjectType
{
    std::uint32_t index;
    // A new object of the type, reference count 0.
    DISP_GraphicObject* (*New)();
    // The object of the block whose header was read into the header record; the cursor moves past what it
    // reads. Null for a block that does not hold what its header announces.
    DISP_GraphicObject* (*Load)(DISP_GraphicObject* header, LOA_Cursor* cursor, WOR_World* world,
                                std::uint32_t version);
    // A new object that copies the object; null when the type cannot copy.
    DISP_GraphicObject* (*Copy)(DISP_GraphicObject* object);
    void (*Release)(DISP_GraphicObject* object);
    // Marks the textures the object uses in a map of DISP_TEXTURE_MAP_SIZE bytes; may be null.
    void (*CollectTextures)(DISP_GraphicObject* object, std::uint8_t* map, DISP_GraphicObject* material);
    // Non-zero when the object is to be drawn now; writes the object that stands for it; may be null.
    std::int32_t (*Prepare)(OBJ_Visual* visual, DISP_GraphicObject** out);
    // Draws the object of the game object's visual; may be null.
    void (*Render)(OBJ_GameObject* object);
    void (*Retain)(DISP_GraphicObject* object);
    void (*Reinit)(DISP_GraphicObject* object);
    std::uint32_t (*ElementFlags)(DISP_GraphicObject* object, std::int32_t element);
};

extern DISP_GraphicObjectType DISP_GraphicObjectTypes[DISP_GRAPHIC_OBJECT_TYPES];

// Writes index n and the default slots into each record.
void DISP_InitTypeTable();
// Registers the types of module start-up's first round, in its order: materials 4 and 5, the light, the
// geometry, the level-of-detail selector, types 6 and 7, the text and the particle generator.
void DISP_RegisterTypes();
DISP_GraphicObject* DISP_NewGraphicObject(std::uint32_t type);
// Sets the header to the type's record (type 0 for numbers of 14 or more) and count 0.
void DISP_InitObjectHeader(DISP_GraphicObject* object, std::uint32_t type);
// Reads the 8-byte block header into the header record and the version; returns 8, or 0 (header of type
// 0) when the data is too short.
std::uint32_t DISP_ReadGraphicObjectHeader(DISP_GraphicObject* header, LOA_Cursor* cursor, std::uint32_t* version);
// The loader callback of graphic-object blocks. A block that ends early or holds counts beyond its bytes
// gives null and one logged line.
void* DISP_LoadGraphicObject(std::uint32_t position);
// The size of the block DISP_LoadGraphicObject read last.
extern std::uint32_t DISP_LoadedBlockSize;

// A zero-filled allocation of the default engine allocator holding a header of the type with count 0.
DISP_GraphicObject* DISP_AllocGraphicObject(std::size_t size, std::uint32_t type);
// Count minus 1; true when it reached 0 or below, and the object is to be freed.
bool DISP_DropReference(DISP_GraphicObject* object);
// Forgets the object's loaded address, so that a later load makes a new object, frees its font record
// and the object.
void DISP_FreeGraphicObject(DISP_GraphicObject* object);
// Logs the line of a block that does not hold what it announces.
void DISP_ReportDamagedBlock(const char* reader);

// The holders of an object reach it through its type; null objects are ignored.
inline void DISP_RetainGraphicObject(DISP_GraphicObject* object)
{
    if (object)
    {
        object->type->Retain(object);
    }
}

inline void DISP_ReleaseGraphicObject(DISP_GraphicObject* object)
{
    if (object)
    {
        object->type->Release(object);
    }
}

inline void DISP_ReinitGraphicObject(DISP_GraphicObject* object)
{
    if (object)
    {
        object->type->Reinit(object);
    }
}

// The type number of an object; 0 for null.
inline std::uint32_t DISP_GraphicObjectTypeIndex(const DISP_GraphicObject* object)
{
    return object ? object->type->index : DISP_TYPE_PLAIN;
}
