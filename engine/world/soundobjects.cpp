/*
 * Attaches sound settings to game objects and answers two queries for the sound side: which worlds
 * hold the main actor, and how fast the recorder rewinds. The settings are copied into a record
 * that hangs off the object's extended data. The world list sits in static storage and is rebuilt
 * when the clock value differs from that of the last build.
 */
#include "engine/world/soundobjects.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aiglobals.h"
#include "engine/base/engclock.h"
#include "engine/world/dynamicloading.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/recorder.h"
#include "engine/world/world.h"
#include "engine/world/worldlist.h"
#include "engine/world/worldtables.h"

#include <algorithm>
#include <vector>

OBJ_SoundData* OBJ_GetSoundData(const OBJ_GameObject* object)
{
    return object != nullptr && object->extended != nullptr ? object->extended->soundData : nullptr;
}

void OBJ_SetSoundData(OBJ_GameObject* object, const OBJ_SoundData* data)
{
    OBJ_ExtendedData* extended = object->extended;
    if (extended == nullptr)
    {
        return;
    }
    if (data == nullptr)
    {
        MEM_Free(extended->soundData);
        extended->soundData = nullptr;
        return;
    }
    // The record is allocated once and overwritten by later calls, so pointers to it stay valid
    // until it is freed.
    if (extended->soundData == nullptr)
    {
        extended->soundData = static_cast<OBJ_SoundData*>(OBJ_AllocZeroed(sizeof(OBJ_SoundData)));
    }
    *extended->soundData = *data;
}

const std::uint32_t* ENG_MainActorWorldIds(int* count)
{
    static std::vector<std::uint32_t> ids;
    static std::int64_t builtAt = -1;
    if (TIM_Clock.now != builtAt)
    {
        // Stamped before the actor lookup, so an empty result is cached for this clock value as
        // well.
        builtAt = TIM_Clock.now;
        ids.clear();
        if (const OBJ_GameObject* actor = AI_GetMainActor())
        {
            const auto consider = [&](std::uint32_t key)
            {
                WOR_World* world = WOR_FindLoadedWorld(key);
                if (world && WOR_Table_Contains(&world->allObjects, actor))
                {
                    ids.push_back(world->worldKey);
                }
            };
            for (std::uint32_t key : WOR_LoadedKeys())
            {
                consider(key);
            }
            if (g_DynamicLoading)
            {
                for (const auto& [key, state] : g_DynamicLoading->States())
                {
                    if (state == DYN_STATE_MERGED)
                    {
                        consider(key);
                    }
                }
            }
            // A world can be reached through both sources; unique drops only adjacent repeats,
            // hence the sort.
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        }
    }
    *count = static_cast<int>(ids.size());
    // The array is shared, and the next rebuild overwrites it.
    return ids.data();
}

float VCR_GetLevelWord()
{
    return ENG_Recorder ? ENG_Recorder->rewindSpeed : 0.0f;
}
