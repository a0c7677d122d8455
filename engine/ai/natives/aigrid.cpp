/*
 * Script natives for the navigation grids, in two layers. A handler pops its arguments off the AI
 * stack, calls the matching AI_Grid_ function, pushes the answer if there is one and returns the
 * next node. The AI_Grid_ functions find the grid under a world point, bring the script's integers
 * into the range the NAV_ calls take and supply the answer when there is no grid. Filter objects,
 * write flags and the cell type list are not passed along as arguments: their own natives store
 * them in the NAV module in earlier calls. The row table at the end binds native ids to handlers.
 */
#include "engine/ai/natives/aigrid.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiarrayref.h"
#include "engine/collision/navpath.h"
#include "engine/collision/navstamps.h"
#include "engine/collision/navtable.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr MATH_Vector kZero{0.0f, 0.0f, 0.0f};
// The footprint of a disc touches at most four cells.
constexpr int kDiscCells = 4;

// Can be null, so the stamping functions test the result before they write.
NAV_Grid* GridFor(const MATH_Vector* point)
{
    return NAV_FindGridForPoint(point);
}

// The position is the translation row of the object's first matrix. On false, out is left
// unwritten, so callers must not read it then.
bool PositionOf(const OBJ_GameObject* object, MATH_Vector* out)
{
    if (!object || !object->matrices)
    {
        return false;
    }
    const float* t = object->matrices[0].m[3];
    *out = {t[0], t[1], t[2]};
    return true;
}

