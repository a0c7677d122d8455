#include "engine/world/engine.h"

#include "engine/ai/aiinstance.h"
#include "engine/loading/speedmode.h"
#include "engine/world/dynamicloading.h"
#include "engine/world/gameobject.h"
#include "engine/world/recorder.h"
#include "engine/world/scriptmenuhooks.h"
#include "engine/world/transitionzones.h"
#include "engine/world/world.h"
#include "engine/world/worlddrop.h"
#include "engine/world/worldlist.h"

namespace
{
constexpr std::uint32_t kNoKey = 0xFFFFFFFFu;
constexpr std::uint32_t kReinitWorldChange = 15;
constexpr int kEventInit = 5;
constexpr int kEventStart = 4;

// Everything ENG_ResetWorlds does but freeing the loaded-worlds array.
void ReleaseWorlds()
{
    WOR_FreeLoadedKeyArrays();
    if (g_DynamicLoading)
    {
        g_DynamicLoading->RunToIdle();
        DynamicLoading::Destroy(g_DynamicLoading);
        g_DynamicLoading = nullptr;
    }
    WOR_FreeDroppedWorlds();
    if (g_SuperWorld)
    {
        if (ENG_LoadedWorlds.start)
        {
            MEM_PairArray_RemovePtr(&ENG_LoadedWorlds, g_SuperWorld);
        }
        WOR_World_Destroy(g_SuperWorld);
        g_SuperWorld = nullptr;
    }
    WOR_CurrentWorld = nullptr;
    if (ENG_UniverseInstance)
    {
        AI_FreeInstance(ENG_UniverseInstance);
        ENG_UniverseInstance = nullptr;
    }
    ENG_MainWorld = nullptr;
    ENG_WorldRequest = ENG_REQUEST_START_WORLD;
}

// The live object at the index of the world's table of all objects; null for a free entry or past the
// end. The table is read again at each call, since events may grow or change it.
OBJ_GameObject* ObjectAt(WOR_World* world, std::size_t index, bool* pastEnd)
{
    auto* start = static_cast<MEM_Pair*>(world->allObjects.start);
    *pastEnd = !start || start + index >= static_cast<MEM_Pair*>(world->allObjects.end);
    if (*pastEnd || ENG_IsFreeSlot(start + index))
    {
        return nullptr;
    }
    return static_cast<OBJ_GameObject*>(start[index].ptr);
}

// Raises the event on every AI object of every loaded world. An event may spawn and remove objects, the
// object itself among them: it is registered with the recorder only while its entry still holds it.
void RaiseOnAiObjects(int event, bool registerWithRecorder)
{
    ENG_ForEachLoadedWorld(
        [&](WOR_World* world, std::uint32_t)
        {
            bool pastEnd = false;
            for (std::size_t i = 0; !pastEnd; ++i)
            {
                OBJ_GameObject* object = ObjectAt(world, i, &pastEnd);
                if (!object)
                {
                    continue;
                }
                if (object->identityFlags & OBJ_ID_AI)
                {
                    AI_RaiseEvent(object, event);
                }
                if (registerWithRecorder && ENG_Recorder && ObjectAt(world, i, &pastEnd) == object)
                {
                    VCR_AddObject(ENG_Recorder, object);
                }
            }
        });
}
} // namespace

void ENG_ResetWorlds()
{
    ReleaseWorlds();
    MEM_PairArray_Free(&ENG_LoadedWorlds);
}

void ENG_OpenStartWorld(std::uint32_t universeKey)
{
    ReleaseWorlds();
    g_SuperWorld = WOR_CreateSuperWorld();
    WOR_LoaderTarget = g_SuperWorld;
    LOA_BeginSpeedMode(universeKey);
    if (universeKey != kNoKey)
    {
        ENG_UniverseInstance = AI_LoadInstanceByKey(universeKey);
    }
    LOA_EndSpeedMode();
}

void ENG_ApplyWorldChange()
{
    if (g_DynamicLoading)
    {
        g_DynamicLoading->RunToIdle();
    }
    if (ENG_Recorder)
    {
        VCR_Restart(ENG_Recorder);
    }
    WOR_ClearPendingTransitionZone();
    if (ENG_UniverseInstance)
    {
        AI_ResetInstance(ENG_UniverseInstance, false);
    }
    AI_InstRec_RevertAll();
    ++ENG_WorldGeneration;
    ENG_ForEachLoadedWorld([](WOR_World* world, std::uint32_t) { WOR_Reinit(world, kReinitWorldChange); });
    ++ENG_WorldGeneration;
    ENG_RemoveScriptMenuElements(nullptr);
    if (ENG_LoopRunning)
    {
        ENG_RunInitEvents();
    }
}

void ENG_RunInitEvents()
{
    if (!ENG_InitEventsPending && !ENG_WorldChangePending)
    {
        return;
    }
    AI_FixDynFunctions();
    AI_ClearDynFixups();
    const std::int32_t wasRunning = ENG_LoopRunning;
    ENG_LoopRunning = 1;
    RaiseOnAiObjects(kEventInit, false);
    RaiseOnAiObjects(kEventStart, true);
    ENG_LoopRunning = wasRunning;
}
