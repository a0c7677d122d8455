// stand-in: the AI virtual machine (models and instances, the interpreter and its registry, instance
// records, dynamic functions, the reference patch table, message queues and delayed messages) is not built
// yet: no instance is ever loaded; a cloned instance is a copy of the record; no event runs a function.
#pragma once

#include <cstdint>
#include <vector>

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

// An object's record of scripted fields.
struct OBJ_CustomData
{
    std::uint32_t initialFlags;
    std::uint32_t flags;
    std::uint32_t words[14];
};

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

// The 52-byte message between instances; sender and receiver are game objects stored as 32-bit addresses.
struct AI_Message
{
    std::uint32_t sender;
    std::uint32_t receiver;
    std::uint32_t id;
    std::uint32_t parameter;
    std::uint32_t words[8];
    std::uint32_t trailing;
};
static_assert(sizeof(AI_Message) == 52);

// The resolver's reference kind of sound events.
inline constexpr int AI_KEY_KIND_SOUND = '/';

// Queues a copy of the message for the receiver (nothing happens while no AI runs).
void AI_Msg_Send(OBJ_GameObject* receiver, const AI_Message& message);
// The loaded game object of the archive key; null when it is not loaded.
OBJ_GameObject* AI_Res_GetByKey(std::uint32_t key);
// With the sound kind, a sound-event key (0xF0000000 plus an editor id) becomes the event's handle; 0 for
// key 0.
std::uint32_t AI_ResolveKey(int kind, std::uint32_t key);

// Test control: the messages sent, the objects loaded under keys, the keys resolved.
std::vector<AI_Message> AI_TakeSentMessages();
void AI_SetLoadedObject(std::uint32_t key, OBJ_GameObject* object);
std::vector<std::uint32_t> AI_TakeResolvedKeys();
