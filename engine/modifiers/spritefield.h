// The sprite field modifier (type 23): a field of camera-facing cards grown out of its object (a grid, a
// scatter, a disk or a checkerboard over the first points of the geometry, a stored list, or points of a
// skinned geometry), rebuilt each frame with swaying, size, width and opacity noise, optionally laid on flat
// base quads, and drawn together with the other fields after the world's objects.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/display/geometry.h"

#include <cstdint>

struct DISP_GraphicObject;
struct MDF_Modifier;
struct OBJ_GameObject;

inline constexpr std::uint32_t MDF_TYPE_SPRITE_FIELD = 23;
inline constexpr std::int32_t MDF_SPRITE_FIELD_LIST_SIZE = 146;
// The skin matrices of a geometry: a bone index at or past this is skipped.
inline constexpr std::uint32_t MDF_SPRITE_FIELD_SKIN_MATRICES = 60;
// The triangles hold 16-bit vertex indices: the cards (4 vertices each) and their base quads must fit.
inline constexpr std::uint32_t MDF_SPRITE_FIELD_MAX_CARDS = 16384;
inline constexpr std::uint32_t MDF_SPRITE_FIELD_MAX_CARDS_WITH_BASES = 8192;
inline constexpr std::uint32_t MDF_SPRITE_FIELD_MAX_CARDS_WITH_ONE_BASE = 16383;

// Placement modes.
inline constexpr std::uint32_t MDF_SF_GRID = 0;
inline constexpr std::uint32_t MDF_SF_SCATTER = 1;
inline constexpr std::uint32_t MDF_SF_DISK = 2;
inline constexpr std::uint32_t MDF_SF_LIST = 3;
inline constexpr std::uint32_t MDF_SF_SKINNED = 4;
inline constexpr std::uint32_t MDF_SF_CHECKERBOARD = 5;

// Flags.
inline constexpr std::uint32_t MDF_SF_BASE_QUADS = 0x1;
inline constexpr std::uint32_t MDF_SF_BASE_SHADED = 0x4;
inline constexpr std::uint32_t MDF_SF_ONE_BASE = 0x8;
inline constexpr std::uint32_t MDF_SF_WIDTH_MOVES = 0x20;
inline constexpr std::uint32_t MDF_SF_SIZE_MOVES = 0x40;
inline constexpr std::uint32_t MDF_SF_BASE_SWAY_MOVES = 0x80;
inline constexpr std::uint32_t MDF_SF_TIP_SWAY_MOVES = 0x100;
inline constexpr std::uint32_t MDF_SF_OPACITY_MOVES = 0x200;
inline constexpr std::uint32_t MDF_SF_BASE_FACES_CAMERA = 0x400;
inline constexpr std::uint32_t MDF_SF_BASE_PLAIN_WIDTH = 0x800;
inline constexpr std::uint32_t MDF_SF_EDGE_FADE = 0x1000;
inline constexpr std::uint32_t MDF_SF_COPY = 0x2000;
inline constexpr std::uint32_t MDF_SF_EYE_RELATIVE = 0x4000;
inline constexpr std::uint32_t MDF_SF_SHARED_LOOK = 0x8000;

// The thirteen floats, in record order (the natives address them by this number).
enum MDF_SpriteFieldParam : int
{
    MDF_SFP_SIZE,
    MDF_SFP_SIZE_NOISE,
    MDF_SFP_SIZE_FREQUENCY,
    MDF_SFP_WIDTH,
    MDF_SFP_WIDTH_NOISE,
    MDF_SFP_WIDTH_FREQUENCY,
    MDF_SFP_BASE_SWAY,
    MDF_SFP_BASE_SWAY_FREQUENCY,
    MDF_SFP_TIP_SWAY,
    MDF_SFP_TIP_SWAY_FREQUENCY,
    MDF_SFP_OPACITY,
    MDF_SFP_OPACITY_NOISE,
    MDF_SFP_OPACITY_FREQUENCY,
    MDF_SFP_COUNT
};

struct MDF_SpriteElement
{
    MATH_Vector base;
    MATH_Vector direction;
    float size;
};

struct MDF_SpriteSkinRecord
{
    MATH_Vector position;
    std::uint8_t bones[4];
    std::uint8_t weights[4]; // weight / 255
};

struct MDF_SpriteFieldData
{
    std::uint32_t mode;
    std::uint32_t flags;
    std::int32_t countA;
    std::int32_t countB;
    OBJ_GameObject* reference;
    MDF_SpriteSkinRecord* skin;
    float params[MDF_SFP_COUNT];
    std::uint32_t rootColour;
    std::uint32_t tipColour;
    std::uint32_t baseColour;
    MDF_SpriteElement* elements;
    std::uint32_t elementCount;
    std::int32_t key;
    MATH_Vector normal;
    MATH_Vector axis1;
    MATH_Vector axis2;
    MATH_Vector* vertices;
    float uv[4][2];
    DISP_Element parts[2]; // the cards (sub-material 0), then the base quads (sub-material 1)
    DISP_Face* triangles;
    DISP_Geometry geometry;
    std::uint32_t* colours;
    DISP_GraphicObject* material;
    std::uint32_t materialKey;
    std::uint8_t rebuild;
    // 1 while this record holds its own reference on the material (a copy); a loaded record's material
    // belongs to the loader.
    std::uint8_t holdsMaterial;
    // The stored list (mode 3) or skin records (mode 4) read with the block: their count. A copy shares the
    // stored list and the skin records with its template (flag 0x2000) and frees neither.
    std::uint32_t storedCount;
    // Fixed at the first build: the elements the arrays hold, the vertices and triangles they were sized
    // for. Every later build is clamped to them.
    std::uint32_t capacity;
    std::uint32_t vertexCapacity;
    std::uint32_t faceCapacity;
};

void MDF_SpriteField_Register();
// Draws the fields registered this frame and empties the list; advances the fields' clock.
void MDF_SpriteField_DrawAll();
// Fields registered this frame.
std::int32_t MDF_SpriteField_Registered();
// The fields' clock in seconds.
float MDF_SpriteField_Clock();
