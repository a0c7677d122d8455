/*
 * Reads items from the engine archive, at a file position or from the streamed bin. Direct reads
 * go into one shared buffer or a fresh allocation and pass the thread's own position along to be
 * set past the item, so BIG_Read can carry on there. In speed mode BIG_ReadFile and
 * BIG_GetFileSize use the stream and ignore the position passed in.
 */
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

// Capacity grows on demand: requests of 100, 60 and 300 bytes leave it at 100, 100 and 300.
// Growing may move the block, which ends pointers from earlier reads.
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

} // namespace

const std::uint8_t* BIG_ReadFile(std::uint32_t position, std::uint32_t* size, int followLanguage)
{
    std::uint32_t ignored;
    size = size ? size : &ignored;
    if (LOA_IsSpeedMode())
    {
        return LOA_FetchFile(size);
    }
    // Dropping does nothing because the buffer is kept for the next read.
    const BIG_ItemMemory shared{[](std::uint32_t bytes) { return SharedBuffer(bytes); }, [](std::uint8_t*) {}};
    return BIG_ReadItem(position, size, followLanguage, shared, &t_position);
}

void* BIG_ReadFileAlloc(std::uint32_t position, std::uint32_t* size, int followLanguage)
{
    std::uint32_t ignored;
    size = size ? size : &ignored;
    return BIG_ReadItemAlloc(position, size, followLanguage, &t_position);
}

std::uint32_t BIG_GetFileSize(std::uint32_t position)
{
    if (LOA_IsSpeedMode())
    {
        const std::uint8_t* next = LOA_PeekStream(4);
        return next ? LOA_Field32(next) & ~BIG_kLanguageTable : 0;
    }
    std::uint32_t word;
    return BIG_ReadSizeWord(position, &word) ? word & ~BIG_kLanguageTable : 0;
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
    // A failed read leaves the position where it was.
    t_position += n;
    return 1;
}

void LOA_FreeReadBuffers()
{
    const LOA_EngineHooks& hooks = LOA_GetEngineHooks();
    if (hooks.quitRequested && hooks.quitRequested())
    {
        MEM_Free(s_buffer);
        // Pointer and capacity are reset together, else SharedBuffer would return NULL as large
        // enough.
        s_buffer = nullptr;
        s_bufferSize = 0;
    }
}
