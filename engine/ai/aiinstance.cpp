// stand-in: see aiinstance.h.
#include "engine/ai/aiinstance.h"

AI_Instance* AI_LoadInstanceByKey(std::uint32_t key)
{
    return nullptr;
}

void AI_FreeInstance(AI_Instance* instance) {}

void AI_RunInstance(AI_Instance* instance) {}

void AI_ResetInstance(AI_Instance* instance, bool force) {}

void AI_SetCurrentInstance(AI_Instance* instance) {}

void AI_RaiseEvent(OBJ_GameObject* object, int event) {}

void AI_ResetInterpreter() {}

void AI_RefPatch_Clear() {}

void AI_FixDynFunctions() {}

void AI_ClearDynFixups() {}

void AI_InstRec_ResetKeyed() {}

OBJ_GameObject* AI_GetMainActor()
{
    return nullptr;
}

void AI_InitGlobals() {}

void AI_CloseGlobals() {}
