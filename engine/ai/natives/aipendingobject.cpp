// Native 8007's pending object: loaded on its own bin after the world list it waits for, and placed in the
// world of the list's main world key when that world is loaded, else in the list's world.
#include "engine/ai/airesolve.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/display/texpass.h"
#include "engine/display/visual.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/speedmode.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objload.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldlist.h"
#include "engine/world/worldload.h"
#include "engine/world/worldtables.h"

namespace
{
constexpr std::uint32_t kPendingObjectBin = 0x160010DA;
constexpr std::uint32_t kNoKey = 0xFFFFFFFF;
constexpr std::uint8_t kPlacedByList = 0x10;

// The list's main world key: the last key of its world-table entry, or, for a list the table does not
// hold, the one its list file names (read on the list's own bin).
std::uint32_t MainWorldKeyOfList(std::uint32_t listKey)
{
    if (const WOR_WorldTableEntry* entry = WOR_FindWorldTableEntry(listKey))
    {
        return entry->count && entry->keys ? entry->keys[entry->count - 1] : kNoKey;
    }
    LOA_EndSpeedMode();
    LOA_SetAnyKeyFetch(1);
    LOA_BeginSpeedMode(listKey);
    DYN_KeySet keys;
    const std::uint32_t key = WOR_ReadWorldList(listKey, &keys, 1);
    LOA_EndSpeedMode();
    LOA_SetAnyKeyFetch(0);
    LOA_BeginSpeedMode(kPendingObjectBin);
    return key;
}

void Place(OBJ_GameObject* object, WOR_World* target, WOR_World* listWorld)
{
    object->thirdFlags |= 0x2;
    ++object->worldCount;
    WOR_PrepareObject(target, object, 0, 0);
    AI_Wor_AddObject(object, target);
    WOR_AddObject(listWorld, object, object->identityFlags);
    object->passBits |= kPlacedByList;
    if (target != listWorld)
    {
        TEX_LoadPendingTextures(ENG_DisplayContext, target);
    }
}
} // namespace

void AI_Wor_PlacePendingObject(std::uint32_t listKey, WOR_World* listWorld)
{
    const std::uint32_t key = AI_Wor_GetPendingObject();
    if (key == 0 || key == kNoKey || !listWorld || AI_Res_GetByKey(key))
    {
        return;
    }
    LOA_BeginSpeedMode(kPendingObjectBin);
    void* loaded = nullptr;
    LOA_AddLoadRequest(key, &loaded, OBJ_LoadGameObject, LOA_kReportMissingKey);
    LOA_Resolve();
    if (auto* object = static_cast<OBJ_GameObject*>(loaded))
    {
        const std::uint32_t mainKey = MainWorldKeyOfList(listKey);
        WOR_World* target = mainKey == kNoKey ? nullptr : WOR_FindLoadedWorld(mainKey);
        Place(object, target ? target : listWorld, listWorld);
    }
    LOA_EndSpeedMode();
}