// Cell values are bytes, so only the low eight bits of a script integer survive: 300 becomes 44
// and -1 becomes 255.
std::uint8_t Byte(std::int32_t value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

// Common ending of the handlers that answer with an integer: the result goes on the stack only
// after all arguments have been taken off it.
AI_Word PushInt(AI_Node* node, std::int32_t value)
{
    AI_Stack_PushInt(value);
    return AI_Next(node);
}

AI_Word PushVector(AI_Node* node, const MATH_Vector& value)
{
    AI_Stack_PushVector(value);
    return AI_Next(node);
}

// The three groups of context behaviour: the frame (the call object read, the context reset), a reset
// without reading, and the context left alone (the handler takes no object).
AI_Word CenterWindows(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    const MATH_Vector point = AI_Stack_TakeVector();
    AI_Grid_CenterWindows(object, &point);
    return AI_Next(node);
}

AI_Word SetCell(AI_Node* node)
{
    AI_ResetTarget();
    // The last argument lies on top, so arguments come off in reverse. Each pop has its own
    // statement because C++ leaves the evaluation order of call arguments open, and a changed
    // order would read vector words as an integer.
    const std::int32_t value = AI_Stack_TakeInt();
    const MATH_Vector point = AI_Stack_TakeVector();
    AI_Grid_SetCellAtPoint(&point, value);
    return AI_Next(node);
}

// The reader is a template argument, so each instance is a plain function that fits a row of the
// table.
template <std::int32_t (*Read)(const MATH_Vector*)> AI_Word ReadAtPoint(AI_Node* node)
{
    AI_ResetTarget();
    const MATH_Vector point = AI_Stack_TakeVector();
    return PushInt(node, Read(&point));
}

AI_Word TestSegment(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    // The flags word travels as an object argument: its 32 bits are taken as they stand.
    std::uint8_t slot[AI_kLargestValue];
    // The buffer has room for the largest stack value, though only its first four bytes are used;
    // memcpy takes those bits without any conversion.
    AI_Stack_Take(slot);
    std::uint32_t o;
    std::memcpy(&o, slot, sizeof o);
    const float f = AI_Stack_TakeFloat();
    const std::int32_t e = AI_Stack_TakeInt();
    const std::int32_t d = AI_Stack_TakeInt();
    const std::int32_t c = AI_Stack_TakeInt();
    const std::int32_t b = AI_Stack_TakeInt();
    const std::int32_t a = AI_Stack_TakeInt();
    const MATH_Vector to = AI_Stack_TakeVector();
    const MATH_Vector from = AI_Stack_TakeVector();
    // Three words make one vector, so capacity counts whole points: 10 stands for 30 words.
    const AI_ArrayRef result = AI_Stack_TakeArrayOf(3);
    return PushInt(node, AI_Grid_TestSegment(object, reinterpret_cast<MATH_Vector*>(result.words), result.capacity,
                                             &from, &to, a, b, c, d, e, f, o));
}

AI_Word SnapToCell(AI_Node* node)
{
    AI_ResetTarget();
    const MATH_Vector point = AI_Stack_TakeVector();
    MATH_Vector out;
    // The inside flag is dropped here; the script gets only the vector, which is written on both
    // paths of the function.
    AI_Grid_SnapToCell(&point, &out);
    return PushVector(node, out);
}

AI_Word WriteCellFiltered(AI_Node* node)
{
    AI_ResetTarget();
    const std::int32_t value = AI_Stack_TakeInt();
    const MATH_Vector point = AI_Stack_TakeVector();
    AI_Grid_WriteCellFiltered(&point, value);
    return AI_Next(node);
}

AI_Word StampShape(AI_Node* node)
{
    AI_ResetTarget();
    const std::int32_t value = AI_Stack_TakeInt();
    const std::int32_t shape = AI_Stack_TakeInt();
    const MATH_Vector point = AI_Stack_TakeVector();
    return PushInt(node, AI_Grid_StampShape(&point, shape, value));
}

AI_Word PathClearance(AI_Node* node)
{
    AI_ResetTarget();
    // This argument is not used, but it must still come off the stack or the two takes below would
    // read the wrong values.
    AI_Stack_TakeInt();
    const std::int32_t count = AI_Stack_TakeInt();
    const AI_ArrayRef points = AI_Stack_TakeArrayOf(3);
    return PushInt(node,
                   AI_Grid_PathClearance(reinterpret_cast<const MATH_Vector*>(points.words), points.capacity, count));
}

AI_Word StampPair(AI_Node* node)
{
    AI_ResetTarget();
    // The stack order differs from the parameter order of AI_Grid_StampPair, so match these locals
    // by name when changing either side.
    const MATH_Vector direction = AI_Stack_TakeVector();
    const std::int32_t value = AI_Stack_TakeInt();
    const std::int32_t single = AI_Stack_TakeInt();
    const MATH_Vector point = AI_Stack_TakeVector();
    return PushInt(node, AI_Grid_StampPair(&point, single, value, &direction));
}

template <void (*Set)(OBJ_GameObject*)> AI_Word SetObject(AI_Node* node)
{
    Set(AI_Stack_TakeObject());
    return AI_Next(node);
}

AI_Word SetWriteFlags(AI_Node* node)
{
    AI_Grid_SetWriteFlags(AI_Stack_TakeInt());
    return AI_Next(node);
}

AI_Word FindFreeCellToward(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    const float maxDistance = AI_Stack_TakeFloat();
    const MATH_Vector target = AI_Stack_TakeVector();
    MATH_Vector out;
    // No test is needed before the push: the function sets out to the zero vector before anything
    // else.
    AI_Grid_FindFreeCellToward(object, &target, maxDistance, &out);
    return PushVector(node, out);
}

AI_Word StampDisc(AI_Node* node)
{
    AI_ResetTarget();
    const std::int32_t value = AI_Stack_TakeInt();
    const float radius = AI_Stack_TakeFloat();
    // An output array: the script passes it in and AI_Grid_StampDisc fills it with cell centres.
    const AI_ArrayRef cells = AI_Stack_TakeArrayOf(3);
    const MATH_Vector point = AI_Stack_TakeVector();
    return PushInt(
        node, AI_Grid_StampDisc(&point, reinterpret_cast<MATH_Vector*>(cells.words), cells.capacity, radius, value));
}

AI_Word TestSight(AI_Node* node)
{
    // The target object is the only input, so nothing is popped before the result is pushed.
    return PushInt(node, AI_Grid_TestSight(AI_TakeTarget()));
}

AI_Word StampRect(AI_Node* node)
{
    AI_ResetTarget();
    const std::int32_t value = AI_Stack_TakeInt();
    const MATH_Vector to = AI_Stack_TakeVector();
    const MATH_Vector from = AI_Stack_TakeVector();
    return PushInt(node, AI_Grid_StampRect(&from, &to, value));
}

AI_Word GetCount(AI_Node* node)
{
    return PushInt(node, AI_Grid_GetCount());
}

AI_Word QueryFromPoint(AI_Node* node)
{
    const MATH_Vector point = AI_Stack_TakeVector();
    const std::int32_t option = AI_Stack_TakeInt();
    const float radius = AI_Stack_TakeFloat();
    MATH_Vector out;
    AI_Grid_QueryFromPoint(radius, option, &point, &out);
    return PushVector(node, out);
}

AI_Word CollectFromPoint(AI_Node* node)
{
    const std::int32_t count = AI_Stack_TakeInt();
    // Taken in single words, not in threes, because each collected cell value fills one integer of
    // the script array.
    const AI_ArrayRef values = AI_Stack_TakeArray();
    const MATH_Vector offset = AI_Stack_TakeVector();
    const MATH_Vector point = AI_Stack_TakeVector();
    const float radius = AI_Stack_TakeFloat();
    return PushInt(node,
                   AI_Grid_CollectFromPoint(radius, &point, &offset, reinterpret_cast<std::int32_t*>(values.words),
                                            values.capacity, count));
}

AI_Word ClearCellTypes(AI_Node* node)
{
    AI_Grid_ClearCellTypes();
    return AI_Next(node);
}

AI_Word AddCellType(AI_Node* node)
{
    // The index, or -1 for a full list, is not pushed, so the script does not learn whether the
    // value was added.
    AI_Grid_AddCellType(AI_Stack_TakeInt());
    return AI_Next(node);
}
} // namespace

