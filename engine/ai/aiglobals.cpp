#include "engine/ai/aiglobals.h"

#include "engine/ai/aidynfunc.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/airefpatch.h"
#include "engine/ai/airegistry.h"

OBJ_GameObject* AI_GlobalObjects[AI_kGlobalObjectSlots] = {};

OBJ_GameObject* AI_GetGlobalObject(int slot)
{
    return slot >= 0 && slot < AI_kGlobalObjectSlots ? AI_GlobalObjects[slot] : nullptr;
}

void AI_SetGlobalObject(int slot, OBJ_GameObject* object)
{
    if (slot >= 0 && slot < AI_kGlobalObjectSlots)
    {
        AI_GlobalObjects[slot] = object;
    }
}

OBJ_GameObject* AI_GetMainActor()
{
    return AI_GlobalObjects[0];
}

void AI_InitGlobals()
{
    AI_RegisterNatives();
    AI_GlobalObjects[0] = nullptr;
    AI_GlobalObjects[1] = nullptr;
    AI_ResetInterpreter();
}

void AI_CloseGlobals()
{
    AI_FreeDynFunctions();
    AI_ClearDynFixups();
    AI_RefPatch_Clear();
    AI_UnregisterNatives();
}
