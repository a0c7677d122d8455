/*
 * Reads and writes rows of integer cells, each with two float header values, that belong to an
 * object's modifier. A native finds the record, then narrows it with RowAt and CellAt, which pass
 * null along, so one test at the end covers a missing record, row or cell. Single-cell writes go
 * through WriteBelowLimit, which keeps values below the record's limit. Some natives work on a
 * channel object instead, chosen by Target. The arrays belong to the modifier; nothing here
 * allocates or resizes them.
 */
#include "engine/ai/natives/aimdfrows.h"

#include "engine/ai/natives/aiobjframe.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/animation.h"

#include <algorithm>

namespace
{
MDF_IndexRow* RowAt(MDF_IndexRows* rows, std::int32_t row)
{
    // The lower bound is tested apart because row is signed and comes straight from a script.
    return rows && rows->rows && row >= 0 && row < rows->rowCount ? &rows->rows[row] : nullptr;
}

std::int32_t* CellAt(MDF_IndexRow* row, std::int32_t column)
{
    return row && row->cells && column >= 0 && column < row->cellCount ? &row->cells[column] : nullptr;
}

// The object itself for channel -1, else its channel object (null without one).
OBJ_GameObject* Target(OBJ_GameObject* object, std::int32_t channel)
{
    if (!object || channel == -1)
    {
        return object;
    }
    return ANI_GetChannelObject(object, channel);
}

// Only the upper side is checked: with limit 8 a 7 is written, an 8 leaves the old value, and a
// negative value such as -1 passes. rows may be null only if cell is null too, which holds when
// the cell was found through the same rows.
void WriteBelowLimit(const MDF_IndexRows* rows, std::int32_t* cell, std::int32_t value)
{
    if (cell && value < rows->limit)
    {
        *cell = value;
    }
}

std::int32_t GetLimit(OBJ_GameObject* object)
{
    const MDF_IndexRows* rows = AI_Mdf_FindIndexRows(object);
    return rows ? rows->limit : 0;
}

std::int32_t GetRowCount(OBJ_GameObject* object)
{
    const MDF_IndexRows* rows = AI_Mdf_FindIndexRows(object);
    return rows ? rows->rowCount : 0;
}

// The header field is a template argument, so x and y share one body.
template <float MDF_IndexRow::*Field> float GetHeader(OBJ_GameObject* object, std::int32_t row)
{
    const MDF_IndexRow* r = RowAt(AI_Mdf_FindIndexRows(object), row);
    return r ? r->*Field : 0.0f;
}

template <float MDF_IndexRow::*Field> void SetHeader(OBJ_GameObject* object, std::int32_t row, float value)
{
    if (MDF_IndexRow* r = RowAt(AI_Mdf_FindIndexRows(object), row))
    {
        r->*Field = value;
    }
}

// The script order here is row, value, column, unlike AI_Mdf_SetType4Cell, which takes the column
// before the value.
void SetCellChecked(OBJ_GameObject* object, std::int32_t row, std::int32_t value, std::int32_t column)
{
    MDF_IndexRows* rows = AI_Mdf_FindIndexRows(object);
    WriteBelowLimit(rows, CellAt(RowAt(rows, row), column), value);
}

// The row of the other object (or its channel object) takes the call object's position in its headers,
// the height raised by lift, and, with setCells, its first two cells.
void FillRow(OBJ_GameObject* object, OBJ_GameObject* other, std::int32_t channel, std::int32_t row, float lift,
             bool setCells, std::int32_t value0, std::int32_t value1)
{
    MDF_IndexRows* rows = AI_Mdf_FindIndexRows(other ? Target(other, channel) : nullptr);
    MDF_IndexRow* r = RowAt(rows, row);
    // Tested before the first write, so without a call object the cells stay untouched as well.
    if (!r || !object)
    {
        return;
    }
    if (setCells)
    {
        // Each value is checked by itself: one at or above the limit skips its own cell, while the
        // other cell and the headers are still written.
        WriteBelowLimit(rows, CellAt(r, 0), value0);
        WriteBelowLimit(rows, CellAt(r, 1), value1);
    }
    MATH_Vector position;
    AI_Obj_GetPosition(object, &position);
    r->x = position.x;
    // The header's y takes the height and position.z is not stored. With a lift of 1.0, a height
    // of 2.0 is stored as 3.0.
    r->y = position.y + lift;
}

void SetRowFromObject(OBJ_GameObject* object, OBJ_GameObject* other, std::int32_t channel, std::int32_t row,
                      std::int32_t value0, std::int32_t value1)
{
    FillRow(object, other, channel, row, 0.0f, true, value0, value1);
}

void SetRowPosition(OBJ_GameObject* object, OBJ_GameObject* other, std::int32_t channel, std::int32_t row)
{
    // The two zeros are placeholders: with setCells false they are not written.
    FillRow(object, other, channel, row, 1.0f, false, 0, 0);
}

// Drops the copied flag, so the native has no result; ClearRow does the same.
void CopyRows(OBJ_GameObject* object, OBJ_GameObject* other)
{
    AI_Mdf_CopyType4Rows(object, other);
}

void ClearRow(OBJ_GameObject* object, std::int32_t channel, std::int32_t row)
{
    AI_Mdf_ClearType4Row(object, channel, row);
}
} // namespace

