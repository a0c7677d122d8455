// Local marks and questions on navigation grids: footprints and rectangles stamped into the window cells
// (through NAV_MarkCellAtPoint, so fixed cells and, unless write flag bit 0 is set, blocking cells stay),
// the nearest free cell, the cell types around a point, pushing a disc out of walls, standing between two
// walls, trimming a path at its last point near a wall, and circle tests.
#pragma once

#include "engine/collision/navgrid.h"

#include <cstdint>

inline constexpr int NAV_MAX_RECTANGLE_CELLS = 200;

// Footprints write their points to out: 1, 2 or 4 (box, z 0), 1 or 2 (edge), 1, 4 or 9 (block).
int NAV_BoxFootprint(const NAV_Grid* grid, const MATH_Vector* point, float halfSize, MATH_Vector* out);
int NAV_EdgeFootprint(const NAV_Grid* grid, const MATH_Vector* point, int single, const MATH_Vector* direction,
                      MATH_Vector* out);
int NAV_BlockFootprint(const NAV_Grid* grid, const MATH_Vector* point, int mode, MATH_Vector* out);
// out has room for 4 points.
int NAV_MarkBoxFootprint(NAV_Grid* grid, const MATH_Vector* point, float halfSize, MATH_Vector* out,
                         std::uint8_t value);
int NAV_MarkEdgeFootprint(NAV_Grid* grid, const MATH_Vector* point, int single, std::uint8_t value,
                          const MATH_Vector* direction);
int NAV_MarkBlockFootprint(NAV_Grid* grid, const MATH_Vector* point, int mode, std::uint8_t value);
// 0, marking nothing, when the rectangle has 200 cells or more.
int NAV_MarkRectangle(NAV_Grid* grid, const MATH_Vector* first, const MATH_Vector* second, std::uint8_t value);

bool NAV_SnapPointToFreeCell(const NAV_Grid* grid, MATH_Vector* point);
int NAV_CollectCellTypes(const NAV_Grid* grid, float radius, const MATH_Vector* base, const MATH_Vector* offset,
                         std::uint8_t* out, int capacity);
// The flags have no effect; (0, 0, 0) when no clear position was found.
void NAV_FindClearPosition(float radius, std::uint32_t flags, const NAV_Grid* grid, const MATH_Vector* point,
                           MATH_Vector* out);
bool NAV_IsBetweenWalls(const NAV_Grid* grid, const MATH_Vector* position, const MATH_Vector* direction);
// The index + 1 of the last point near a wall, 0 when none is. The first grid has no effect.
int NAV_LastPointNearWall(const NAV_Grid* gridOfLast, const NAV_Grid* gridOfFirst, const MATH_Vector* points,
                          int count);

// The sight line from the position along the direction's x and y, over the window's cells: 1 when it meets
// a cell the path search avoids (nonzero and matched by the cell filter, walls by default) before it leaves
// the window, with out the point where it enters that cell (the position's z); else 0 and out left as it is.
// The position's own cell does not block.
int NAV_TestSight(const MATH_Vector* direction, const NAV_Grid* grid, const MATH_Vector* position, MATH_Vector* out);

bool NAV_CirclesOverlap(float x1, float y1, float r1, float x2, float y2, float r2);
bool NAV_CircleInsideCircle(float x1, float y1, float r1, float x2, float y2, float r2);
// Circles with the same centre have no intersection points.
bool NAV_IntersectCircles(float x1, float y1, float r1, float x2, float y2, float r2, float* outX1, float* outY1,
                          float* outX2, float* outY2);
