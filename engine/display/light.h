// Lights: graphic objects of type 2, held in a game object's extended part, and the light lists of the
// display context.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/display/gobjtypes.h"

#include <cstdint>

struct LOA_Handle;
struct OBJ_GameObject;
struct DISP_LightList;

inline constexpr std::uint32_t DISP_LIGHT_KIND_MASK = 0xF;
inline constexpr std::uint32_t DISP_LIGHT_POINT = 0;
inline constexpr std::uint32_t DISP_LIGHT_DIRECTIONAL = 1;
inline constexpr std::uint32_t DISP_LIGHT_SPOT = 2;
inline constexpr std::uint32_t DISP_LIGHT_FOG_VOLUME = 3;
inline constexpr std::uint32_t DISP_LIGHT_IGNORED = 4;
inline constexpr std::uint32_t DISP_LIGHT_IGNORE_NORMALS = 0x10;
inline constexpr std::uint32_t DISP_LIGHT_NEGATIVE = 0x80;
inline constexpr std::uint32_t DISP_LIGHT_POINT_AS_DIRECTIONAL = 0x2000;
inline constexpr std::uint32_t DISP_LIGHT_ALWAYS = 0x8000;
inline constexpr int DISP_LIGHT_GROUP_SHIFT = 24;
inline constexpr int DISP_FOG_VOLUME_ENTRIES = 8;

// The textures (loader handles) and vectors of a fog volume.
struct DISP_FogVolumeHandles
{
    std::uint32_t count;
    LOA_Handle* handles[DISP_FOG_VOLUME_ENTRIES];
    MATH_Vector vectors[DISP_FOG_VOLUME_ENTRIES];
};

// The boxes of a fog volume: a matrix and a minimum and maximum each.
struct DISP_FogVolumeBoxes
{
    MATH_Matrix matrices[DISP_FOG_VOLUME_ENTRIES];
    MATH_Vector minimum[DISP_FOG_VOLUME_ENTRIES];
    MATH_Vector maximum[DISP_FOG_VOLUME_ENTRIES];
    std::uint32_t count;
};

struct DISP_Light
{
    DISP_GraphicObject header;
    std::uint32_t flags; // bits 0-3 the kind
    std::uint32_t colour;
    std::uint32_t secondColour;
    float nearRadius;
    float farRadius;
    // Inner and outer half-angles of a spot light, in radians.
    float parameters[2];
    // A fog-volume light holds its blocks in place of the two parameters.
    DISP_FogVolumeHandles* fogHandles;
    DISP_FogVolumeBoxes* fogBoxes;
    float value;
    // Its entry in the view's fog table, set by the view pass; 0xFF for none.
    std::uint8_t fogIndex;
};

// A light with the defaults: flags 0x200100, colours 0xFFFFFF, near 2, far 5, parameters 0.1 and 0.2,
// value 1.
DISP_GraphicObject* DISP_Light_Create();
// Versions 0 to 10. Null (everything freed) for a block that ends early.
DISP_GraphicObject* DISP_Light_Load(DISP_GraphicObject* header, LOA_Cursor* cursor, WOR_World* world,
                                    std::uint32_t version);
void DISP_Light_RegisterType();

// A push beyond the capacity is ignored.
void DISP_LightList_Init(DISP_LightList* list, std::int32_t capacity);
void DISP_LightList_Free(DISP_LightList* list);
void DISP_LightList_Clear(DISP_LightList* list);
void DISP_LightList_Push(DISP_LightList* list, OBJ_GameObject* object);

// The light a game object holds in its extended part's graphic-object slot, or null.
DISP_Light* DISP_ObjectLight(const OBJ_GameObject* object);

// Near and far of the object's own point light; near, far and the outer half-angle of its spot light;
// nothing for other kinds or objects without a light.
void DISP_GetObjectLightRange(OBJ_GameObject* object, float* nearRadius, float* farRadius, float* outerAngle);
// For an object with its own light: the light's colour and bit 22 of its flags, and 1; else 0.
int DISP_GetObjectLightColour(const OBJ_GameObject* object, std::uint32_t* colour, std::uint32_t* flag);
// The object when its own light is of the kind, else null.
OBJ_GameObject* DISP_IsLightOfKind(OBJ_GameObject* object, std::uint32_t kind);
