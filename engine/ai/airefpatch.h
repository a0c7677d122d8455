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
// Forgets every out-pointer in [first, last) (the array that holds them is being freed).
void AI_RefPatch_ForgetOutPointers(const void* first, const void* last);
// The out-pointers in [first, last) follow their array to its new place (it was moved to start at to).
void AI_RefPatch_MoveOutPointers(const void* first, const void* last, void* to);
// Drops the recorded nodes in [first, last) (their array is being freed).
void AI_RefPatch_ForgetNodes(const AI_Node* first, const AI_Node* last);
// Recorded nodes over every key (tests).
std::uint32_t AI_RefPatch_NodeCount();
