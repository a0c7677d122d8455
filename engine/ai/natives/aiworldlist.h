// Native 8006: loads a world list by key (and places the pending object of native 8007 into it).
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/aitypes.h"

#include <cstddef>
#include <cstdint>

// Loads the world list; returns 0.
int AI_Wor_LoadWorldList(std::uint32_t key);
// Takes the key (an int; a float is rounded to the nearest, ties to even) and pushes the result.
AI_Word AI_Wor_LoadWorldList_Native(AI_Node* node);

extern const AI_NativeRow AI_WorldListRows[];
extern const std::size_t AI_WorldListRowCount;
