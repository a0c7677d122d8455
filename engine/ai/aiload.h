// The loader callbacks of the AI files: model files, functions (".ofc"), variables descriptions
// (".ova"), translation tables (".ttt") and instance files. Every count, size and offset is checked
// against the bytes left; a refused file is logged on the debugger output ("AI <reader> <key> refused:
// <reason>") and gives null with nothing allocated.
#pragma once

#include "engine/ai/aitypes.h"

#include <cstddef>
#include <cstdint>

void* AI_LoadModel(std::uint32_t position);
void* AI_LoadFunctions(std::uint32_t position);
void* AI_LoadVariables(std::uint32_t position);
// Fills the dynamic function table; always null.
void* AI_LoadTranslationTable(std::uint32_t position);
void* AI_LoadInstance(std::uint32_t position);

// Reads a function file's bytes into a new function; null (logged) when refused.
AI_Function* AI_ReadFunction(const std::uint8_t* bytes, std::uint32_t size, std::uint32_t key);
// The function keys that a variables file names: its five tracks and its events (as many as the
// record's event count).
struct AI_FunctionKeys
{
    std::uint32_t tracks[AI_kTrackCount];
    std::uint32_t* events; // engine memory, freed by the caller
};
// Reads a variables file's bytes; null (logged) when refused. Queues nothing; the keys go to the out
// record when one is given.
AI_Variables* AI_ReadVariables(const std::uint8_t* bytes, std::uint32_t size, std::uint32_t key, AI_FunctionKeys* keys);

// The most nodes a function file, the most events and the largest block a variables file may hold: far
// above any script, so that the sizes made from them (the pre-decoded steps of a function, the block and
// each instance's copies of it) stay well inside memory.
inline constexpr std::uint32_t AI_kMaxNodes = 1u << 20;
inline constexpr std::uint32_t AI_kMaxEvents = 1u << 16;
inline constexpr std::uint32_t AI_kMaxBlockSize = 1u << 24;

// Allocations of the AI records: zeroed engine memory; a failure raises the memory exception.
void* AI_Alloc(std::size_t size);
void AI_FreeFunction(AI_Function* function);
void AI_FreeVariables(AI_Variables* variables);

// Whether the function is a record the reader made and nobody has freed yet. A word read where a function
// belongs (a variable of a damaged file, a value stored over another type) is run only when it names one.
bool AI_IsLoadedFunction(const AI_Function* function);
// Counts a record made elsewhere (a test's own) as loaded, until it is forgotten.
void AI_NoteFunctionLoaded(const AI_Function* function);
void AI_ForgetFunction(const AI_Function* function);