void AI_Grid_CenterWindows(OBJ_GameObject* object, const MATH_Vector* point)
{
    // A null object or one without a world leaves the list null, and the loop below then does not
    // run.
    const NAV_GridList* list = object && object->world ? object->world->waypointNetworks : nullptr;
    for (std::uint32_t i = 0; list && i < list->count; ++i)
    {
        NAV_Grid* grid = list->grids[i];
        int x, y;
        if (grid)
        {
            // The result is ignored on purpose: a point outside the grid is clamped to a cell of
            // it, so this grid's window still moves as near to the point as it can.
            NAV_PointToGridCell(grid, point, &x, &y);
            NAV_CentreWindow(grid, x, y);
        }
    }
}

void AI_Grid_SetCellAtPoint(const MATH_Vector* point, std::int32_t value)
{
    if (NAV_Grid* grid = GridFor(point))
    {
        NAV_WriteCellAtPoint(grid, point, Byte(value));
    }
}

std::int32_t AI_Grid_GetCellAtPoint(const MATH_Vector* point)
{
    const NAV_Grid* grid = GridFor(point);
    // 0 also stands for no grid, so the caller cannot tell that case from a cell that holds 0.
    return grid ? NAV_GetCellTypeAtPoint(grid, point) : 0;
}

std::int32_t AI_Grid_IsPointInside(const MATH_Vector* point)
{
    const NAV_Grid* grid = GridFor(point);
    int x, y;
    // Asks the window test, while AI_Grid_SnapToCell asks the one for the whole grid. The cell
    // indices are required by the call and then dropped.
    return grid && NAV_PointToWindowCell(grid, point, &x, &y) ? 1 : 0;
}

std::int32_t AI_Grid_TestSegment(OBJ_GameObject* object, MATH_Vector* result, std::int32_t capacity,
                                 const MATH_Vector* from, const MATH_Vector* to, std::int32_t a, std::int32_t b,
                                 std::int32_t c, std::int32_t d, std::int32_t e, float f, std::uint32_t o)
{
    // Set before the search and not put back here, so it stays 1 after the function returns.
    NAV_PathTestFlag = 1;
    NAV_Grid* gridFrom = GridFor(from);
    NAV_Grid* gridTo = GridFor(to);
    // The script's limit is cut to the room in its array: e of 50 with room for 20 points gives
    // 20. Zero or a negative limit skips the search and answers 0.
    const int maxPoints = std::min(e, capacity);
    std::int32_t found = 0;
    // The two points may lie in different grids, but each needs one.
    if (gridFrom && gridTo && result && maxPoints > 0)
    {
        found =
            NAV_FindPath(object, gridFrom, gridTo, from, to, result, a, b, static_cast<float>(c), d, maxPoints, f, o);
    }
    // Runs even when no search took place, so filter object B counts for one call and must be set
    // again before the next. Slot 0 is left as it is.
    NAV_FilterObjects[1] = nullptr;
    return found;
}

std::int32_t AI_Grid_SnapToCell(const MATH_Vector* point, MATH_Vector* out)
{
    const NAV_Grid* grid = GridFor(point);
    if (!grid)
    {
        *out = kZero;
        return 0;
    }
    int x, y;
    // Cells are one unit wide, so adding 0.5 goes from a cell's corner to its centre: cell 12 in a
    // grid with origin 100 gives 112.5.
    const bool inside = NAV_PointToGridCell(grid, point, &x, &y);
    *out = {static_cast<float>(x) + grid->originX + 0.5f, static_cast<float>(y) + grid->originY + 0.5f, grid->height};
    return inside ? 1 : 0;
}

