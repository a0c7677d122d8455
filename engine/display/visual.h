// The visual of a game object: where it holds its graphic object and material, and the display fields
// that go with them (colours, the prebuilt vertex buffer, the texture-user entry, the display record).
// The game-object code creates and frees visuals; copying one and giving back what it holds beyond its
// graphic object and material is the display layer's.
#pragma once

#include "engine/display/gobjtypes.h"
#include "engine/loading/readers.h"

#include <cstdint>

class PCVertexBuffer;
struct DISP_TextureUser;
struct MDF_RenderRecord;
struct OBJ_GameObject;

// The element sets that go with a visual's texture-user entry: set i holds the coordinates the later-draw
// list draws geometry element i with, one 24-byte element (three coordinate pairs) per face.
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

// What scripts link to an object's appearance. A visual and an animation record each hold one; an object
// with both uses the visual's.
struct OBJ_DisplayRecord
{
    std::uint32_t first[3];
    std::uint32_t values[3];
    std::uint8_t flags;
    // Display integers A and B: objects the scripts (or the level data) link to this one.
    OBJ_GameObject* targets[2];
};
// Display record flags.
inline constexpr std::uint8_t OBJ_DISPLAY_OVERRIDE = 0x08;
inline constexpr std::uint8_t OBJ_DISPLAY_COPIED = 0x10; // also: A was set by a script and may be replaced
inline constexpr std::uint8_t OBJ_DISPLAY_B_BY_SCRIPT = 0x20;
inline constexpr std::uint8_t OBJ_DISPLAY_CLEARED_BY_OVERRIDE = 0x40;

struct OBJ_Visual
{
    DISP_GraphicObject* graphicObject;
    DISP_GraphicObject* material; // a material or a material list
    std::uint32_t flags;          // 0x0D2251FF at creation
    std::uint32_t* colourArray;   // a count word followed by that many colours, or null
    // The prebuilt vertex buffer (its own reference count) and whether it still has to be put in the
    // geometry's renumbered vertex order (software vertex processing).
    PCVertexBuffer* vertexBuffer;
    std::uint32_t conversionPending;
    // The keyed texture the object block names; such objects are drawn again by the later-draw list.
    DISP_TextureUser* textureUser;
    DISP_ElementSets* elementSets;
    float value;
    void* particleEntries; // DISP_PartGenInstance, only for a particle generator
    // 0x08 set at creation (the geometry can be ray-cast); 0x1 a water surface; 0x2 or 0x4 never
    // deferred.
    std::uint8_t flagByte;
    std::uint8_t bytes[2];
    std::int8_t order; // the layer byte: selects the deferral bucket
    OBJ_DisplayRecord display;
    // Written by the culling frustum: bit 0 cut by the camera's axis plane, bit 1 by a side plane.
    std::uint8_t visibility;
    // Bit n keeps the lights of group n (0 to 7) off the object.
    std::uint8_t lightMask;
    // A game object whose light is a fog volume: the object is fogged as that volume says.
    OBJ_GameObject* fogVolume;
    // The shadow modifier of the object that owns the visual (the object casts shadows only while set);
    // written by the modifier's creation and destruction alone.
    MDF_RenderRecord* shadowModifier;
};

inline constexpr std::uint32_t OBJ_VISUAL_INITIAL_FLAGS = 0x0D2251FF;

// The destination gives back what it holds and takes the source's fields with a use of each shared part:
// graphic object, material (a private duplicate with duplicateMaterial), texture-user entry, prebuilt
// buffer. deep duplicates the colour array; otherwise the destination keeps its own. The particle entries
// and element sets stay with the source. The destination keeps its own shadow modifier: the source's
// belongs to the source's modifier, which clears it from the source alone.
void DISP_VisualCopy(const OBJ_Visual* source, OBJ_Visual* destination, bool deep, bool duplicateMaterial);
// Gives back the texture-user entry with its element sets and the prebuilt buffer, and the colour array
// with freeColours; the record, its graphic object and its material stay.
void DISP_VisualReleaseExtras(OBJ_Visual* visual, bool freeColours);
void DISP_FreeElementSets(DISP_ElementSets* sets);

// Reads the visual's prebuilt vertex-buffer block: at the cursor in the streamed form, else the block of
// the key in the archive (a key the archive does not hold changes nothing). A null visual only reads past
// the block. False when the streamed block is cut.
bool DISP_LoadVisualVertexBuffer(OBJ_Visual* visual, LOA_Cursor* cursor, std::uint32_t key);
