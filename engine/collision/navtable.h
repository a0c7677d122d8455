// The navigation grids of the worlds: a world's grid list and its loading (the list resource, the ".gri"
// grids and their block data), the table of active grids through which every query finds its grid, and
// the choice of a grid for a point.
//
// Ownership: a world's list keeps its grids. Activation appends them to the active table; freeing the
// list deactivates and frees them. Worlds that name the same list key share one list (the loader loads
// a key once); each holds it (NAV_HoldGridList) and the last one to free it frees it.
#pragma once

#include "engine/collision/navgrid.h"

#include <cstdint>

struct WOR_World;

struct NAV_GridList
{
    NAV_Grid** grids; // one slot per list entry that names a grid; a missing key leaves a null slot
    std::uint32_t count;
    std::uint32_t holders;
    NAV_GridList* nextLive; // the lists read and not yet freed, which may share grids
};

inline constexpr int NAV_MAX_ACTIVE_GRIDS = 100;

struct NAV_ActiveGrids
{
    std::uint8_t count;
    NAV_Grid* slots[NAV_MAX_ACTIVE_GRIDS];
};

extern NAV_ActiveGrids NAV_Active;

// Header sizes of the ".gri" resource.
inline constexpr std::uint32_t NAV_GRID_HEADER_SIZE = 60;
inline constexpr std::uint32_t NAV_GRID_STREAMED_HEADER_SIZE = 37;

// Loader callbacks.
void* NAV_LoadGridList(std::uint32_t position);
void* NAV_LoadGrid(std::uint32_t position);
void* NAV_LoadGridBlocks(std::uint32_t position);
// What the callbacks do with the resource's bytes (compact: the streamed form without editor fields). A
// grid's block data is requested under its key; null when the resource is refused (logged).
NAV_GridList* NAV_ReadGridList(const std::uint8_t* data, std::uint32_t size);
NAV_Grid* NAV_ReadGrid(const std::uint8_t* data, std::uint32_t size, bool compact);
NAV_BlockData* NAV_ReadGridBlocks(const std::uint8_t* data, std::uint32_t size);

// Appends each grid of the list to the active table and resets it. A grid already active keeps its slot;
// a grid beyond the table's capacity is refused (logged) and stays inactive.
void NAV_ActivateGridList(NAV_GridList* list);
void NAV_DeactivateGrid(NAV_Grid* grid, int free);
// Lists of different keys may name the same grid (the loader loads a key once): every list read is
// registered, and freeing one leaves a grid, or block data, that another live list still names.
void NAV_RegisterGridList(NAV_GridList* list);
// One more world holds the list.
void NAV_HoldGridList(NAV_GridList* list);
// Lets go of the list; the last holder deactivates and frees its grids, the array and the list. The
// pointer becomes null.
void NAV_FreeGridList(NAV_GridList** list);
// Hands the source's list to the target when the target has none; otherwise the source's grids join the
// target's list (a list another world still holds stays with it). The source becomes null either way.
void NAV_AttachGridList(NAV_GridList** target, NAV_GridList** source);
// Frees the world's list array, leaving its grids active (for callers that do not free the list later).
void NAV_ClearWorldGridList(WOR_World* world);
// Resets every grid of the list.
void NAV_ResetGridList(NAV_GridList* list);
NAV_Grid* NAV_FindGridForPoint(const MATH_Vector* point);
