/*
 * Keeps the table of active grids and the chain of live grid lists, and decides when a grid may be
 * freed. Activation puts a list's grids into the table, where NAV_FindGridForPoint picks one for a
 * point. Freeing a list first lowers its holder count; the last holder takes it off the chain, and
 * the remaining chain then shows which grids and block data are still in use elsewhere. A list
 * must therefore be registered before it can protect what it shares.
 */
#include "engine/collision/navtable.h"

#include "engine/loading/loadermaps.h"
#include "engine/world/world.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "platform/dialog.h"

#include <cmath>
#include <cstring>

// The code here keeps the used slots together at the front and clears the slot it vacates, so
// slots[0] is null once the last grid is deactivated.
NAV_ActiveGrids NAV_Active;

namespace
{
NAV_GridList* g_liveLists = nullptr;

void Unregister(const NAV_GridList* list)
{
    // Walking the links rather than the lists lets the head be removed like any other entry. A
    // list that is not in the chain changes nothing.
    for (NAV_GridList** link = &g_liveLists; *link; link = &(*link)->nextLive)
    {
        if (*link == list)
        {
            *link = list->nextLive;
            return;
        }
    }
}

// Whether a live list names a grid that satisfies the test.
template <class Test> bool AnotherListNames(Test test)
{
    for (const NAV_GridList* other = g_liveLists; other; other = other->nextLive)
    {
        for (std::uint32_t i = 0; i < other->count; ++i)
        {
            // Null slots are skipped first, so the test may read through the grid it receives.
            if (other->grids[i] && test(other->grids[i]))
            {
                return true;
            }
        }
    }
    return false;
}

int ActiveSlot(const NAV_Grid* grid)
{
    for (int i = 0; i < NAV_Active.count; ++i)
    {
        if (NAV_Active.slots[i] == grid)
        {
            return i;
        }
    }
    return -1;
}

float Spread(const NAV_Grid* grid, const MATH_Vector* point)
{
    const float bx = grid->blocksX;
    const float by = grid->blocksY;
    const float dx = point->x - (grid->originX + 25.0f * bx);
    const float dy = point->y - (grid->originY + 25.0f * by);
    // The squared distance from the grid's middle is divided by a measure of its size, so a large
    // grid scores lower at the same distance. Being 10 off on x gives 100 / 1250 = 0.08 for 2 by 2
    // blocks and 100 / 5000 = 0.02 for 4 by 4.
    return (dx * dx + dy * dy) / (156.25f * (bx * bx + by * by));
}
} // namespace

void NAV_ActivateGridList(NAV_GridList* list)
{
    for (std::uint32_t i = 0; list && i < list->count; ++i)
    {
        NAV_Grid* grid = list->grids[i];
        if (!grid)
        {
            continue;
        }
        if (ActiveSlot(grid) < 0)
        {
            if (NAV_Active.count >= NAV_MAX_ACTIVE_GRIDS)
            {
                OutputDebugStringA("Grid refused: the table of active grids is full\n");
                continue;
            }
            NAV_Active.slots[NAV_Active.count++] = grid;
        }
        NAV_ResetGrid(grid);
    }
}

void NAV_DeactivateGrid(NAV_Grid* grid, int free)
{
    const int slot = ActiveSlot(grid);
    // An inactive grid is left alone even when free is set, so a caller that must free it has to
    // do so itself.
    if (slot < 0)
    {
        return;
    }
    --NAV_Active.count;
    if (free)
    {
        NAV_FreeGrid(grid);
    }
    // The count is already lowered and so indexes the last used slot. That grid moves into the
    // gap, which changes the order: removing B from A, B, C, D leaves A, D, C.
    if (NAV_Active.count && slot < NAV_Active.count)
    {
        NAV_Active.slots[slot] = NAV_Active.slots[NAV_Active.count];
        NAV_Active.slots[NAV_Active.count] = nullptr;
    }
    else
    {
        NAV_Active.slots[slot] = nullptr;
    }
}

void NAV_RegisterGridList(NAV_GridList* list)
{
    // A list may be registered only once; adding it again would close the chain into a loop, and
    // walks over it might not end.
    list->nextLive = g_liveLists;
    g_liveLists = list;
}

void NAV_HoldGridList(NAV_GridList* list)
{
    if (list)
    {
        ++list->holders;
    }
}

