// The AI's globals: the global AI object table and the start and close of the AI at engine base
// initialisation and engine close.
#pragma once

struct OBJ_GameObject;

inline constexpr int AI_kGlobalObjectSlots = 3;
// Object references 1 and 2 name slots 0 and 1.
extern OBJ_GameObject* AI_GlobalObjects[AI_kGlobalObjectSlots];

// A slot of the global AI object table; a slot outside 0-2 reads null and takes nothing.
OBJ_GameObject* AI_Glob_GetObject(int slot);
void AI_Glob_SetObject(OBJ_GameObject* object, int slot);
// Returns the slot.
int AI_Glob_ClearObject(int slot);
// The main actor, slot 0 of the global AI object table; null when none.
OBJ_GameObject* AI_GetMainActor();

// Registers the natives, clears slots 0 and 1, the saved-game block, the delayed-message list and the
// interpreter.
void AI_InitGlobals();
// Frees the dynamic functions, the reference patch table, the delayed messages and the per-instance
// records (the tables emptied); the natives may be registered again.
void AI_CloseGlobals();
