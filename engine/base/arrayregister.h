// The register of arrays that the engine compacts at its compaction times: every pointer or pair array
// created with a threshold other than 1.0 while the register exists.
#pragma once

#include "engine/base/memarray.h"

// Engine base initialisation; a register left from before is emptied first.
void MEM_InitArrayRegister();
// Engine close.
void MEM_FreeArrayRegister();
// Called by the arrays themselves; nothing happens while the register does not exist.
void MEM_RegisterArray(MEM_ArrayHeader* array);
void MEM_UnregisterArray(MEM_ArrayHeader* array);
std::uint32_t MEM_RegisteredArrayCount();
// Compacts every registered array whose free ratio exceeds its threshold.
void MEM_CompactRegisteredArrays();
