/*
 * Two kinds of byte block: one collects appended bytes, the other holds a copy that is read back
 * through a cursor. Append and assign reserve first, so that their copy fits. Growing keeps the
 * contents of a write buffer but drops those of a read buffer. The bytes passed in must not lie in
 * the buffer's own block, which reserving may free or move.
 */
#include "engine/base/bytebuffer.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
constexpr std::uint64_t kGrowth = 0x40000;
} // namespace

void MEM_ByteBuffer_Init(MEM_ByteBuffer* b)
{
    *b = {nullptr, 0, 0};
}

void MEM_ByteBuffer_Reset(MEM_ByteBuffer* b)
{
    b->size = 0;
}

void MEM_ByteBuffer_Free(MEM_ByteBuffer* b)
{
    MEM_Free(b->data);
    MEM_ByteBuffer_Init(b);
}

void MEM_ByteBuffer_Reserve(MEM_ByteBuffer* b, std::uint32_t n)
{
    // In 64 bits: size + n + 256 KB must not wrap into a small block that the copy then overruns.
    const std::uint64_t needed = std::uint64_t{b->size} + n;
    if (b->capacity >= needed)
    {
        return;
    }
    // Slack for later appends: size 100 and n 50 need 150, so a full buffer grows to 262294 bytes.
    const std::uint64_t capacity = needed + kGrowth;
    if (capacity > UINT32_MAX)
    {
        throw cvn::MemoryException("There is not enough memory!");
    }
    Allocator* allocator = MEM_GetDefaultAllocator();
    b->data = static_cast<std::uint8_t*>(b->data == nullptr ? allocator->MallocOrThrow(capacity)
                                                            : allocator->ReallocOrThrow(b->data, capacity));
    // Set only once the allocation has succeeded; a throw leaves the fields as they were.
    b->capacity = static_cast<std::uint32_t>(capacity);
}

void MEM_ByteBuffer_Append(MEM_ByteBuffer* b, const void* bytes, std::uint32_t n)
{
    MEM_ByteBuffer_Reserve(b, n);
    // memcpy must not be given a null pointer even for 0 bytes, and data is null before the first
    // growth.
    if (n > 0)
    {
        std::memcpy(b->data + b->size, bytes, n);
    }
    b->size += n;
}

void MEM_ReadBuffer_Init(MEM_ReadBuffer* r)
{
    *r = {nullptr, 0, 0, 0};
}

void MEM_ReadBuffer_Free(MEM_ReadBuffer* r)
{
    MEM_Free(r->data);
    MEM_ReadBuffer_Init(r);
}

void MEM_ReadBuffer_Reserve(MEM_ReadBuffer* r, std::uint32_t n)
{
    if (r->capacity >= n)
    {
        return;
    }
    MEM_Free(r->data);
    r->data = nullptr;
    // Emptied before allocating: if that throws, the buffer keeps no pointer to the freed block.
    r->size = r->cursor = r->capacity = 0;
    r->data = static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(n));
    r->capacity = n;
}

void MEM_ReadBuffer_Assign(MEM_ReadBuffer* r, const void* bytes, std::uint32_t n)
{
    MEM_ReadBuffer_Reserve(r, n);
    if (n > 0)
    {
        std::memcpy(r->data, bytes, n);
    }
    r->size = n;
    r->cursor = 0;
}

bool MEM_ReadBuffer_Read(MEM_ReadBuffer* r, void* destination, std::uint32_t n)
{
    // Reading nothing succeeds even on an empty buffer, whose data may be null.
    if (n == 0)
    {
        return true;
    }
    // Not cursor + n > size: a length near 2^32 from a file would wrap past that test.
    if (r->cursor > r->size || n > r->size - r->cursor)
    {
        return false;
    }
    std::memcpy(destination, r->data + r->cursor, n);
    r->cursor += n;
    return true;
}
