// Native 8005: a world of the loaded array and a value, traced on the debugger output and otherwise
// left alone.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/aitypes.h"

#include <cstddef>

// Takes the index and the value and writes "AI 8005: world INDEX, TYPE VALUE".
AI_Word AI_Wor_DebugWorld_Native(AI_Node* node);

extern const AI_NativeRow AI_WorldDebugRows[];
extern const std::size_t AI_WorldDebugRowCount;
