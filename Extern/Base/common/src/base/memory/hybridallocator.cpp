/*
 * Combines two allocators behind one interface. Route picks an entry by comparing the request,
 * rounded up to 16 bytes, with the maxima cached at construction. Free, Realloc and ValidateBlock
 * instead ask MEM_FindAllocatorOwner, since a block's size no longer tells where it came from.
 * Most other calls are forwarded to both entries or combine their answers.
 */
#include "Extern/Base/common/src/base/memory/hybridallocator.h"

#include "Extern/Base/common/src/base/memory/poolallocator.h"

#include <typeinfo>

// m_firstLimit is computed from m_entries, which is declared earlier and so initialised first. A
// first maximum of 1000 gives a limit of 992: a request of 992 fits, while 993 rounds to 1008 and
// goes past the first allocator.
HybridAllocator::HybridAllocator(Allocator* first, bool ownsFirst, Allocator* second, bool ownsSecond)
    : m_entries{{first, first->GetMaxBlockSize(), ownsFirst}, {second, second->GetMaxBlockSize(), ownsSecond}},
      m_firstLimit(m_entries[0].maxBlockSize & ~std::uint32_t{15}),
      m_pool(typeid(*first) == typeid(PoolAllocator) ? static_cast<PoolAllocator*>(first) : nullptr)
{
}

HybridAllocator::~HybridAllocator()
{
    for (Entry& entry : m_entries)
    {
        if (entry.owned)
        {
            delete entry.allocator;
        }
    }
}

int HybridAllocator::Route(std::size_t size) const
{
    // Most requests fit the first allocator: one compare, no rounding.
    if (size <= m_firstLimit)
    {
        return 0;
    }
    // Above this, the rounded size exceeds every 32-bit maximum; checked before rounding, which would wrap
    // the largest sizes to a small class.
    if (size > 0xFFFFFFF0u)
    {
        return kEntries;
    }
    const std::size_t rounded = (size + 15) & ~std::size_t{15};
    int i = 0;
    while (i < kEntries && m_entries[i].maxBlockSize < rounded)
    {
        ++i;
    }
    return i;
}

void* HybridAllocator::Malloc(std::size_t size)
{
    if (size <= m_firstLimit && m_pool)
    {
        // The qualified name bypasses virtual dispatch, which is valid because m_pool is set only
        // for an exact PoolAllocator.
        return m_pool->PoolAllocator::Malloc(size);
    }
    const int i = Route(size);
    // A null from the chosen allocator is returned as it is; unlike Realloc, this does not try the
    // next entry.
    return i < kEntries ? m_entries[i].allocator->Malloc(size) : nullptr;
}

void HybridAllocator::Free(void* block)
{
    if (block)
    {
        MEM_FindAllocatorOwner(block)->FreeOwned(block);
    }
}

void HybridAllocator::FreeAll()
{
    for (Entry& entry : m_entries)
    {
        entry.allocator->FreeAll();
    }
}

void* HybridAllocator::Realloc(void* block, std::size_t size)
{
    if (!block)
    {
        return Malloc(size);
    }
    Allocator* owner = MEM_FindAllocatorOwner(block);
    int i = Route(size);
    if (i < kEntries)
    {
        Allocator* target = m_entries[i].allocator;
        // The owner resizes the block itself if the new size still routes to it; otherwise it is
        // asked to move the block to the target.
        void* result = target == owner ? owner->Realloc(block, size) : owner->MoveTo(target, block, size);
        if (result)
        {
            return result;
        }
    }
    // Starts after the entry that just failed. If a block of the second allocator shrinks to a
    // size for the first and that move fails, the second is still tried. When Route found no
    // entry, the loop does not run.
    for (++i; i < kEntries; ++i)
    {
        if (void* result = owner->MoveTo(m_entries[i].allocator, block, size))
        {
            return result;
        }
    }
    return nullptr;
}

void HybridAllocator::Report(std::uint32_t flags, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                             std::uint32_t d)
{
    // Reports with either of these flag bits set are not passed on to the entries.
    if (flags & 0x60)
    {
        return;
    }
    for (Entry& entry : m_entries)
    {
        entry.allocator->Report(flags, a, b, c, d);
    }
}

bool HybridAllocator::Validate()
{
    // The second allocator is not checked once the first has failed.
    return m_entries[0].allocator->Validate() && m_entries[1].allocator->Validate();
}

bool HybridAllocator::ValidateBlock(void* block)
{
    return MEM_FindAllocatorOwner(block)->ValidateBlock(block);
}

std::uint32_t HybridAllocator::GetMaxBlockSize()
{
    return m_entries[0].maxBlockSize > m_entries[1].maxBlockSize ? m_entries[0].maxBlockSize
                                                                 : m_entries[1].maxBlockSize;
}

int HybridAllocator::GetErrorCategory()
{
    return MEM_GetMemoryCategory();
}

void* HybridAllocator::MoveTo(Allocator*, void*, std::size_t)
{
    return nullptr;
}

// Both entries get the tag, because either may serve the requests that follow.
void HybridAllocator::OpenTag(const char* label)
{
    for (Entry& entry : m_entries)
    {
        entry.allocator->OpenTag(label);
    }
}

void HybridAllocator::CloseTag()
{
    for (Entry& entry : m_entries)
    {
        entry.allocator->CloseTag();
    }
}

void HybridAllocator::BeginSection()
{
    for (Entry& entry : m_entries)
    {
        entry.allocator->BeginSection();
    }
}

void HybridAllocator::EndSection()
{
    for (Entry& entry : m_entries)
    {
        entry.allocator->EndSection();
    }
}

MEM_LiveCount HybridAllocator::LiveCount()
{
    MEM_LiveCount total;
    for (Entry& entry : m_entries)
    {
        const MEM_LiveCount count = entry.allocator->LiveCount();
        total.blocks += count.blocks;
        total.bytes += count.bytes;
    }
    return total;
}
