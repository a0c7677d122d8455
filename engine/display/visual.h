// stand-in: the display layer's visual resources are not built yet. Each is a small counted record from the
// default engine allocator, freed at its last release, so that the code that shares them between objects
// can be checked by their use counts.
#pragma once

#include "engine/display/gobjtypes.h"

#include <cstdint>

struct DISP_TextureUser;

// A display resource that a visual caches.
struct DISP_Resource
{
    int useCount;
};

// The element sets of a visual's shared resource: per set a count and count elements of 24 bytes.
struct DISP_ElementSets
{
    std::uint16_t count;
    struct Set
    {
        std::uint16_t count;
        std::uint8_t* elements;
    } * sets; // a set of 0 elements has none
};
inline constexpr std::uint32_t DISP_ELEMENT_SIZE = 24;

struct OBJ_GameObject;

struct OBJ_Visual
{
    DISP_GraphicObject* graphicObject;
    DISP_GraphicObject* material; // a material or a material list
    std::uint32_t flags;          // 0x0D2251FF at creation
    std::uint32_t* indexArray;    // a count followed by count entries
    DISP_Resource* resource;
    // The keyed texture that the object block names; such objects are drawn again by the later-draw list.
    DISP_TextureUser* textureUser;
    // Per geometry element, the coordinates (three pairs a face) that the later-draw list draws it with,
    // or null; the array is null when the visual has none.
    float** elementCoordinates;
    std::uint32_t wordAfterShared;
    float value;
    void* particleEntries; // DISP_PartGenInstance, only for a particle generator
    // 0x08 set at creation (the geometry can be ray-cast); 0x1 a water surface; 0x2 or 0x4 never
    // deferred.
    std::uint8_t flagByte;
    std::uint8_t bytes[2];
    std::int8_t order;
    OBJ_GameObject* targets[2];
    DISP_ElementSets* elementSets;
    // The extension read in place from the streamed form: a length and its bytes.
    std::uint32_t extensionSize;
    std::uint8_t* extension;
    // Written by the culling frustum: bit 0 cut by the camera's axis plane, bit 1 by a side plane.
    std::uint8_t visibility;
    // Bit n keeps the lights of group n (0 to 7) off the object.
    std::uint8_t lightMask;
    // A game object whose light is a fog volume: the object is fogged as that volume says.
    OBJ_GameObject* fogVolume;
};

inline constexpr std::uint32_t OBJ_VISUAL_INITIAL_FLAGS = 0x0D2251FF;

DISP_Resource* DISP_CreateResource();
void DISP_Resource_AddUse(DISP_Resource* resource);
void DISP_Resource_Release(DISP_Resource* resource);
// Gives back the visual's resources (and its index array when asked); the record stays.
void DISP_ReleaseVisualResources(OBJ_Visual* visual, bool withIndexArray);
// Nothing after the key in the direct form; a u32 length and its bytes in the streamed form. False when
// the bytes are not there.
bool DISP_ReadVisualExtension(struct LOA_Cursor* cursor, OBJ_Visual* visual, std::uint32_t key);
void DISP_FreeElementSets(DISP_ElementSets* sets);
// Counts display frames: moved on by DISP_EndFrame.
std::uint32_t DISP_FrameCounter();
void DISP_AdvanceFrameCounter();
// The visual takes the model's graphic object, material and texture user with a use of each, after
// giving back its own; its index array stays unless withIndexArray, which duplicates the model's.
void DISP_CopyVisual(const OBJ_Visual* model, OBJ_Visual* visual, bool withIndexArray);
