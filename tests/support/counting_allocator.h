// Counts the calls that reach the default engine allocator: while an instance lives it stands in the
// allocator's registry slot and passes every call on, except the allocations of a size it was told to
// refuse. Header-only, like the leak checks.
#pragma once

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <atomic>
#include <cstdint>

class CountingAllocator : public Allocator
{
public:
    CountingAllocator() : m_inner(MEM_GetDefaultAllocator())
    {
        m_previous = MEM_ReplaceAllocatorSlot(MEM_kHybridAllocator, this);
    }
    ~CountingAllocator() override { MEM_ReplaceAllocatorSlot(MEM_kHybridAllocator, m_previous); }

    // Allocations and reallocations since construction.
    std::int64_t Calls() const { return m_calls.load(); }
    // Allocations of exactly that many bytes fail from now on (0: none does).
    void RefuseSize(std::size_t size) { m_refused = size; }

    void* Malloc(std::size_t size) override
    {
        ++m_calls;
        return size != 0 && size == m_refused.load() ? nullptr : m_inner->Malloc(size);
    }
    void Free(void* block) override { m_inner->Free(block); }
    void FreeAll() override { m_inner->FreeAll(); }
    void* Realloc(void* block, std::size_t size) override
    {
        ++m_calls;
        return m_inner->Realloc(block, size);
    }
    std::uint32_t GetMaxBlockSize() override { return m_inner->GetMaxBlockSize(); }
    int GetErrorCategory() override { return m_inner->GetErrorCategory(); }
    void* MoveTo(Allocator* target, void* block, std::size_t size) override
    {
        return m_inner->MoveTo(target, block, size);
    }
    MEM_LiveCount LiveCount() override { return m_inner->LiveCount(); }

private:
    Allocator* m_inner;
    Allocator* m_previous = nullptr;
    std::atomic<std::int64_t> m_calls{0};
    std::atomic<std::size_t> m_refused{0};
};