void AI_Grid_WriteCellFiltered(const MATH_Vector* point, std::int32_t value)
{
    if (NAV_Grid* grid = GridFor(point))
    {
        // The one difference from AI_Grid_SetCellAtPoint is this call, NAV_MarkCellAtPoint in
        // place of NAV_WriteCellAtPoint.
        NAV_MarkCellAtPoint(grid, point, Byte(value));
    }
}

std::int32_t AI_Grid_StampShape(const MATH_Vector* point, std::int32_t shape, std::int32_t value)
{
    NAV_Grid* grid = GridFor(point);
    return grid ? NAV_MarkBlockFootprint(grid, point, shape, Byte(value)) : 0;
}

std::int32_t AI_Grid_PathClearance(const MATH_Vector* points, std::int32_t capacity, std::int32_t count)
{
    // A count of 8 with room for 5 reads points 0 to 4. The test below also keeps the index n - 1
    // from going negative.
    const std::int32_t n = std::min(count, capacity);
    if (!points || n <= 0)
    {
        return 0;
    }
    const NAV_Grid* first = GridFor(&points[0]);
    const NAV_Grid* last = GridFor(&points[n - 1]);
    // The last point's grid goes in ahead of the first point's. Both have the same type, so the
    // compiler would not notice a swap.
    return first ? NAV_LastPointNearWall(last, first, points, n) : 0;
}

std::int32_t AI_Grid_StampPair(const MATH_Vector* point, std::int32_t single, std::int32_t value,
                               const MATH_Vector* direction)
{
    NAV_Grid* grid = GridFor(point);
    return grid ? NAV_MarkEdgeFootprint(grid, point, single, Byte(value), direction) : 0;
}

void AI_Grid_SetFilterObjectA(OBJ_GameObject* object)
{
    // Only the pointer is stored, and AI_Grid_TestSegment does not clear this slot; passing null
    // empties it.
    NAV_FilterObjects[0] = object;
}

void AI_Grid_SetFilterObjectB(OBJ_GameObject* object)
{
    NAV_FilterObjects[1] = object;
}

void AI_Grid_SetWriteFlags(std::int32_t flags)
{
    NAV_WriteFlags = static_cast<std::uint32_t>(flags);
}

void AI_Grid_FindFreeCellToward(OBJ_GameObject* object, const MATH_Vector* target, float maxDistance, MATH_Vector* out)
{
    *out = kZero;
    MATH_Vector position;
    // The grid is the one under the target, not under the object, and the candidate is snapped to
    // a free cell of that grid.
    const NAV_Grid* grid = GridFor(target);
    if (!grid || !PositionOf(object, &position))
    {
        return;
    }
    const MATH_Vector d{target->x - position.x, target->y - position.y, target->z - position.z};
    // The length is the divisor below, so zero must be refused. Infinity from overflowing squares
    // and NaN from bad coordinates are refused too, since no usable scale comes from them.
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A target at the object's own position has no direction to go in.
    if (length == 0.0f || !std::isfinite(length))
    {
        return;
    }
    // The step never goes past the target. With the target 10 away and a maximum of 3, the scale
    // is 0.3 and the candidate lies 3 along the line; with the target 2 away the scale is 1 and
    // the candidate is the target.
    const float distance = std::min(length, maxDistance == 0.0f ? 1.0f : maxDistance);
    const float scale = distance / length;
    MATH_Vector candidate{position.x + d.x * scale, position.y + d.y * scale, position.z + d.z * scale};
    // The snap works on candidate in place, so out keeps the zero vector unless a free cell was
    // found.
    if (NAV_SnapPointToFreeCell(grid, &candidate))
    {
        *out = candidate;
    }
}

std::int32_t AI_Grid_StampDisc(const MATH_Vector* point, MATH_Vector* cells, std::int32_t capacity, float radius,
                               std::int32_t value)
{
    NAV_Grid* grid = GridFor(point);
    if (!grid)
    {
        return 0;
    }
    // Marking fills this local array, not the script's, so a small or null script array shortens
    // only the copy: with four cells and room for two, two centres are copied.
    MATH_Vector footprint[kDiscCells];
    const int count = NAV_MarkBoxFootprint(grid, point, radius, footprint, Byte(value));
    for (int i = 0; cells && i < count && i < capacity; ++i)
    {
        cells[i] = footprint[i];
    }
    // 1 means that a grid was found; it is not the number of cells.
    return 1;
}

