// Byte buffers for writing settings and profile chunks, and read buffers for reading them back. Lengths
// that come from a file are checked here against what the buffer holds.
#pragma once

#include <cstdint>

struct MEM_ByteBuffer
{
    std::uint8_t* data;
    std::uint32_t size;     // bytes in use
    std::uint32_t capacity; // bytes allocated
};

struct MEM_ReadBuffer
{
    std::uint8_t* data;
    std::uint32_t size;
    std::uint32_t cursor;
    std::uint32_t capacity;
};

void MEM_ByteBuffer_Init(MEM_ByteBuffer* b);
// Size back to 0; the block stays.
void MEM_ByteBuffer_Reset(MEM_ByteBuffer* b);
void MEM_ByteBuffer_Free(MEM_ByteBuffer* b);
// Room for n more bytes, growing to size + n + 256 KB; a total past 4 GB throws cvn::MemoryException.
void MEM_ByteBuffer_Reserve(MEM_ByteBuffer* b, std::uint32_t n);
void MEM_ByteBuffer_Append(MEM_ByteBuffer* b, const void* bytes, std::uint32_t n);

void MEM_ReadBuffer_Init(MEM_ReadBuffer* r);
void MEM_ReadBuffer_Free(MEM_ReadBuffer* r);
// At least n bytes of capacity; a smaller block is dropped, not copied.
void MEM_ReadBuffer_Reserve(MEM_ReadBuffer* r, std::uint32_t n);
// The buffer holds a copy of the bytes, read from the start.
void MEM_ReadBuffer_Assign(MEM_ReadBuffer* r, const void* bytes, std::uint32_t n);
// Copies the next n bytes; false, with nothing read and the cursor kept, when fewer are left.
bool MEM_ReadBuffer_Read(MEM_ReadBuffer* r, void* destination, std::uint32_t n);
