// stand-in: the display layer's graphic objects, materials and visual resources are not built yet. Each is
// a small counted record {type, use count} from the default engine allocator, freed at its last release,
// so that the code that shares them between objects can be checked by their use counts.
#pragma once

#include <cstdint>

// A graphic-object type number of the display type table.
inline constexpr int DISP_TYPE_GEOMETRY = 1;
inline constexpr int DISP_TYPE_ADDITIONAL = 2;
// The second geometry type whose material may ask for blending.
inline constexpr int DISP_TYPE_GEOMETRY_B = 8;
inline constexpr int DISP_TYPE_PARTICLE_GENERATOR = 11;

struct DISP_GraphicObject
{
    int type;
    int useCount;
    int reinitCount;
    // A particle generator emits while its top bit is set.
    std::uint8_t generatorFlags;
};

struct MAT_Material
{
    int type;
    int useCount;
    int reinitCount;
    // Sort flags: 0x600 layered (then the layer byte orders), class bits 0x40, 0x80, 0x200, 0x400.
    std::uint32_t flags;
    std::uint8_t layer;
};

// A display resource that a visual caches, and the keyed one that the object block names.
struct DISP_Resource
{
    int useCount;
    std::uint32_t key; // 0xFFFFFFFF for an unkeyed resource
};

// The element sets of a visual's shared resource: per set a count and count elements of 24 bytes.
struct DISP_ElementSets
{
    std::uint16_t count;
    struct Set
    {
        std::uint16_t count;
        std::uint8_t* elements;
    }* sets; // a set of 0 elements has none
};
inline constexpr std::uint32_t DISP_ELEMENT_SIZE = 24;

struct OBJ_GameObject;

struct OBJ_Visual
{
    DISP_GraphicObject* graphicObject;
    MAT_Material* material;
    std::uint32_t flags;       // 0x0D2251FF at creation
    std::uint32_t* indexArray; // a count followed by count entries
    DISP_Resource* resource;
    DISP_Resource* sharedResource;
    std::uint32_t wordAfterShared;
    float value;
    void* particleEntries; // only for a particle generator
    std::uint8_t flagByte; // 0x08 set at creation
    std::uint8_t bytes[2];
    std::int8_t order;
    OBJ_GameObject* targets[2];
    DISP_ElementSets* elementSets;
    // The extension read in place from the streamed form: a length and its bytes.
    std::uint32_t extensionSize;
    std::uint8_t* extension;
};

inline constexpr std::uint32_t OBJ_VISUAL_INITIAL_FLAGS = 0x0D2251FF;

DISP_GraphicObject* DISP_CreateGraphicObject(int type);
void DISP_GraphicObject_AddUse(DISP_GraphicObject* object);
void DISP_GraphicObject_Release(DISP_GraphicObject* object);
void DISP_GraphicObject_Reinit(DISP_GraphicObject* object);
MAT_Material* MAT_CreateMaterial(int type);
void MAT_AddUse(MAT_Material* material);
void MAT_Release(MAT_Material* material);
void MAT_Reinit(MAT_Material* material);
DISP_Resource* DISP_CreateResource();
void DISP_Resource_AddUse(DISP_Resource* resource);
void DISP_Resource_Release(DISP_Resource* resource);
// Gives back the visual's resources (and its index array when asked); the record stays.
void DISP_ReleaseVisualResources(OBJ_Visual* visual, bool withIndexArray);
// A particle generator's entry list: empty, then released.
void DISP_InitParticleEntries(OBJ_Visual* visual);
void DISP_FreeParticleEntries(OBJ_Visual* visual);
// Loader callback of graphic objects and materials: the item is a 4-byte type number. The record is large
// enough for either; its use count starts at 0 and each user counts itself in when it is set up.
void* DISP_LoadGraphicObject(std::uint32_t position);
// The resource of the key, created on first use, with its use count raised.
DISP_Resource* DISP_GetSharedResource(std::uint32_t key);
// Nothing after the key in the direct form; a u32 length and its bytes in the streamed form. False when
// the bytes are not there.
bool DISP_ReadVisualExtension(struct LOA_Cursor* cursor, OBJ_Visual* visual, std::uint32_t key);
void DISP_FreeElementSets(DISP_ElementSets* sets);
// Textures that loading asked for; nothing waits.
void TEX_LoadPendingTextures();
// Counts display frames: moved on by DISP_EndFrame.
std::uint32_t DISP_FrameCounter();
void DISP_AdvanceFrameCounter();