MDF_IndexRows* AI_Mdf_FindIndexRows(const OBJ_GameObject* object)
{
    return static_cast<MDF_IndexRows*>(MDF_GetType4Data(object));
}

std::int32_t AI_Mdf_CopyType4Rows(OBJ_GameObject* object, OBJ_GameObject* other)
{
    MDF_IndexRows* target = AI_Mdf_FindIndexRows(object);
    MDF_IndexRows* source = AI_Mdf_FindIndexRows(other);
    if (!target || !source || !target->rows || !source->rows)
    {
        return 0;
    }
    // Rows of the target beyond the smaller count keep their contents. A count of 0 or less skips
    // the loop and gives 0.
    const std::int32_t rowCount = std::min(target->rowCount, source->rowCount);
    for (std::int32_t i = 0; i < rowCount; ++i)
    {
        MDF_IndexRow& to = target->rows[i];
        const MDF_IndexRow& from = source->rows[i];
        to.x = from.x;
        to.y = from.y;
        // Headers are copied even when one side has no cell array; only the cells are left out
        // then.
        const std::int32_t cells = to.cells && from.cells ? std::min(to.cellCount, from.cellCount) : 0;
        for (std::int32_t c = 0; c < cells; ++c)
        {
            // The target's limit decides, not the source's. With limit 8 and two target cells, a
            // source row of 2, 9, 4 arrives as 2, -1. Unlike WriteBelowLimit, a value that is too
            // large replaces the old one.
            to.cells[c] = from.cells[c] < target->limit ? from.cells[c] : -1;
        }
    }
    return rowCount > 0 ? 1 : 0;
}

std::int32_t AI_Mdf_GetType4Cell(OBJ_GameObject* object, std::int32_t row, std::int32_t column)
{
    MDF_IndexRow* r = RowAt(AI_Mdf_FindIndexRows(object), row);
    if (!r)
    {
        return 0;
    }
    const std::int32_t* cell = CellAt(r, column);
    // Asking for column -1 therefore gives the row's length. The result alone does not tell a
    // length from a cell value.
    return cell ? *cell : r->cellCount;
}

void AI_Mdf_SetType4Cell(OBJ_GameObject* object, std::int32_t channel, std::int32_t row, std::int32_t column,
                         std::int32_t value)
{
    MDF_IndexRows* rows = AI_Mdf_FindIndexRows(Target(object, channel));
    WriteBelowLimit(rows, CellAt(RowAt(rows, row), column), value);
}

std::int32_t AI_Mdf_ClearType4Row(OBJ_GameObject* object, std::int32_t channel, std::int32_t row)
{
    MDF_IndexRow* r = RowAt(AI_Mdf_FindIndexRows(Target(object, channel)), row);
    if (!r || !r->cells)
    {
        return 0;
    }
    // A negative cell count is raised to 0, since an end before the start would make the fill run
    // outside the array.
    std::fill(r->cells, r->cells + std::max(r->cellCount, 0), -1);
    return 1;
}

// Two natives set a single cell: SetCellChecked works on the object itself, AI_Mdf_SetType4Cell
// also takes a channel.
const AI_NativeRow AI_MdfRowsRows[] = {
    {8250, AI_Obj_Native<GetLimit>},
    {8251, AI_Obj_Native<GetRowCount>},
    {8252, AI_Obj_Native<GetHeader<&MDF_IndexRow::x>>},
    {8253, AI_Obj_Native<SetHeader<&MDF_IndexRow::x>>},
    {8254, AI_Obj_Native<GetHeader<&MDF_IndexRow::y>>},
    {8255, AI_Obj_Native<SetHeader<&MDF_IndexRow::y>>},
    {8256, AI_Obj_Native<AI_Mdf_GetType4Cell>},
    {8257, AI_Obj_Native<SetCellChecked>},
    {8261, AI_Obj_Native<SetRowFromObject>},
    {8262, AI_Obj_Native<SetRowPosition>},
    {8263, AI_Obj_Native<AI_Mdf_SetType4Cell>},
    {8264, AI_Obj_Native<ClearRow>},
    {8265, AI_Obj_Native<CopyRows>},
};
const std::size_t AI_MdfRowsRowCount = sizeof AI_MdfRowsRows / sizeof AI_MdfRowsRows[0];
