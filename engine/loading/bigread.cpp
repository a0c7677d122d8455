#include "engine/loading/bigread.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loaderhooks.h"
#include "engine/loading/sortedpairs.h"
#include "engine/loading/speedmode.h"

#include <cstring>

namespace
{
std::uint8_t* s_buffer = nullptr;
std::uint32_t s_bufferSize = 0;
thread_local std::uint64_t t_position = 0;

std::uint8_t* SharedBuffer(std::uint32_t size)
{
    if (size > s_bufferSize)
    {
        Allocator* allocator = MEM_GetDefaultAllocator();
        s_buffer = static_cast<std::uint8_t*>(s_buffer ? allocator->ReallocOrThrow(s_buffer, size)
                                                       : allocator->MallocOrThrow(size));
        s_bufferSize = size;
    }
    return s_buffer;
}

// The size word at the position, when the word and the bytes it announces lie in the archive.
bool ReadSizeWord(std::uint32_t position, std::uint32_t* word)
{
    std::uint8_t bytes[4];
    if (!BIG_ReadAt(position, bytes, 4))
    {
        return false;
    }
    *word = LOA_Field32(bytes);
    return std::uint64_t{position} + 4 + (*word & ~BIG_kLanguageTable) <= BIG_GetArchiveSize();
}

// Reads the item at the position into memory from get(size + 1); the NUL goes after the bytes.
// Follows a language table once when asked; returns NULL when the item cannot be read.
template <class Get, class Drop>
std::uint8_t* ReadDirect(std::uint32_t position, std::uint32_t* size, int followLanguage, Get get, Drop drop)
{
    std::uint32_t word = 0;
    std::uint32_t length = 0;
    std::uint8_t* bytes = nullptr;
    for (int pass = 0; pass < 2; ++pass)
    {
        if (!ReadSizeWord(position, &word))
        {
            break;
        }
        length = word & ~BIG_kLanguageTable;
        bytes = get(length);
        if (!BIG_ReadAt(std::uint64_t{position} + 4, bytes, length))
        {
            break;
        }
        bytes[length] = 0;
        t_position = std::uint64_t{position} + 4 + length;
        if (!(word & BIG_kLanguageTable) || !followLanguage)
        {
            *size = length;
            return bytes;
        }
        if (pass == 1)
        {
            break; // a table that names a table: nothing real to read
        }
        const std::uint32_t target = BIG_GetFilePos(BIG_GetLanguageKey(bytes, length));
        if (target == LOA_kNone)
        {
            *size = 0;
            return bytes;
        }
        drop(bytes);
        bytes = nullptr;
        position = target;
    }
    drop(bytes);
    *size = 0;
    return nullptr;
}
} // namespace

const std::uint8_t* BIG_ReadFile(std::uint32_t position, std::uint32_t* size, int followLanguage)
{
    std::uint32_t ignored;
    size = size ? size : &ignored;
    if (LOA_IsSpeedMode())
    {
        return LOA_FetchFile(size);
    }
    return ReadDirect(
        position, size, followLanguage, [](std::uint32_t length) { return SharedBuffer(length + 1); },
        [](std::uint8_t*) {});
}

void* BIG_ReadFileAlloc(std::uint32_t position, std::uint32_t* size, int followLanguage)
{
    std::uint32_t ignored;
    size = size ? size : &ignored;
    std::uint8_t* bytes = ReadDirect(
        position, size, followLanguage,
        [](std::uint32_t length) {
            return static_cast<std::uint8_t*>(
                MEM_GetDefaultAllocator()->MallocOrThrow(std::size_t{length} + 1));
        },
        [](std::uint8_t* block) { MEM_Free(block); });
    if (*size == 0)
    {
        MEM_Free(bytes);
        return nullptr;
    }
    return bytes;
}

std::uint32_t BIG_GetFileSize(std::uint32_t position)
{
    if (LOA_IsSpeedMode())
    {
        const std::uint8_t* next = LOA_PeekStream(4);
        return next ? LOA_Field32(next) & ~BIG_kLanguageTable : 0;
    }
    std::uint32_t word;
    return ReadSizeWord(position, &word) ? word & ~BIG_kLanguageTable : 0;
}

void BIG_Seek(std::uint32_t position)
{
    t_position = position;
}

int BIG_Read(void* destination, std::uint32_t n)
{
    if (!BIG_ReadAt(t_position, destination, n))
    {
        return 0;
    }
    t_position += n;
    return 1;
}

void LOA_FreeReadBuffers()
{
    const LOA_EngineHooks& hooks = LOA_GetEngineHooks();
    if (hooks.quitRequested && hooks.quitRequested())
    {
        MEM_Free(s_buffer);
        s_buffer = nullptr;
        s_bufferSize = 0;
    }
}
