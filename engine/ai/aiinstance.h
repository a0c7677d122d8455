// AI instances and models: loading an instance by key, linking a model once, preparing, resetting,
// copying and freeing instances and models.
#pragma once

#include "engine/ai/aicustomdata.h"
#include "engine/ai/aidynfunc.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstrec.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/airefpatch.h"
#include "engine/ai/airun.h"
#include "engine/ai/aitypes.h"

#include <atomic>
#include <cstdint>

// Loads the instance file, resolves the load, prepares the instance and resets it (not fully); null
// when the instance cannot be loaded.
AI_Instance* AI_LoadInstanceByKey(std::uint32_t key);

// Links the model once (counting its function references first), then gives the instance its blocks.
void AI_PrepareInstance(AI_Instance* instance);
void AI_AllocInstanceVars(AI_Instance* instance);
void AI_LinkModel(AI_Model* model);
// A checked node's field (unless its kind keeps it) and kind turned into table positions: the link of
// function nodes and of event-track AI calls alike.
void AI_LinkNodeIds(AI_Node* node);
// Whether the function is one the model holds: a slot of its own, or a track or event function of its
// variables.
bool AI_ModelOwnsFunction(const AI_Model* model, const AI_Function* function);
// Turns ids into table positions and resolves reference constants (AI_ResolveLinkedRef); string constants
// point into the function's data block. Kinds 27 and 28 go to the dynamic-call fix-up lists. The nodes of the
// function itself get their pre-decoded form.
void AI_LinkFunctionNodes(AI_Node* nodes, AI_Function* function);
void AI_ResolveVarRefs(std::uint8_t* block, AI_VarDesc* descs, std::uint32_t count, bool convert);
void AI_MergeInstanceVars(AI_Instance* instance);

// Restarts the instance: tracks (except for the universe), then the variables from the initial values
// (for the universe only those with flag 0x20 unless full). Returns the model's variables; null without
// model or variables.
AI_Variables* AI_ResetInstance(AI_Instance* instance, bool full);
// A copy of a variables record with blocks of its own, held by no model.
AI_Variables* AI_CopyVariables(const AI_Variables* source);
// A copy of the instance with blocks of its own, no listeners and no record, reset (not fully).
AI_Instance* AI_CopyInstance(const AI_Instance* source);
// Gives the new object a copy of the source object's instance (nothing when the source has none or the
// new object has no extended data).
void AI_CloneInstance(OBJ_GameObject* source, OBJ_GameObject* target);

// With report set, the steps go to the streaming loader's yield point.
void AI_FreeModel(AI_Model* model, bool report = false);
void AI_FreeInstance(AI_Instance* instance, bool report = false);

// Moves on whenever an instance is freed or an object is given a copy: a caller that keeps an object's
// resolved instance between frames (within one world generation) resolves it again once this changes. The
// streaming loader frees the instances of the worlds it unloads on its own thread.
extern std::atomic<std::uint32_t> AI_InstanceEpochCounter;
inline std::uint32_t AI_InstanceEpoch()
{
    return AI_InstanceEpochCounter.load(std::memory_order_relaxed);
}

// Makes the instance the script context's current instance (both copies).
void AI_SetCurrentInstance(AI_Instance* instance);

// The AI instance of an object's extended data; null without.
AI_Instance* AI_InstanceOfObject(const OBJ_GameObject* object);
