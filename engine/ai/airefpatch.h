// stand-in: the interpreter's reference patch table is not built yet; nothing is recorded.
#pragma once

#include <cstdint>

void AI_RefPatch_Register(std::uint32_t key, void** outPointer);
