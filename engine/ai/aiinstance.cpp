// stand-in: see aiinstance.h.
#include "engine/ai/aiinstance.h"

#include "engine/ai/aiload.h"
#include "engine/ai/airefpatch.h"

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

void* AI_LoadInstance(std::uint32_t position)
{
    return nullptr;
}

void AI_RefPatch_Register(std::uint32_t key, void** outPointer) {}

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
