/*
 * Routes a class's new to the default engine allocator, throwing or returning null by form, and
 * its delete to MEM_Free.
 */
#include "engine/base/enginealloc.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

void* ENG_DefaultAllocated::operator new(std::size_t size)
{
    return MEM_GetDefaultAllocator()->MallocOrThrow(size);
}

void* ENG_DefaultAllocated::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return MEM_GetDefaultAllocator()->Malloc(size);
}

void ENG_DefaultAllocated::operator delete(void* block)
{
    MEM_Free(block);
}