std::int32_t AI_Grid_TestSight(OBJ_GameObject* object)
{
    MATH_Vector position, sight, out;
    if (!PositionOf(object, &position))
    {
        return 0;
    }
    // The object is known to be non-null here, because PositionOf has already refused null.
    OBJ_GetSight(object, &sight);
    // The call needs somewhere to write its vector, but only the integer answer is passed on.
    return NAV_TestSight(&sight, GridFor(&position), &position, &out);
}

std::int32_t AI_Grid_StampRect(const MATH_Vector* from, const MATH_Vector* to, std::int32_t value)
{
    // The grid under the first corner takes the whole stamp; the second corner is not looked up.
    NAV_Grid* grid = GridFor(from);
    return grid ? NAV_MarkRectangle(grid, from, to, Byte(value)) : 0;
}

std::int32_t AI_Grid_GetCount()
{
    return NAV_Active.count;
}

std::int32_t AI_Grid_GetLargestSpan()
{
    std::int32_t span = 0;
    // Bounded by the slot array's size as well as by the count, so a larger count cannot read past
    // the array.
    for (std::uint32_t i = 0; i < NAV_Active.count && i < NAV_MAX_ACTIVE_GRIDS; ++i)
    {
        if (const NAV_Grid* grid = NAV_Active.slots[i])
        {
            // Blocks times cells per block: 4 by 3 blocks of 16 cells give (4 + 3) * 16 = 112. The
            // cast keeps both arguments of std::max the same type.
            span = std::max(span, (grid->blocksX + grid->blocksY) * static_cast<std::int32_t>(grid->blockSize));
        }
    }
    return span;
}

void AI_Grid_QueryFromPoint(float radius, std::int32_t option, const MATH_Vector* point, MATH_Vector* out)
{
    // The grid is handed on even when null.
    NAV_FindClearPosition(radius, static_cast<std::uint32_t>(option), GridFor(point), point, out);
}

std::int32_t AI_Grid_CollectFromPoint(float radius, const MATH_Vector* point, const MATH_Vector* offset,
                                      std::int32_t* values, std::int32_t capacity, std::int32_t count)
{
    // Must be positive before the buffer is made: a negative number cast to size_t would ask for a
    // huge allocation.
    const int n = std::min(count, capacity);
    if (!values || n <= 0)
    {
        return 0;
    }
    // The grid call writes bytes while the script array holds 32-bit integers, so the values are
    // collected here and widened one by one. They are unsigned: 200 stays 200.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
    const int written = NAV_CollectCellTypes(GridFor(point), radius, point, offset, bytes.data(), n);
    // Only the entries written are changed; the rest of the script's array keeps its old contents.
    for (int i = 0; i < written; ++i)
    {
        values[i] = bytes[i];
    }
    return written;
}

void AI_Grid_ClearCellTypes()
{
    NAV_ClearCellFilter(0);
}

std::int32_t AI_Grid_AddCellType(std::int32_t value)
{
    return NAV_AddCellFilter(Byte(value));
}

// Each id must stay with a handler that pops and pushes exactly what scripts calling that id
// expect, or the stack is out of step for everything after it.
const AI_NativeRow AI_GridRows[] = {
    {12650, CenterWindows},
    {12651, SetCell},
    {12652, ReadAtPoint<AI_Grid_GetCellAtPoint>},
    {12653, ReadAtPoint<AI_Grid_IsPointInside>},
    {12654, TestSegment},
    {12655, SnapToCell},
    {12656, WriteCellFiltered},
    {12657, StampShape},
    {12658, PathClearance},
    {12659, StampPair},
    {12660, SetObject<AI_Grid_SetFilterObjectA>},
    {12661, SetObject<AI_Grid_SetFilterObjectB>},
    {12662, SetWriteFlags},
    {12663, FindFreeCellToward},
    {12664, StampDisc},
    {12665, TestSight},
    {12666, StampRect},
    {12667, GetCount},
    {12668, QueryFromPoint},
    {12669, CollectFromPoint},
    {12670, ClearCellTypes},
    {12671, AddCellType},
};
// The header declares the array without a size, so the count has to be taken here, where the rows
// are visible; added rows are counted by themselves.
const std::size_t AI_GridRowCount = sizeof AI_GridRows / sizeof AI_GridRows[0];
