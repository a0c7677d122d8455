// The index-row natives: the rows of an index-row modifier (type 4) read and written by row and column,
// copied between objects and filled from an object's position. The type table registers no type 4, so on
// a loaded game these natives find nothing: getters give 0 and setters change nothing.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

struct MDF_IndexRow
{
    std::int32_t cellCount;
    std::int32_t* cells;
    float x;
    float y;
};

// A cell value must stay below the limit.
struct MDF_IndexRows
{
    std::int32_t limit;
    std::int32_t rowCount;
    MDF_IndexRow* rows;
};

// The data of the object's first type-4 modifier; null without one.
MDF_IndexRows* AI_Mdf_FindIndexRows(const OBJ_GameObject* object);
// Rows up to the smaller row count, header values and cells up to the smaller cell count, from the other
// object into the object; a cell at or above the object's limit becomes -1. 1 when rows were copied.
std::int32_t AI_Mdf_CopyType4Rows(OBJ_GameObject* object, OBJ_GameObject* other);
// The cell; the row's cell count when the row is in range but the column is not; 0 when the row is not.
std::int32_t AI_Mdf_GetType4Cell(OBJ_GameObject* object, std::int32_t row, std::int32_t column);
// On the object's channel object for a channel other than -1. Written only in range and below the limit.
void AI_Mdf_SetType4Cell(OBJ_GameObject* object, std::int32_t channel, std::int32_t row, std::int32_t column,
                         std::int32_t value);
// Every cell of a row in range becomes -1; 1 when a row was cleared.
std::int32_t AI_Mdf_ClearType4Row(OBJ_GameObject* object, std::int32_t channel, std::int32_t row);

extern const AI_NativeRow AI_MdfRowsRows[];
extern const std::size_t AI_MdfRowsRowCount;
