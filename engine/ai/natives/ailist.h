// Searches and copies over int arrays of scripts. Counts are cut to the arrays' dimension words; a count
// of 0 or less finds nothing and copies nothing.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

// Copies count words (the arrays may overlap).
void AI_List_CopyInts(std::int32_t* destination, const std::int32_t* source, std::int32_t count);
// The index of the first entry equal to the key, -1 when none.
std::int32_t AI_List_FindInt(const std::int32_t* array, std::int32_t count, std::int32_t key);
// Bits shift to shift + width - 1 of the value, moved down to bit 0 (bits past 31 read as 0).
std::int32_t AI_List_GetBitField(std::int32_t value, std::int32_t shift, std::int32_t width);

extern const AI_NativeRow AI_ListRows[];
extern const std::size_t AI_ListRowCount;