void NAV_FreeGridList(NAV_GridList** reference)
{
    NAV_GridList* list = *reference;
    *reference = nullptr;
    if (!list)
    {
        return;
    }
    // Counts of 0 and 1 both mean that this caller is the last holder.
    if (list->holders > 1)
    {
        --list->holders;
        return;
    }
    // This has to come before the checks below; otherwise the list would find its own grids in the
    // chain and keep them.
    Unregister(list);
    // A grid that was never activated is freed all the same. A key named twice by the list, or block data
    // named by two of its grids, was loaded once and is freed once.
    for (std::uint32_t i = 0; i < list->count; ++i)
    {
        NAV_Grid* grid = list->grids[i];
        bool seen = false;
        for (std::uint32_t j = 0; j < i; ++j)
        {
            seen = seen || list->grids[j] == grid;
        }
        // A grid another list still names stays with it, active.
        if (!grid || seen || AnotherListNames([&](const NAV_Grid* other) { return other == grid; }))
        {
            continue;
        }
        // Block data that another live list still uses is detached, so freeing this grid does not
        // take it along.
        if (grid->blockData &&
            AnotherListNames([&](const NAV_Grid* other) { return other->blockData == grid->blockData; }))
        {
            grid->blockData = nullptr;
        }
        for (std::uint32_t j = i + 1; j < list->count; ++j)
        {
            if (list->grids[j] && list->grids[j] != grid && list->grids[j]->blockData == grid->blockData)
            {
                list->grids[j]->blockData = nullptr;
            }
        }
        // The grid is only taken out of the table here, because the call ignores inactive grids;
        // NAV_FreeGrid then covers both cases.
        NAV_DeactivateGrid(grid, 0);
        NAV_FreeGrid(grid);
    }
    MEM_Free(list->grids);
    LOA_ForgetAddress(list);
    MEM_Free(list);
}

void NAV_AttachGridList(NAV_GridList** target, NAV_GridList** source)
{
    NAV_GridList* from = *source;
    NAV_GridList* to = *target;
    if (!to)
    {
        *target = from;
        *source = nullptr;
        return;
    }
    // Grids are moved only out of a list without other holders, since those would lose them. For a
    // held list, the call at the end just gives up one hold.
    if (from && from != to && from->holders <= 1 && from->count)
    {
        auto* grids = static_cast<NAV_Grid**>(
            MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(NAV_Grid*) * (to->count + from->count)));
        if (to->count)
        {
            std::memcpy(grids, to->grids, sizeof(NAV_Grid*) * to->count);
        }
        std::memcpy(grids + to->count, from->grids, sizeof(NAV_Grid*) * from->count);
        MEM_Free(to->grids);
        to->grids = grids;
        to->count += from->count;
        // The grids now belong to the target. With the count at 0, freeing the source releases its
        // array and the list but not these grids.
        from->count = 0;
    }
    NAV_FreeGridList(source);
}

void NAV_ClearWorldGridList(WOR_World* world)
{
    if (NAV_GridList* list = world ? world->waypointNetworks : nullptr)
    {
        MEM_Free(list->grids);
        list->grids = nullptr;
        // The list itself stays registered; with the count at 0, walks over the chain find no
        // grids in it.
        list->count = 0;
    }
}

void NAV_ResetGridList(NAV_GridList* list)
{
    for (std::uint32_t i = 0; list && i < list->count; ++i)
    {
        NAV_ResetGrid(list->grids[i]);
    }
}

NAV_Grid* NAV_FindGridForPoint(const MATH_Vector* point)
{
    NAV_Grid* best = nullptr;
    float bestGap = 0.0f;
    float bestSpread = 0.0f;
    for (int i = 0; i < NAV_Active.count; ++i)
    {
        NAV_Grid* grid = NAV_Active.slots[i];
        int x, y;
        if (!NAV_PointToGridCell(grid, point, &x, &y))
        {
            continue;
        }
        const float gap = std::fabs(point->z - grid->height);
        const float spread = Spread(grid, point);
        // Height decides first. If the gaps differ by less than 0.01, as 2.0 and 2.005 do, the
        // lower spread wins; otherwise the smaller gap does.
        const bool replaces = !best || (std::fabs(gap - bestGap) < 0.01f ? spread < bestSpread : gap < bestGap);
        if (replaces)
        {
            best = grid;
            bestGap = gap;
            bestSpread = spread;
        }
    }
    // When no grid contains the point, the first active grid is returned, or null with an empty
    // table. Callers that need the point inside must test it again.
    return best ? best : NAV_Active.slots[0];
}
