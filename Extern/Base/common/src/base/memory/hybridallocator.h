// The default engine allocator: routes each request to the first of its two allocators whose maximum
// block size takes it (small blocks to the pool, the rest to the packed allocator), and frees any block
// through the allocator that owns it.
#pragma once

#include "Extern/Base/common/src/base/memory/allocator.h"

class PoolAllocator;

class HybridAllocator : public Allocator
{
public:
    HybridAllocator(Allocator* first, bool ownsFirst, Allocator* second, bool ownsSecond);
    ~HybridAllocator() override;

    void* Malloc(std::size_t size) override;
    void Free(void* block) override;
    void FreeAll() override;
    void* Realloc(void* block, std::size_t size) override;
    void Report(std::uint32_t flags, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                std::uint32_t d) override;
    bool Validate() override;
    bool ValidateBlock(void* block) override;
    std::uint32_t GetMaxBlockSize() override;
    int GetErrorCategory() override;
    void* MoveTo(Allocator* target, void* block, std::size_t size) override;
    void OpenTag(const char* label) override;
    void CloseTag() override;
    void BeginSection() override;
    void EndSection() override;
    // The sum of both allocators' counts.
    MEM_LiveCount LiveCount() override;

private:
    struct Entry
    {
        Allocator* allocator;
        std::uint32_t maxBlockSize; // read once at construction
        bool owned;
    };
    static constexpr int kEntries = 2;

    // The index of the first entry that takes a request of size bytes, or kEntries.
    int Route(std::size_t size) const;

    Entry m_entries[kEntries];
    // Requests up to this go to the first allocator: its maximum rounded down to 16 bytes, below which
    // the rounded size always fits it.
    std::size_t m_firstLimit;
    // The first allocator when it is a PoolAllocator itself, as in the default instance: its requests are
    // served by the pool's inline path, without a second virtual call. NULL for any other allocator,
    // a class derived from the pool included, which may override Malloc.
    PoolAllocator* m_pool;
};
