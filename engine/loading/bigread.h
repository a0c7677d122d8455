// Reading an item's bytes. In direct mode an item is read at its file position: a size word (bits 0-30
// the size, bit 31 set for a per-language table whose selected key names the real item) and the bytes.
// In speed mode BIG_ReadFile takes the next file of the requested key from the streamed bin instead.
#pragma once

#include "engine/loading/bigfile.h"

#include <cstdint>

// The item's bytes in the shared read buffer, NUL-terminated and valid until the next read (in speed
// mode: in place in the stream's window, valid until the next stream read). With follow language set, a
// per-language table is followed once to the item it selects; when it selects nothing, out size is 0 and
// the table is returned. NULL (out size 0) when the item cannot be read: no archive, a position or size
// beyond the file, a table that selects another table, or a stream that ends or breaks.
const std::uint8_t* BIG_ReadFile(std::uint32_t position, std::uint32_t* size, int followLanguage);
// The same, always read directly, into a fresh allocation of size + 1 bytes (default engine allocator)
// that the caller frees; NULL for an empty item and for a table that selects nothing.
void* BIG_ReadFileAlloc(std::uint32_t position, std::uint32_t* size, int followLanguage);
// Bits 0-30 of the size word at the position (in speed mode, of the next 4 bytes of the stream, which
// stay there); 0 when it cannot be read.
std::uint32_t BIG_GetFileSize(std::uint32_t position);
// Positioned reads of the calling thread: BIG_Seek sets its position, BIG_Read reads n bytes there and
// moves on; 1 when all n bytes were read, else 0.
void BIG_Seek(std::uint32_t position);
int BIG_Read(void* destination, std::uint32_t n);
// Frees the shared read buffer once the engine's quit flag is set.
void LOA_FreeReadBuffers();
