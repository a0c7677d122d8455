// The navigation grid natives (12650-12671): thin calls into the grid module that read, stamp and test
// the cells under world points, in the grid each point falls in (NAV_FindGridForPoint). With no grid
// loaded every look-up answers its none value (0 or the zero vector) and changes nothing.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

// Centres the window of every grid of the object's world on the point's cell.
void AI_Grid_CenterWindows(OBJ_GameObject* object, const MATH_Vector* point);
void AI_Grid_SetCellAtPoint(const MATH_Vector* point, std::int32_t value);
std::int32_t AI_Grid_GetCellAtPoint(const MATH_Vector* point);
std::int32_t AI_Grid_IsPointInside(const MATH_Vector* point);
// The grid path search from one point to the other for the object, the points written to result (room
// for capacity points, which also cuts e). Filter object B is cleared afterwards.
std::int32_t AI_Grid_TestSegment(OBJ_GameObject* object, MATH_Vector* result, std::int32_t capacity,
                                 const MATH_Vector* from, const MATH_Vector* to, std::int32_t a, std::int32_t b,
                                 std::int32_t c, std::int32_t d, std::int32_t e, float f, std::uint32_t o);
// The centre of the point's cell (clamped into the grid) at the grid's height; 1 when the point lay
// inside the grid.
std::int32_t AI_Grid_SnapToCell(const MATH_Vector* point, MATH_Vector* out);
void AI_Grid_WriteCellFiltered(const MATH_Vector* point, std::int32_t value);
std::int32_t AI_Grid_StampShape(const MATH_Vector* point, std::int32_t shape, std::int32_t value);
// Points are read up to the smaller of count and capacity.
std::int32_t AI_Grid_PathClearance(const MATH_Vector* points, std::int32_t capacity, std::int32_t count);
std::int32_t AI_Grid_StampPair(const MATH_Vector* point, std::int32_t single, std::int32_t value,
                               const MATH_Vector* direction);
void AI_Grid_SetFilterObjectA(OBJ_GameObject* object);
void AI_Grid_SetFilterObjectB(OBJ_GameObject* object);
void AI_Grid_SetWriteFlags(std::int32_t flags);
// A free cell near the point at most max distance (0 counts as 1) from the object toward the target; the
// zero vector when none is free, or when the target is where the object is.
void AI_Grid_FindFreeCellToward(OBJ_GameObject* object, const MATH_Vector* target, float maxDistance, MATH_Vector* out);
// The 1, 2 or 4 cell centres are written to cells up to capacity.
std::int32_t AI_Grid_StampDisc(const MATH_Vector* point, MATH_Vector* cells, std::int32_t capacity, float radius,
                               std::int32_t value);
std::int32_t AI_Grid_TestSight(OBJ_GameObject* object);
std::int32_t AI_Grid_StampRect(const MATH_Vector* from, const MATH_Vector* to, std::int32_t value);
std::int32_t AI_Grid_GetCount();
// The most cells a loaded grid spans along x and y together (0 without one): no straight walk over the
// grids needs more steps.
std::int32_t AI_Grid_GetLargestSpan();
void AI_Grid_QueryFromPoint(float radius, std::int32_t option, const MATH_Vector* point, MATH_Vector* out);
// The cell values around the point, at most the smaller of count and capacity.
std::int32_t AI_Grid_CollectFromPoint(float radius, const MATH_Vector* point, const MATH_Vector* offset,
                                      std::int32_t* values, std::int32_t capacity, std::int32_t count);
void AI_Grid_ClearCellTypes();
// The value's index in the list; -1 when the list is full.
std::int32_t AI_Grid_AddCellType(std::int32_t value);

extern const AI_NativeRow AI_GridRows[];
extern const std::size_t AI_GridRowCount;
