// The AI's globals: the global AI object table and the start and close of the AI at engine base
// initialisation and engine close.
#pragma once

struct OBJ_GameObject;

inline constexpr int AI_kGlobalObjectSlots = 3;
// Object references 1 and 2 name slots 0 and 1.
extern OBJ_GameObject* AI_GlobalObjects[AI_kGlobalObjectSlots];

// A slot of the global AI object table; null for a slot outside it.
OBJ_GameObject* AI_GetGlobalObject(int slot);
void AI_SetGlobalObject(int slot, OBJ_GameObject* object);
// The main actor, slot 0 of the global AI object table; null when none.
OBJ_GameObject* AI_GetMainActor();

// Registers the natives, clears slots 0 and 1 and the interpreter.
// stand-in: the instance runtime is not built yet: no saved-game block and no delayed-message list.
void AI_InitGlobals();
// Frees the dynamic functions and the reference patch table; the natives may be registered again.
void AI_CloseGlobals();
