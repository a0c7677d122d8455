// A base for classes whose objects take their storage from the default engine allocator, as the engine's
// own records do, so that every free finds its owner from the address.
#pragma once

#include <cstddef>
#include <new>

struct ENG_DefaultAllocated
{
    static void* operator new(std::size_t size);
    // Null when the allocator has no room.
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block);
};
