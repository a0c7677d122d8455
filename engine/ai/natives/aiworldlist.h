// Native 8006: asks for a world list by key, loaded at the frame's end (with the pending object of native
// 8007 placed into it).
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/aitypes.h"

#include <cstddef>
#include <cstdint>

// Loads the world list; returns 0.
int AI_Wor_LoadWorldList(std::uint32_t key);
// Takes the key (an int; a float is rounded to the nearest, ties to even), asks for the list and pushes 0.
AI_Word AI_Wor_LoadWorldList_Native(AI_Node* node);

extern const AI_NativeRow AI_WorldListRows[];
extern const std::size_t AI_WorldListRowCount;
