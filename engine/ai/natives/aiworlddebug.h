// Native 8005: a world of the loaded array and a value, traced on the debugger output and otherwise
// left alone.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/aitypes.h"

#include <cstddef>
#include <cstdint>

// Writes "AI 8005: world INDEX, TYPE VALUE" for a value of the type index (4
// bytes readable, 12 for a vector).
void AI_Wor_DebugWorld(std::int32_t index, std::uint16_t type, const void* value);
// Takes the index and the value and writes them as above.
AI_Word AI_Wor_DebugWorld_Native(AI_Node* node);

extern const AI_NativeRow AI_WorldDebugRows[];
extern const std::size_t AI_WorldDebugRowCount;
