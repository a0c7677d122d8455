/*
 * Loads a world list for a script: the native turns the popped value into a key, and the loader
 * clears the current world's animation targets, loads under a drop hold and passes the resulting
 * world on.
 */
#include "engine/ai/natives/aiworldlist.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/world/animtargets.h"
#include "engine/world/shellhooks.h"
#include "engine/world/world.h"
#include "engine/world/worlddrop.h"
#include "engine/world/worldlist.h"

#include <cmath>
#include <cstring>

int AI_Wor_LoadWorldList(std::uint32_t key)
{
    WOR_ClearAnimationTargets(WOR_CurrentWorld);
    // The asking script goes on running after the load, perhaps in a world the new list drops.
    WOR_BeginDropHold();
    WOR_World* listWorld = WOR_LoadWorldList(nullptr, key, 0);
    WOR_EndDropHold();
    // Needs both the world that the load returned and the pending key, so it runs after the load
    // and before the clearing.
    AI_Wor_PlacePendingObject(key, listWorld);
    AI_Wor_ClearPendingObject();
    ENG_CallShell(ENG_GetShellHooks().stopLoadingVideo);
    return 0;
}

AI_Word AI_Wor_LoadWorldList_Native(AI_Node* node)
{
    std::uint8_t value[AI_kLargestValue];
    const AI_Tag tag = AI_Stack_Take(value);
    std::int32_t key;
    if (tag.type == AI_kTypeFloat)
    {
        float f;
        std::memcpy(&f, value, sizeof f);
        // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
        key = static_cast<std::int32_t>(std::nearbyint(f));
    }
    else
    {
        // For any other tag the first 4 bytes are the key, unconverted.
        std::memcpy(&key, value, sizeof key);
    }
    AI_Stack_PushInt(AI_Wor_LoadWorldList(static_cast<std::uint32_t>(key)));
    return AI_Next(node);
}

const AI_NativeRow AI_WorldListRows[] = {{8006, AI_Wor_LoadWorldList_Native}};
const std::size_t AI_WorldListRowCount = sizeof AI_WorldListRows / sizeof AI_WorldListRows[0];
