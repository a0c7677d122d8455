// Objects of the file services live in the default engine allocator's memory, like the rest of the
// engine's objects; deleting one gives it back to whichever allocator owns its address.
#pragma once

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstddef>
#include <new>

namespace cvn
{
class DefaultAllocated
{
public:
    static void* operator new(std::size_t size) { return MEM_GetDefaultAllocator()->MallocOrThrow(size); }
    // Null when the allocator has no room.
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept
    {
        return MEM_GetDefaultAllocator()->Malloc(size);
    }
    static void operator delete(void* memory) { MEM_Free(memory); }
};
} // namespace cvn
