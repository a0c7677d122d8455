/*
 * Routes the sound library's allocations to the default engine allocator and adds aligned blocks
 * on top of it. An aligned block carries a header just before its address, through which freeing
 * and reallocating find the underlying block and its size. Aligned and plain blocks must therefore
 * each go back through their own free method.
 */
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
// In front of every aligned block: the requested size and the underlying block's address, as full
// 8-byte words (a 64-bit address does not fit the 4 bytes of a 32-bit layout).
struct AlignedHeader
{
    std::uint64_t size;
    void* block;
};

AlignedHeader* HeaderOf(void* aligned)
{
    return reinterpret_cast<AlignedHeader*>(static_cast<char*>(aligned) - sizeof(AlignedHeader));
}
}

extern "C" void* SND_fn_pvMallocSnd(std::size_t size)
{
    return MEM_GetDefaultAllocator()->MallocOrThrow(size);
}

extern "C" void* SND_fn_pvMallocSnd_Real(std::size_t size, std::uint32_t)
{
    return SND_fn_pvMallocSnd(size);
}

extern "C" void* SND_fn_pvReAllocSnd(void* block, std::size_t size)
{
    return MEM_GetDefaultAllocator()->ReallocOrThrow(block, size);
}

extern "C" void SND_fn_vFreeSnd(void* block)
{
    MEM_Free(block);
}

extern "C" void* SND_fn_pvMallocSndAligned(std::size_t size, std::uint32_t alignment)
{
    if (size == 0)
    {
        return nullptr;
    }
    // Rounds up to a multiple of 4: 0 gives 4 and 6 gives 8.
    const std::uintptr_t rounded = alignment == 0 ? 4 : (static_cast<std::uintptr_t>(alignment) + 3) & ~std::uintptr_t{3};
    char* block = static_cast<char*>(SND_fn_pvMallocSnd(size + rounded + sizeof(AlignedHeader)));
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(block) + sizeof(AlignedHeader);
    // Divides instead of masking because the alignment may be no power of two, such as 12. With a
    // block at 1000 and alignment 16, first is 1016, the result 1024 and the header sits at 1008.
    const std::uintptr_t aligned = (first + rounded - 1) / rounded * rounded;
    void* result = block + (aligned - reinterpret_cast<std::uintptr_t>(block));
    AlignedHeader* header = HeaderOf(result);
    header->size = size;
    header->block = block;
    return result;
}

extern "C" void SND_fn_vFreeSndAligned(void* block, std::uint32_t)
{
    if (block)
    {
        SND_fn_vFreeSnd(HeaderOf(block)->block);
    }
}

extern "C" void* SND_fn_pvReAllocSndAligned(void* block, std::size_t size, std::uint32_t alignment)
{
    if (size == 0)
    {
        SND_fn_vFreeSndAligned(block, 0);
        return nullptr;
    }
    void* fresh = nullptr;
    try
    {
        fresh = SND_fn_pvMallocSndAligned(size, alignment);
    }
    catch (...)
    {
        // The old block is gone even when the allocation fails, so the caller must not use or free
        // it after the exception.
        SND_fn_vFreeSndAligned(block, 0);
        throw;
    }
    if (block)
    {
        const std::size_t kept = HeaderOf(block)->size;
        // Copies the smaller size, so neither a shrunken new block nor the old one is overrun.
        std::memcpy(fresh, block, size < kept ? size : kept);
        SND_fn_vFreeSndAligned(block, 0);
    }
    return fresh;
}

extern "C" void SND_fn_vMemCopySnd(void* destination, const void* source, std::size_t count)
{
    // With a count of 0 the pointers are not touched and may be null.
    if (count)
    {
        std::memcpy(destination, source, count);
    }
}

extern "C" void SND_fn_vMemMoveSnd(void* destination, const void* source, std::size_t count)
{
    if (count)
    {
        std::memmove(destination, source, count);
    }
}

extern "C" void SND_fn_vMemsetSnd(void* destination, std::int32_t value, std::size_t count)
{
    if (count)
    {
        std::memset(destination, value & 0xFF, count);
    }
}

void* SND_TryAllocSnd(std::size_t size)
{
    try
    {
        // Asks for at least one byte, so that null means only that memory ran out.
        return SND_fn_pvMallocSnd(size == 0 ? 1 : size);
    }
    catch (const cvn::MemoryException&)
    {
        return nullptr;
    }
}
