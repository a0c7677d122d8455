// Searches, filters and partitions over object arrays of scripts. Entries are 32-bit object words;
// 0 and 0xFFFFFFFF are empty. Counts are cut to the arrays' dimension words.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

// The index of the object nearest to the point (lowest on ties), -1 when none.
std::int32_t AI_List_FindNearest(const std::uint32_t* objects, std::int32_t count, const MATH_Vector* point);
// The index of the best score cos(direction, position - point) - distance / k (the distance term only
// for k != 0), walking down from count - 1 (highest on ties); count - 1 when every entry is passed over.
std::int32_t AI_List_FindBestInDirection(const std::uint32_t* objects, std::int32_t count, const MATH_Vector* point,
                                         const MATH_Vector* direction, float k);
// The same with the centres of the objects' bounding volumes as their positions.
std::int32_t AI_List_FindBestInDirectionByBounds(const std::uint32_t* objects, std::int32_t count,
                                                 const MATH_Vector* point, const MATH_Vector* direction, float k);
// Accepted entries first: a rejected one (null entries included) swaps with the last and the count drops.
// Returns the number accepted.
std::int32_t AI_List_Partition(std::uint32_t* objects, std::int32_t count, std::uint32_t required,
                               std::uint32_t excluded, std::int32_t selector);

extern const AI_NativeRow AI_ListObjRows[];
extern const std::size_t AI_ListObjRowCount;
