/*
 * Finds the page manager's regions by address, by age and by longest free run, through tree nodes
 * embedded in each region. A region sits in one of two sets, and an available one also in a run
 * list. The caller changes a region's free pages and used count itself: it calls Took after taking
 * pages, and wraps giving pages back between TakeBack and Returned, so that the region's list
 * follows its index.
 */
#include "Extern/Base/common/src/base/memory/metapage.h"

#include "Extern/Base/common/src/base/errormanager.h"
#include "Extern/Base/common/src/base/memory/allocator.h"

#include "platform/addr32.h"

namespace
{
constexpr std::uintptr_t kPageSize = 4096;

Metapage* FromEndNode(AvlNode* node)
{
    // The node is the struct's first member, so the cast needs no offset; byEnd must stay first.
    return reinterpret_cast<Metapage*>(node);
}

Metapage* FromOrderNode(AvlNode* node)
{
    return node ? reinterpret_cast<Metapage*>(reinterpret_cast<char*>(node) - offsetof(Metapage, byOrder))
                : nullptr;
}

Metapage* FromRunNode(AvlNode* node)
{
    return node ? reinterpret_cast<Metapage*>(reinterpret_cast<char*>(node) - offsetof(Metapage, byRun))
                : nullptr;
}

std::uint8_t RunListOf(std::uint32_t longestRun)
{
    // Runs of 1, 15 and 40 pages give lists 0, 14 and 15. The run must not be 0, which would wrap
    // to 0xFF, no list at all.
    return static_cast<std::uint8_t>(
        (longestRun < MetapageManager::kRunLists ? longestRun : MetapageManager::kRunLists) - 1);
}
} // namespace

void MetapageSet::Init()
{
    byEnd.Init();
    byOrder.Init();
}

void MetapageSet::Insert(Metapage* metapage)
{
    byEnd.Insert(&metapage->byEnd, ADDR32_FromPtr(reinterpret_cast<void*>(metapage->end)));
    byOrder.Insert(&metapage->byOrder, metapage->sequence);
}

void MetapageSet::Erase(Metapage* metapage)
{
    byEnd.Erase(&metapage->byEnd);
    byOrder.Erase(&metapage->byOrder);
}

Metapage* MetapageSet::Oldest() const
{
    return FromOrderNode(byOrder.First());
}

Metapage* MetapageSet::Holding(std::uintptr_t address, std::size_t count) const
{
    // The cast below would cut a larger address to its low 32 bits and could match an unrelated
    // region.
    if (address > 0xFFFFFFFFu)
    {
        return nullptr;
    }
    AvlNode* node = byEnd.UpperBound(static_cast<std::uint32_t>(address));
    if (!node)
    {
        return nullptr;
    }
    Metapage* metapage = FromEndNode(node);
    // Dividing the space left avoids an overflow in count times the page size. With an end of
    // 0x14000, address 0x12000 has room for 2 pages, so a count of 3 fails.
    const bool inside = address >= metapage->firstPage && count <= (metapage->end - address) / kPageSize;
    return inside ? metapage : nullptr;
}

void MetapageManager::Init()
{
    available.Init();
    full.Init();
    for (AvlTree& list : byRun)
    {
        list.Init();
    }
}

void MetapageManager::List(Metapage* metapage)
{
    // The list is recorded because the index may have changed by the time Unlist must erase from
    // that same tree.
    metapage->runList = RunListOf(metapage->freePages.Largest());
    byRun[metapage->runList].Insert(&metapage->byRun, metapage->sequence);
}

void MetapageManager::Unlist(Metapage* metapage)
{
    // kFull and kUnlisted both lie above the list numbers, so there is no tree to erase from.
    if (metapage->runList < kRunLists)
    {
        byRun[metapage->runList].Erase(&metapage->byRun);
    }
    metapage->runList = kUnlisted;
}

void MetapageManager::Add(Metapage* metapage)
{
    available.Insert(metapage);
    List(metapage);
}

void MetapageManager::Remove(Metapage* metapage)
{
    if (metapage->runList == kFull)
    {
        full.Erase(metapage);
        return;
    }
    Unlist(metapage);
    available.Erase(metapage);
}

Metapage* MetapageManager::OldestWithRun(std::uint32_t count) const
{
    if (count > kRunLists)
    {
        // This list mixes lengths from 16 up, so each region's own longest run is checked, oldest
        // first.
        for (AvlNode* node = byRun[kRunLists - 1].First(); node; node = AvlTree::Next(node))
        {
            Metapage* metapage = FromRunNode(node);
            if (metapage->freePages.Largest() >= count)
            {
                return metapage;
            }
        }
        return nullptr;
    }
    // Every list from count on qualifies: the oldest of their oldest.
    const AvlNode* oldest = nullptr;
    // A count of 0 wraps here, skips the loop and finds nothing.
    for (std::uint32_t list = count - 1; list < kRunLists; ++list)
    {
        const AvlNode* node = byRun[list].First();
        if (node && (!oldest || node->item < oldest->item))
        {
            oldest = node;
        }
    }
    return FromRunNode(const_cast<AvlNode*>(oldest));
}

void MetapageManager::Relist(Metapage* metapage)
{
    if (metapage->runList != RunListOf(metapage->freePages.Largest()))
    {
        Unlist(metapage);
        List(metapage);
    }
}

void MetapageManager::Took(Metapage* metapage)
{
    if (metapage->usedPages == metapage->pageCount)
    {
        Unlist(metapage);
        available.Erase(metapage);
        full.Insert(metapage);
        // Set after Unlist, which writes kUnlisted; Remove relies on this mark to pick the full
        // set.
        metapage->runList = kFull;
        return;
    }
    Relist(metapage);
}

Metapage* MetapageManager::TakeBack(std::uintptr_t address, std::size_t count)
{
    if (Metapage* metapage = available.Holding(address, count))
    {
        return metapage;
    }
    Metapage* metapage = full.Holding(address, count);
    if (!metapage)
    {
        MEM_ReportUnknownRun(address, count);
    }
    full.Erase(metapage);
    available.Insert(metapage);
    // Its index has no free run to list by yet; Returned sees the mismatch and lists it.
    metapage->runList = kUnlisted;
    return metapage;
}

void MetapageManager::Returned(Metapage* metapage)
{
    Relist(metapage);
}

Metapage* MetapageManager::Oldest() const
{
    Metapage* a = available.Oldest();
    Metapage* f = full.Oldest();
    if (!a || !f)
    {
        return a ? a : f;
    }
    return a->sequence < f->sequence ? a : f;
}

void MEM_ReportUnknownRun(std::uintptr_t address, std::size_t count)
{
    BASE_FatalError(
        MEM_GetMemoryCategory(), "metapage", 327,
        "Unable to find the metapage containing page 0x%08llX [Length: %zu] in the metapage manager!",
        static_cast<unsigned long long>(address), count);
}
