// The reference patch table of interpreted mode: reference constants recorded by key at link, and the
// out-pointers of loads that scripts may reference; applying it writes each dirty key's current address
// into its recorded nodes. In compiled mode (the compiled-AI word) every operation returns at once.
#pragma once

#include "engine/ai/aitypes.h"

#include <cstdint>

void AI_RefPatch_AddNode(std::uint32_t key, AI_Node* node);
void AI_RefPatch_Register(std::uint32_t key, void** outPointer);
void AI_RefPatch_Apply();
void AI_RefPatch_Clear();
// Forgets an out-pointer whose record is being freed.
void AI_RefPatch_Unregister(void** outPointer);
// Drops the recorded nodes in [first, last) (their array is being freed).
void AI_RefPatch_ForgetNodes(const AI_Node* first, const AI_Node* last);
// Recorded nodes over every key (tests).
std::uint32_t AI_RefPatch_NodeCount();
