// The sound library's memory: every block comes from the default engine allocator, whose exhaustion
// raises cvn::MemoryException to the caller.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C"
{
void* SND_fn_pvMallocSnd(std::size_t size);
void* SND_fn_pvMallocSnd_Real(std::size_t size, std::uint32_t unused);
void* SND_fn_pvReAllocSnd(void* block, std::size_t size);
void SND_fn_vFreeSnd(void* block);
void* SND_fn_pvMallocSndAligned(std::size_t size, std::uint32_t alignment);
void SND_fn_vFreeSndAligned(void* block, std::uint32_t unused);
void* SND_fn_pvReAllocSndAligned(void* block, std::size_t size, std::uint32_t alignment);
void SND_fn_vMemCopySnd(void* destination, const void* source, std::size_t count);
void SND_fn_vMemMoveSnd(void* destination, const void* source, std::size_t count);
void SND_fn_vMemsetSnd(void* destination, std::int32_t value, std::size_t count);
}

// A block of at least one byte, or null when memory runs out (for loaders that report and fail instead).
void* SND_TryAllocSnd(std::size_t size);

// Frees the block when there is one and clears the pointer.
template <class T> void SND_FreeAndClear(T*& block)
{
    if (block != nullptr)
    {
        SND_fn_vFreeSnd(block);
        block = nullptr;
    }
}
