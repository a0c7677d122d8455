#include "Extern/Base/common/src/base/memory/metapage.h"

#include "Extern/Base/common/src/base/errormanager.h"
#include "Extern/Base/common/src/base/memory/allocator.h"

#include "platform/addr32.h"

namespace
{
constexpr std::uintptr_t kPageSize = 4096;

Metapage* FromEndNode(AvlNode* node)
{
    return reinterpret_cast<Metapage*>(node);
}

Metapage* FromOrderNode(AvlNode* node)
{
    return node ? reinterpret_cast<Metapage*>(reinterpret_cast<char*>(node) - offsetof(Metapage, byOrder))
                : nullptr;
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

Metapage* MetapageSet::OldestWithRun(std::uint32_t count) const
{
    for (AvlNode* node = byOrder.First(); node; node = AvlTree::Next(node))
    {
        Metapage* metapage = FromOrderNode(node);
        if (metapage->freePages.Largest() >= count)
        {
            return metapage;
        }
    }
    return nullptr;
}

Metapage* MetapageSet::Holding(std::uintptr_t address, std::size_t count) const
{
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
    const bool inside = address >= metapage->firstPage && count <= (metapage->end - address) / kPageSize;
    return inside ? metapage : nullptr;
}

void MetapageManager::Init()
{
    available.Init();
    full.Init();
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
    return metapage;
}

void MetapageManager::MarkFull(Metapage* metapage)
{
    available.Erase(metapage);
    full.Insert(metapage);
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
