// stand-in: the AI virtual machine (models and instances, the interpreter and its registry, instance
// records, dynamic functions, the reference patch table) is not built yet: no instance is ever loaded.
#pragma once

#include <cstdint>

struct OBJ_GameObject;

struct AI_Instance
{
    std::uint32_t key;
};

// Null when the instance cannot be loaded.
AI_Instance* AI_LoadInstanceByKey(std::uint32_t key);
void AI_FreeInstance(AI_Instance* instance);
void AI_RunInstance(AI_Instance* instance);
void AI_ResetInstance(AI_Instance* instance, bool force);
// Makes the instance the script context's current instance (both copies).
void AI_SetCurrentInstance(AI_Instance* instance);
void AI_RaiseEvent(OBJ_GameObject* object, int event);
void AI_ResetInterpreter();
void AI_RefPatch_Clear();
void AI_FixDynFunctions();
void AI_ClearDynFixups();
// Resets the keyed instance records.
void AI_InstRec_ResetKeyed();
// The main actor, slot 0 of the global AI object table; null when none.
OBJ_GameObject* AI_GetMainActor();

// The AI's globals: natives, global object slots, the saved-game block and the delayed-message list; and
// their release at engine close.
void AI_InitGlobals();
void AI_CloseGlobals();
