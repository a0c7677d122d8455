// World files (".wow") and their object key lists, the loading of a world by key with the preparation of
// its objects, the resolution of the keys objects still hold, and the measurement of object links with
// its table of visited objects.
#pragma once

#include <cstdint>

struct WOR_World;
struct OBJ_GameObject;
struct LST_LinkTable;
struct LST_KeyList;

inline constexpr std::uint32_t WOR_FILE_VERSION = 3;
inline constexpr std::uint32_t WOR_NAME_SIZE = 60;
// The capacity a world file may ask for.
inline constexpr std::uint32_t WOR_MAX_FILE_CAPACITY = 4000;

// Loader callbacks: the world of a ".wow" item (null for a wrong magic or version, or a short item) and
// the object key list of the world being loaded.
void* WOR_LoadWorldFile(std::uint32_t position);
void* WOR_LoadObjectKeyList(std::uint32_t position);

WOR_World* WOR_LoadWorld(WOR_World* target, std::uint32_t key, int setup);
// Keys that name one item twice (an object listed twice, two objects naming one link table, AI instance,
// zone set or collision map), in this world or against another loaded world, would leave it owned twice
// and freed twice: the second owner lets go.
void WOR_DropSharedOwnership(WOR_World* world);
WOR_World* ENG_LoadWorldByKey(std::uint32_t key, int ignored, int setup);
void WOR_PrepareObject(WOR_World* world, OBJ_GameObject* object, int init, int registerArgument);
void WOR_ResolveAfterLoad(WOR_World* world);

void WOR_PrepareAfterLoad(WOR_World* world);
void WOR_MeasureLinks(WOR_World* world);
void WOR_RestoreLinks(LST_LinkTable* table);
void WOR_FreeKeyList(LST_KeyList** slot);

// The visited-object table: an object is measured once until the engine closes, or until it is removed
// (a new object at the same address is then measured again).
void WOR_InitVisitedTable();
void WOR_FreeVisitedTable();
void WOR_ForgetVisitedObject(const OBJ_GameObject* object);
bool WOR_WasVisited(const OBJ_GameObject* object);
// True when the object was not in the table and now is; false when it was, or there is no table.
bool WOR_MarkVisited(const OBJ_GameObject* object);
void WOR_ClearVisitedTable();
std::uint32_t WOR_VisitedCount();
