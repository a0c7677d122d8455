/*
 * Manages two growable byte blocks, one appended to at its length and one filled whole and then
 * read from a moving position. Writing preserves earlier bytes when the block grows, whereas
 * refilling a read buffer discards them. Clear only resets the fields, so a buffer that owns a
 * block needs Release instead.
 */
#include "engine/base/memorybuffer.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
constexpr std::uint64_t kGrowth = 0x40000;
} // namespace

void MemoryWriteBuffer_Clear(MemoryWriteBuffer* b)
{
    *b = {nullptr, 0, 0};
}

void MemoryWriteBuffer_Reset(MemoryWriteBuffer* b)
{
    b->length = 0;
}

void MemoryWriteBuffer_Release(MemoryWriteBuffer* b)
{
    MEM_Free(b->data);
    MemoryWriteBuffer_Clear(b);
}

void MemoryWriteBuffer_Reserve(MemoryWriteBuffer* b, std::uint32_t n)
{
    // In 64 bits: length + n + 256 KB must not wrap into a small block that the copy then overruns.
    const std::uint64_t needed = std::uint64_t{b->length} + n;
    if (b->capacity >= needed)
    {
        return;
    }
    // The slack spares later small writes a reallocation: length 1000 plus 500 more bytes, with
    // capacity 1200, allocates 1500 + 262144 = 263644.
    const std::uint64_t capacity = needed + kGrowth;
    if (capacity > UINT32_MAX)
    {
        throw cvn::MemoryException("There is not enough memory!");
    }
    Allocator* allocator = MEM_GetDefaultAllocator();
    b->data = static_cast<std::uint8_t*>(b->data == nullptr ? allocator->MallocOrThrow(capacity)
                                                            : allocator->ReallocOrThrow(b->data, capacity));
    // Set only once the allocation has succeeded, so a throw leaves the old capacity in place.
    b->capacity = static_cast<std::uint32_t>(capacity);
}

// The source must not lie inside this buffer, because reserving may move the block before the
// copy.
void MemoryWriteBuffer_Write(MemoryWriteBuffer* b, const void* bytes, std::uint32_t n)
{
    MemoryWriteBuffer_Reserve(b, n);
    if (n > 0)
    {
        std::memcpy(b->data + b->length, bytes, n);
    }
    b->length += n;
}

void MemoryReadBuffer_Clear(MemoryReadBuffer* r)
{
    *r = {nullptr, 0, 0, 0};
}

void MemoryReadBuffer_Release(MemoryReadBuffer* r)
{
    MEM_Free(r->data);
    MemoryReadBuffer_Clear(r);
}

void MemoryReadBuffer_Reserve(MemoryReadBuffer* r, std::uint32_t n)
{
    if (r->capacity >= n)
    {
        return;
    }
    MEM_Free(r->data);
    r->data = nullptr;
    // Emptied before allocating, so that a throw leaves no pointer to the freed block.
    r->length = r->position = r->capacity = 0;
    r->data = static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(n));
    r->capacity = n;
}

void MemoryReadBuffer_Set(MemoryReadBuffer* r, const void* bytes, std::uint32_t n)
{
    MemoryReadBuffer_Reserve(r, n);
    if (n > 0)
    {
        std::memcpy(r->data, bytes, n);
    }
    r->length = n;
    r->position = 0;
}

bool MemoryReadBuffer_Read(MemoryReadBuffer* r, void* destination, std::uint32_t n)
{
    if (n == 0)
    {
        return true;
    }
    // Not position + n > length: a length near 2^32 from a file would wrap past that test.
    if (r->position > r->length || n > r->length - r->position)
    {
        return false;
    }
    std::memcpy(destination, r->data + r->position, n);
    r->position += n;
    return true;
}
