// stand-in: see aiinstance.h.
#include "engine/ai/aiinstance.h"

#include "engine/world/gameobject.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
OBJ_GameObject* g_globalObjects[2] = {nullptr, nullptr};
}

AI_Instance* AI_LoadInstanceByKey(std::uint32_t key)
{
    return nullptr;
}

void AI_CloneInstance(OBJ_GameObject* source, OBJ_GameObject* copy)
{
    if (!source->extended || !source->extended->ai || !copy->extended)
    {
        return;
    }
    auto* instance = static_cast<AI_Instance*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(AI_Instance)));
    std::memcpy(instance, source->extended->ai, sizeof *instance);
    instance->record = nullptr;
    copy->extended->ai = instance;
}

void AI_FreeInstance(AI_Instance* instance, int yield)
{
    MEM_Free(instance);
}

void AI_RunInstance(AI_Instance* instance) {}

void AI_PrepareInstance(AI_Instance* instance) {}

void AI_ResetInstance(AI_Instance* instance, bool force) {}

void AI_SetCurrentInstance(AI_Instance* instance) {}

bool AI_RaiseEvent(OBJ_GameObject* object, int event)
{
    return false;
}

void AI_DropDelayedMessages(const OBJ_GameObject* object) {}

void AI_ResetInterpreter() {}

void AI_RefPatch_Clear() {}

void AI_FixDynFunctions() {}

void AI_ClearDynFixups() {}

void AI_InstRec_ResetKeyed() {}

OBJ_GameObject* AI_GetGlobalObject(int slot)
{
    return slot == 0 || slot == 1 ? g_globalObjects[slot] : nullptr;
}

void AI_SetGlobalObject(int slot, OBJ_GameObject* object)
{
    if (slot == 0 || slot == 1)
    {
        g_globalObjects[slot] = object;
    }
}

OBJ_GameObject* AI_GetMainActor()
{
    return g_globalObjects[0];
}

void AI_InitGlobals()
{
    g_globalObjects[0] = g_globalObjects[1] = nullptr;
}

void AI_CloseGlobals()
{
    g_globalObjects[0] = g_globalObjects[1] = nullptr;
}

namespace
{
// The journals keep the latest entries only, so that a long run does not grow them without bound.
constexpr std::size_t kJournalLimit = 256;
std::vector<AI_Message> g_sentMessages;
std::vector<std::pair<std::uint32_t, OBJ_GameObject*>> g_loadedObjects;
std::vector<std::uint32_t> g_resolvedKeys;
} // namespace

void AI_Msg_Send(OBJ_GameObject* receiver, const AI_Message& message)
{
    if (g_sentMessages.size() == kJournalLimit)
    {
        g_sentMessages.erase(g_sentMessages.begin());
    }
    g_sentMessages.push_back(message);
}

OBJ_GameObject* AI_Res_GetByKey(std::uint32_t key)
{
    for (const auto& [loadedKey, object] : g_loadedObjects)
    {
        if (loadedKey == key)
        {
            return object;
        }
    }
    return nullptr;
}

std::uint32_t AI_ResolveKey(int kind, std::uint32_t key)
{
    if (g_resolvedKeys.size() == kJournalLimit)
    {
        g_resolvedKeys.erase(g_resolvedKeys.begin());
    }
    g_resolvedKeys.push_back(key);
    return key;
}

std::vector<AI_Message> AI_TakeSentMessages()
{
    std::vector<AI_Message> taken;
    taken.swap(g_sentMessages);
    return taken;
}

void AI_SetLoadedObject(std::uint32_t key, OBJ_GameObject* object)
{
    std::erase_if(g_loadedObjects, [key](const auto& entry) { return entry.first == key; });
    if (object)
    {
        g_loadedObjects.emplace_back(key, object);
    }
}

std::vector<std::uint32_t> AI_TakeResolvedKeys()
{
    std::vector<std::uint32_t> taken;
    taken.swap(g_resolvedKeys);
    return taken;
}
