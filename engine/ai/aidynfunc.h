// Dynamic AI functions: the global table read from the translation tables, the calls (node kind 27)
// and the fix-ups that connect call and body-start nodes with table entries after loading.
#pragma once

#include "engine/ai/aistack.h"
#include "engine/ai/aitypes.h"

#include <cstdint>

inline constexpr std::uint32_t AI_kMaxDynFunctions = 8172;
inline constexpr std::uint32_t AI_kMaxFixups = 16288;

extern const char* const AI_kTranslationCorrupt;
extern const char* const AI_kTranslationFull;

std::uint32_t AI_DynFunctionCount();
AI_DynFunction* AI_DynFunctionAt(std::uint32_t index);
// The first entry with the id; null when none.
AI_DynFunction* AI_FindDynFunction(std::uint32_t id);
// Frees every entry and empties the dynamic call stack.
void AI_FreeDynFunctions();

// The text form of a translation table, size bytes (no terminator needed): null, or one of the two
// error texts; the entries read before an error stay.
const char* AI_ParseTranslationTable(const char* text, std::uint32_t size);
// The binary form: a count and 88-byte records; the same errors.
const char* AI_ParseBinaryTranslationTable(const std::uint8_t* bytes, std::uint32_t size);

// Records a call node (kind 27) or a body-start node (kind 28) for the next fix-up; false (logged) when
// the list is full.
bool AI_AddCallFixup(AI_Node* node);
bool AI_AddBodyFixup(AI_Node* node);
// Connects the recorded nodes with their table entries, clears the dynamic call stack and both lists,
// then applies the reference patch table.
void AI_FixDynFunctions();
void AI_ClearDynFixups();
// The matching argument end (kind 16) of a call node, nested calls passed over; the node before the end
// node when there is none.
AI_Node* AI_ArgumentsEnd(AI_Node* call);
// The functions of the active dynamic calls, innermost last (AI_DynDepth of them).
extern AI_DynFunction* AI_DynCallStack[AI_kMaxDynFunctions];

// A called function's frame: the frame base past the caller's frame (the first one at byte 7168), an
// empty extent and the function on the dynamic call stack; and back off the call stack. Inline: every
// dynamic call makes both.
inline void AI_DynEnterFrame(AI_DynFunction* function)
{
    AI_FrameBase = AI_DynDepth > 0 ? AI_FrameBase + AI_FrameExtent + 128 : AI_kFirstDynFrame;
    AI_FrameExtent = 0;
    AI_DynCallStack[AI_DynDepth++] = function;
}

inline void AI_DynLeaveFrame()
{
    AI_DynCallStack[--AI_DynDepth] = nullptr;
}
// Forgets every body, fix-up and patch node that lies in the node array being freed.
void AI_ForgetNodes(const AI_Node* nodes, std::uint32_t count);
