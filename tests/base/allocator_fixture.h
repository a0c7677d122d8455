// An allocator's own page manager over a backend that records commits and releases and can refuse, and
// readers of the allocators' page and block headers (exposed for the read in the sanitizer build).
#pragma once

#include "Extern/Base/common/src/base/memory/packedallocator.h"
#include "Extern/Base/common/src/base/memory/pagemanager.h"
#include "Extern/Base/common/src/base/memory/poison.h"
#include "Extern/Base/common/src/base/memory/poolallocator.h"

#include "tests/base/fake_page_native.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>

struct OwnPages
{
    OwnPages() { native.Reset(); }

    // Refuses new regions and uses up every free page of the present ones.
    void Exhaust()
    {
        native.refuse = true;
        while (pages.AllocatePages(reinterpret_cast<Allocator*>(std::uintptr_t{0x1000}), 1))
        {
        }
    }

    // Pages of the regions committed so far (some at the same addresses) that owner holds now.
    std::size_t PagesOwnedBy(const Allocator* owner) const
    {
        std::set<const char*> owned;
        for (std::size_t i = 0; i < native.regions.size(); ++i)
        {
            const char* start = static_cast<const char*>(native.regions[i]);
            for (std::size_t offset = 0; offset < native.commits[i]; offset += PageManager::kPageSize)
            {
                if (pages.FindOwner(start + offset) == owner)
                {
                    owned.insert(start + offset);
                }
            }
        }
        return owned.size();
    }

    FakePageNative native;
    PageManager pages{native, 0, 0xFFFFFFFFu, 0x10000};
};

inline PackedChunk* ChunkOf(const PageManager& pages, const void* block)
{
    return static_cast<PackedChunk*>(pages.PageAddress(pages.Entry(block)->FirstPage()));
}

// The class run of a packed block, or NULL when a chunk holds it.
inline PackedRun* RunOf(const PageManager& pages, const void* block)
{
    auto* run = static_cast<PackedRun*>(pages.PageAddress(pages.Entry(block)->FirstPage()));
    return run->magic == PackedRun::kMagic ? run : nullptr;
}

// The blocks in use in the chunk or class run that holds a packed block.
inline std::uint32_t UsedBlocksBeside(const PageManager& pages, const void* block)
{
    const PackedRun* run = RunOf(pages, block);
    return run ? run->usedBlocks : ChunkOf(pages, block)->usedBlocks;
}

// One thread cache of each kind is live at a time, and the engine's own allocators keep theirs once an
// earlier test of the same process made them (CTest runs each test in a process of its own). Whether the
// caches of these two allocators are live; both are emptied again.
inline bool CachesAreLive(const PageManager& pages, PoolAllocator& pool, PackedAllocator& packed)
{
    void* small = pool.Malloc(16);
    pool.Free(small);
    // Not cached, the only block's page goes back at once.
    const bool poolLive = pages.FindOwner(small) == &pool;
    // Cached, a block stays in use for its run.
    void* large = packed.Malloc(1000);
    const std::uint32_t used = UsedBlocksBeside(pages, large);
    packed.Free(large);
    const bool packedLive = UsedBlocksBeside(pages, large) == used;
    pool.FreeAll();
    packed.FreeAll();
    return poolLive && packedLive;
}

// A pool and a packed allocator with their thread caches, over their own pages; the test is skipped when
// the caches cannot be live in this process.
class CachedAllocatorsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!CachesAreLive(own.pages, pool, packed))
        {
            GTEST_SKIP() << "the engine's allocators hold the thread caches in this process";
        }
    }

    OwnPages own;
    PoolAllocator pool{own.pages, true};
    PackedAllocator packed{"Cached", 256, own.pages, true};
};

inline PoolPage ReadPoolPage(const void* block)
{
    auto* page = reinterpret_cast<PoolPage*>(reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t{4095});
    MEM_Unpoison(page, sizeof(PoolPage));
    const PoolPage copy = *page;
    MEM_Poison(page, sizeof(PoolPage));
    return copy;
}

inline std::uint32_t UsableSize(const void* block)
{
    auto* header = static_cast<const PackedBlockHeader*>(block) - 1;
    MEM_Unpoison(header, sizeof *header);
    const std::uint32_t usable = header->usable;
    MEM_Poison(header, sizeof *header);
    return usable;
}

// Fills a block with a pattern derived from a seed, and checks it.
inline void Fill(void* block, std::size_t size, unsigned seed)
{
    auto* bytes = static_cast<unsigned char*>(block);
    for (std::size_t i = 0; i < size; ++i)
    {
        bytes[i] = static_cast<unsigned char>(seed * 31 + i);
    }
}

inline bool Holds(const void* block, std::size_t size, unsigned seed)
{
    auto* bytes = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < size; ++i)
    {
        if (bytes[i] != static_cast<unsigned char>(seed * 31 + i))
        {
            return false;
        }
    }
    return true;
}
