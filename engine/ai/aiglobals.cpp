/*
 * Holds a small table of global AI objects with bounds-checked access, and starts and closes the
 * AI's shared state. AI_InitGlobals registers the natives and resets the interpreter;
 * AI_CloseGlobals releases the tables and unregisters the natives last.
 */
#include "engine/ai/aiglobals.h"

#include "engine/ai/aidynfunc.h"
#include "engine/ai/aiinstrec.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/airefpatch.h"
#include "engine/ai/airegistry.h"
#include "engine/ai/aisaveblock.h"
#include "engine/ai/natives/aiobjlifecycle.h"

#include <cstring>

OBJ_GameObject* AI_GlobalObjects[AI_kGlobalObjectSlots] = {};

OBJ_GameObject* AI_Glob_GetObject(int slot)
{
    return slot >= 0 && slot < AI_kGlobalObjectSlots ? AI_GlobalObjects[slot] : nullptr;
}

void AI_Glob_SetObject(OBJ_GameObject* object, int slot)
{
    if (slot >= 0 && slot < AI_kGlobalObjectSlots)
    {
        AI_GlobalObjects[slot] = object;
    }
}

int AI_Glob_ClearObject(int slot)
{
    AI_Glob_SetObject(nullptr, slot);
    // The slot comes back unchanged even when it lies outside the table and nothing was cleared.
    return slot;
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
    AI_Msg_ResetDelayed();
    std::memset(AI_SaveBlock, 0, sizeof AI_SaveBlock);
    AI_ResetInterpreter();
}

void AI_CloseGlobals()
{
    AI_FreeDynFunctions();
    // Freeing the functions leaves the fix-up lists filled, so they are emptied separately.
    AI_ClearDynFixups();
    AI_RefPatch_Clear();
    AI_Msg_ResetDelayed();
    AI_InstRec_Reset(true);
    AI_Obj_ClearDestroyedList();
    AI_UnregisterNatives();
}
