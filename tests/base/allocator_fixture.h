// An allocator's own page manager over a backend that records commits and releases and can refuse, and
// readers of the allocators' page and block headers (exposed for the read in the sanitizer build).
#pragma once

#include "Extern/Base/common/src/base/memory/packedallocator.h"
#include "Extern/Base/common/src/base/memory/pagemanager.h"
#include "Extern/Base/common/src/base/memory/poison.h"
#include "Extern/Base/common/src/base/memory/poolallocator.h"

#include "tests/base/fake_page_native.h"

#include <cstdint>

struct OwnPages
{
    OwnPages() { native.commits.clear(); }

    // Refuses new regions and uses up every free page of the present ones.
    void Exhaust()
    {
        native.refuse = true;
        while (pages.AllocatePages(reinterpret_cast<Allocator*>(std::uintptr_t{0x1000}), 1))
        {
        }
    }

    FakePageNative native;
    PageManager pages{native, 0, 0xFFFFFFFFu, 0x10000};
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

inline PackedChunk* ChunkOf(const PageManager& pages, const void* block)
{
    return static_cast<PackedChunk*>(pages.PageAddress(pages.Entry(block)->FirstPage()));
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
