// Path search over the window cells of navigation grids: a bounded best-first expansion in eight
// directions that avoids blocking cells (keeping a clearance radius), steers by the searching object's
// sight and by the line to the goal, and returns cell centres from the goal end to the start. Two grids
// at different heights are joined through pairs of link cells.
//
// All working storage is static: a search allocates nothing and leaves every node's state at 0.
#pragma once

#include "engine/collision/navgrid.h"

#include <cstdint>

struct OBJ_GameObject;

inline constexpr int NAV_OPEN_CAPACITY = 1000;
inline constexpr int NAV_CLOSED_CAPACITY = 2000;
// The sizes of the open and closed lists; after a search, what that search left in them.
extern int NAV_OpenCount;
extern int NAV_ClosedCount;
// The open entry to expand is found by scanning the open list instead of through the heap that follows
// it: the same choices, only slower. Off; the differential test sets it.
extern bool NAV_LinearOpenScan;
// Flag bit of NAV_FindPath: two different grids may be joined through link cells.
inline constexpr std::uint32_t NAV_PATH_ACROSS_GRIDS = 0x4;

// R = trunc(radius - 0.5) + 1, the cells a radius above 0.5 reaches, at most the window's larger side
// (also for a radius that is not a number).
int NAV_CellRadius(const NAV_Grid* grid, float radius);
// Whether no nonzero blocking cell lies within the radius (in cells) of cell (x, y); a radius larger than
// the window is taken as the window.
bool NAV_HasClearance(float radius, const NAV_Grid* grid, int x, int y);
// 3 when either cell blocks, else 2.
int NAV_StepCost(const NAV_Grid* gridN, int nx, int ny, const NAV_Grid* gridC, int cx, int cy);

// The number of points written to output (at most maxPoints), 0 without a path. The object's sight steers
// the search (none: no steering); a and b are the grids of the start and the destination.
int NAV_FindPath(const OBJ_GameObject* object, NAV_Grid* a, NAV_Grid* b, const MATH_Vector* start,
                 const MATH_Vector* destination, MATH_Vector* output, int passOn1, int passOn2, float maxReach,
                 int maxSpread, int maxPoints, float radius, std::uint32_t flags);
// The same over two grids joined by link cells; -1 when no pair of link cells gave a path.
int NAV_FindPathAcrossGrids(const OBJ_GameObject* object, NAV_Grid* a, NAV_Grid* b, const MATH_Vector* start,
                            const MATH_Vector* destination, MATH_Vector* output, int passOn1, int passOn2,
                            float maxReach, int maxSpread, int maxPoints, float radius, std::uint32_t flags);
