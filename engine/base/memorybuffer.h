// Byte buffers for writing settings and profile chunks, and read buffers for reading them back. Lengths
// that come from a file are checked here against what the buffer holds.
#pragma once

#include <cstdint>

struct MemoryWriteBuffer
{
    std::uint8_t* data;
    std::uint32_t length;   // bytes in use
    std::uint32_t capacity; // bytes allocated
};

struct MemoryReadBuffer
{
    std::uint8_t* data;
    std::uint32_t length;
    std::uint32_t position;
    std::uint32_t capacity;
};

void MemoryWriteBuffer_Clear(MemoryWriteBuffer* b);
// Size back to 0; the block stays.
void MemoryWriteBuffer_Reset(MemoryWriteBuffer* b);
void MemoryWriteBuffer_Release(MemoryWriteBuffer* b);
// Room for n more bytes, growing to length + n + 256 KB; a total past 4 GB throws cvn::MemoryException.
void MemoryWriteBuffer_Reserve(MemoryWriteBuffer* b, std::uint32_t n);
void MemoryWriteBuffer_Write(MemoryWriteBuffer* b, const void* bytes, std::uint32_t n);

void MemoryReadBuffer_Clear(MemoryReadBuffer* r);
void MemoryReadBuffer_Release(MemoryReadBuffer* r);
// At least n bytes of capacity; a smaller block is dropped, not copied.
void MemoryReadBuffer_Reserve(MemoryReadBuffer* r, std::uint32_t n);
// The buffer holds a copy of the bytes, read from the start.
void MemoryReadBuffer_Set(MemoryReadBuffer* r, const void* bytes, std::uint32_t n);
// Copies the next n bytes; false, with nothing read and the position kept, when fewer are left.
bool MemoryReadBuffer_Read(MemoryReadBuffer* r, void* destination, std::uint32_t n);

// One little-endian value of a fixed-size type (the host is little-endian).
template <typename T> void MemoryWriteBuffer_WriteValue(MemoryWriteBuffer* b, T value)
{
    MemoryWriteBuffer_Write(b, &value, sizeof value);
}

template <typename T> bool MemoryReadBuffer_ReadValue(MemoryReadBuffer* r, T* value)
{
    return MemoryReadBuffer_Read(r, value, sizeof *value);
}
