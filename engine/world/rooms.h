// Rooms and portals: objects carrying the room modifier register as rooms (with the objects they hold) or as
// portals between two rooms. Each view, the walk starts in the camera's room and passes the portals the
// camera looks through, narrowing the culling frustum to each, and marks the objects that no portal shows
// display suppressed.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/collision/frustum.h"
#include "engine/world/gameobject.h"

#include <cstdint>

struct DISP_Camera;
struct WOR_World;
struct LOA_Handle;

inline constexpr int ROOM_MAX_ROOMS = 16;
inline constexpr int ROOM_MAX_PORTALS = 64;
inline constexpr int ROOM_MAX_ROOM_PORTALS = 8;
inline constexpr int ROOM_MAX_DYNAMIC = 128;

// Object marks.
inline constexpr std::uint32_t ROOM_SF_SUPPRESSED = 0x20000;
inline constexpr std::uint32_t ROOM_SF_LISTED = OBJ_SF_IN_ROOM;
inline constexpr std::uint8_t ROOM_TF_SEEN = 0x80;
inline constexpr std::uint8_t ROOM_TF_OUTSIDE = 0x40;
// Objects that move between rooms: animated, dynamic, with zone sets, made at run time.
inline constexpr std::uint32_t ROOM_MOVER_FLAGS = 0x20606;

struct ROOM_ObjectList
{
    OBJ_GameObject** objects;
    std::uint32_t count;
};

struct ROOM_Portal;

struct ROOM_Room
{
    LOA_Handle* handle;
    OBJ_BoundingVolume volume;
    OBJ_GameObject* object;
    const float* translation;
    std::uint8_t portalCount;
    std::uint8_t visited;
    std::uint32_t value;
    ROOM_ObjectList statics;
    OBJ_GameObject* dynamics[ROOM_MAX_DYNAMIC];
    std::uint32_t dynamicCount;
    ROOM_Portal* portals[ROOM_MAX_ROOM_PORTALS];
    void* modifierData;
};

struct ROOM_Portal
{
    std::uint32_t keyA;
    std::uint32_t keyB;
    ROOM_Room* roomA;
    ROOM_Room* roomB;
    MATH_Vector normalA;
    MATH_Vector normalB;
    const float* translation;
    OBJ_BoundingVolume volume;
    OBJ_GameObject* object;
    std::uint32_t done;
    MATH_Vector outline[4];
    float distance;
};

struct ROOM_Manager
{
    ROOM_Room rooms[ROOM_MAX_ROOMS];
    std::uint32_t roomCount;
    ROOM_Portal portals[ROOM_MAX_PORTALS];
    std::uint32_t portalCount;
    ROOM_Room* cameraRoom;
    ROOM_Portal* cameraPortal;
    std::uint32_t ambiguous;
    const DISP_Camera* camera;
    COL_Frustum savedFrustum;
    WOR_World* world;
    std::uint32_t roomsChanged;
    // The kinds of capacity refusal already logged (one line each).
    std::uint32_t refusalsLogged;
};

// Portal culling is on unless this is 0.
extern std::int32_t ROOM_CullingOn;

ROOM_Manager* ROOM_GetManager();

// Each returns 0 and logs once per kind when a capacity would be passed.
int ROOM_AddRoom(ROOM_Manager* manager, std::uint32_t key, std::uint32_t value, OBJ_GameObject* object);
void ROOM_RemoveRoom(ROOM_Manager* manager, std::uint32_t key);
int ROOM_AddPortal(ROOM_Manager* manager, std::uint32_t keyA, std::uint32_t keyB, OBJ_GameObject* object);
void ROOM_RemovePortal(ROOM_Manager* manager, std::uint32_t keyA, std::uint32_t keyB);
// Any removed object: a room or portal object leaves the manager, a listed object its room's static list.
void ROOM_RemoveObject(ROOM_Manager* manager, OBJ_GameObject* object);
// 1 when the object was in the list (the last entry takes its place).
int ROOM_RemoveObjectFromList(ROOM_ObjectList* list, OBJ_GameObject* object);
void ROOM_Relink(ROOM_Manager* manager);
void ROOM_ComputeOutline(ROOM_Portal* portal);
void ROOM_ComputeNormals(ROOM_Portal* portal);
void ROOM_FindCameraRoom(ROOM_Manager* manager, const MATH_Vector* camera);
// The per-view pass.
void ROOM_Cull(ROOM_Manager* manager, const DISP_Camera* camera, WOR_World* world);
