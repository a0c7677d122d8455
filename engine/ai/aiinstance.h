// stand-in: the AI virtual machine (models and instances, the interpreter and its registry, instance
// records, dynamic functions, the reference patch table, message queues and delayed messages) is not built
// yet: no instance is ever loaded; a cloned instance is a copy of the record; no event runs a function.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;

struct AI_Instance
{
    std::uint32_t key;
    // The per-instance record that the instance's object refers to; null when none.
    void* record;
};

// An object's AI message queue (its messages live in the AI).
struct AI_MessageQueue
{
    std::uint32_t count;
    std::uint32_t words[15];
};

// An object's record of scripted fields, 88 bytes as scripts address them. The four references hold keys
// after loading and 32-bit loaded addresses once the world has resolved them.
struct OBJ_CustomData
{
    std::int32_t integers[3];
    float floats[2];
    MATH_Vector vectors[2];
    std::uint32_t objects[2];
    std::uint32_t items[2];
    std::uint32_t texts[2][2];
    std::uint32_t flags;
    std::uint32_t initialFlags;
    std::int32_t integer3;
};
static_assert(sizeof(OBJ_CustomData) == 88);

// Null when the instance cannot be loaded.
AI_Instance* AI_LoadInstanceByKey(std::uint32_t key);
// Gives the copy an instance of its own, cloned from the source object's.
void AI_CloneInstance(OBJ_GameObject* source, OBJ_GameObject* copy);
void AI_FreeInstance(AI_Instance* instance, int yield = 0);
void AI_RunInstance(AI_Instance* instance);
// Prepares the instance's model once.
void AI_PrepareInstance(AI_Instance* instance);
void AI_ResetInstance(AI_Instance* instance, bool force);
// Makes the instance the script context's current instance (both copies).
void AI_SetCurrentInstance(AI_Instance* instance);
// True when a function of the object's instance ran for the event.
bool AI_RaiseEvent(OBJ_GameObject* object, int event);
// Drops the delayed messages that name the object.
void AI_DropDelayedMessages(const OBJ_GameObject* object);
void AI_ResetInterpreter();
void AI_RefPatch_Clear();
void AI_FixDynFunctions();
void AI_ClearDynFixups();
// Resets the keyed instance records.
void AI_InstRec_ResetKeyed();
// Slots 0 and 1 of the global AI object table: the objects scripts reach as references 1 and 2. Slot 0
// is the main actor; null when none.
OBJ_GameObject* AI_GetGlobalObject(int slot);
void AI_SetGlobalObject(int slot, OBJ_GameObject* object);
OBJ_GameObject* AI_GetMainActor();

// The AI's globals: natives, global object slots, the saved-game block and the delayed-message list; and
// their release at engine close.
void AI_InitGlobals();
void AI_CloseGlobals();
