// stand-in: worlds (world files and loading, world tables and texts, world lists and streaming, the
// super world, update and display passes, transition zones) are not built yet; the super world is an
// empty record and every pass does nothing.
#pragma once

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;
struct DISP_DisplayContext;

struct WOR_World
{
    char name[64];
};

// The super world of the start state, the current world and the world the loader fills.
inline WOR_World* g_SuperWorld = nullptr;
inline WOR_World* WOR_CurrentWorld = nullptr;
inline WOR_World* WOR_LoaderTarget = nullptr;
// Worlds stream in while the game runs.
inline std::int32_t WOR_StreamingMode = 0;

WOR_World* WOR_CreateSuperWorld();
void WOR_World_Destroy(WOR_World* world);
void WOR_UpdatePass(WOR_World* world);
void WOR_DisplayPass(WOR_World* world, DISP_DisplayContext* context);
// The world's first view records the display context.
void WOR_SetFirstViewContext(WOR_World* world, DISP_DisplayContext* context);
void WOR_Reinit(WOR_World* world, std::uint32_t reason);
// The world's table of all objects.
std::size_t WOR_ObjectCount(const WOR_World* world);
OBJ_GameObject* WOR_ObjectAt(WOR_World* world, std::size_t index);
// Read while the engine archive opens.
void WOR_LoadWorldTable();
void WOR_LoadListKeyTable();
void WOR_FreeLoadedKeyArrays();
// The visited-object table of the link measurement.
void WOR_InitVisitedTable();
void WOR_FreeVisitedTable();
void WOR_ClearPendingTransitionZone();
void WOR_TransitionTest(OBJ_GameObject* object, int mode);
