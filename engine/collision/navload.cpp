// Readers of the navigation-grid resources. Every header field that sizes an allocation is checked before
// anything is allocated; a refused resource gives null and a line on the debugger output.
#include "engine/collision/navtable.h"

#include "engine/loading/bigread.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/loading/speedmode.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "platform/dialog.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace
{
// A height outside plus or minus this, or one that is not finite, does not refuse the grid:
// NAV_ReadGrid stores 0 in its place, so a header height of 620 loads as 0.
constexpr float kMaxHeight = 500.0f;

// Size 0 is raised to one byte for both the allocation and the clearing. Callers use the block
// with no null test and count on the pointers and counts in it starting at zero.
void* Zeroed(std::uint64_t size)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(size ? size : 1);
    std::memset(block, 0, size ? size : 1);
    return block;
}

void Refuse(const char* what, const char* reason)
{
    char line[160];
    std::snprintf(line, sizeof line, "%s %08x refused: %s\n", what, LOA_GetResolvingKey(), reason);
    OutputDebugStringA(line);
}

// The reason a header cannot make a grid, or null.
const char* HeaderFault(const NAV_Grid& grid, std::uint64_t tableBytes, std::uint64_t left)
{
    // Must come before the product below: the fields are signed, and a negative one would turn
    // into a huge unsigned factor there.
    if (grid.blocksX < 1 || grid.blocksY < 1 || grid.windowBlocksX < 1 || grid.windowBlocksY < 1 || grid.blockSize < 1)
    {
        return "a block count or the block size is below 1";
    }
    // The cast on the first factor makes the whole product 64-bit. With 16-bit counts and an 8-bit
    // block size it stays below 2^45, so it cannot wrap.
    const std::uint64_t windowCells =
        static_cast<std::uint64_t>(grid.windowBlocksX) * grid.windowBlocksY * grid.blockSize * grid.blockSize;
    if (windowCells > NAV_MAX_WINDOW_CELLS)
    {
        return "the window is too large";
    }
    if (tableBytes > left)
    {
        return "the offset table runs past the resource";
    }
    if (!std::isfinite(grid.originX) || !std::isfinite(grid.originY))
    {
        return "the origin is not finite";
    }
    return nullptr;
}

} // namespace

// An entry is 8 bytes, a key and a tag, and leftover bytes are ignored: a size of 20 gives two
// entries. The list is registered before they are read, so an empty or wholly skipped list is
// registered as well.
NAV_GridList* NAV_ReadGridList(const std::uint8_t* data, std::uint32_t size)
{
    auto* list = static_cast<NAV_GridList*>(Zeroed(sizeof(NAV_GridList)));
    NAV_RegisterGridList(list);
    const std::uint32_t entries = size / 8;
    if (!entries)
    {
        return list;
    }
    // Sized for every entry at once because the load requests are given addresses of slots in it;
    // growing it later would move those slots.
    list->grids = static_cast<NAV_Grid**>(Zeroed(sizeof(NAV_Grid*) * entries));
    LOA_Cursor c = LOA_MakeCursor(data, size);
    for (std::uint32_t i = 0; i < entries; ++i)
    {
        const std::uint32_t key = LOA_ReadInt(&c, 0);
        char tag[4];
        LOA_ReadData(&c, tag, sizeof tag, 0);
        // A skipped entry does not raise the count, so the used slots stay packed: keys 5, 0 and 7
        // with good tags fill slots 0 and 1.
        if (key == 0 || std::memcmp(tag, ".gri", 4) != 0)
        {
            continue;
        }
        LOA_AddLoadRequest(key, reinterpret_cast<void**>(&list->grids[list->count]), NAV_LoadGrid,
                           LOA_kReportMissingKey);
        ++list->count;
    }
    if (!list->count)
    {
        MEM_Free(list->grids);
        list->grids = nullptr;
    }
    return list;
}

// Fills a local header first and allocates only once it has passed, so a refusal has nothing to
// free. The compact form lacks three runs of 8, 8 and 7 bytes, which are skipped in the full form.
NAV_Grid* NAV_ReadGrid(const std::uint8_t* data, std::uint32_t size, bool compact)
{
    LOA_Cursor c = LOA_MakeCursor(data, size);
    NAV_Grid header{};
    if (!compact)
    {
        LOA_ReadData(&c, nullptr, 8, 0);
    }
    const std::uint32_t blockDataKey = LOA_ReadInt(&c, 0);
    if (!compact)
    {
        LOA_ReadData(&c, nullptr, 8, 0);
    }
    header.height = LOA_ReadFloat(&c, 0);
    header.originX = LOA_ReadFloat(&c, 0);
    header.originY = LOA_ReadFloat(&c, 0);
    header.windowOriginX = LOA_ReadFloat(&c, 0);
    header.windowOriginY = LOA_ReadFloat(&c, 0);
    header.blocksX = static_cast<std::int16_t>(LOA_ReadShort(&c, 0));
    header.blocksY = static_cast<std::int16_t>(LOA_ReadShort(&c, 0));
    header.windowBlocksX = static_cast<std::int16_t>(LOA_ReadShort(&c, 0));
    header.windowBlocksY = static_cast<std::int16_t>(LOA_ReadShort(&c, 0));
    header.windowBlockX = static_cast<std::int16_t>(LOA_ReadShort(&c, 0));
    header.windowBlockY = static_cast<std::int16_t>(LOA_ReadShort(&c, 0));
    header.blockSize = static_cast<std::int8_t>(LOA_ReadByte(&c, 0));
    if (!compact)
    {
        LOA_ReadData(&c, nullptr, 7, 0);
    }
    if (c.overrun)
    {
        Refuse("Grid", "the header is cut short");
        return nullptr;
    }
    const std::uint64_t blocks = static_cast<std::uint64_t>(header.blocksX > 0 ? header.blocksX : 0) *
                                 static_cast<std::uint64_t>(header.blocksY > 0 ? header.blocksY : 0);
    if (const char* fault = HeaderFault(header, 4 * blocks, static_cast<std::uint64_t>(c.end - c.at)))
    {
        Refuse("Grid", fault);
        return nullptr;
    }
    if (!std::isfinite(header.height) || header.height < -kMaxHeight || header.height > kMaxHeight)
    {
        header.height = 0.0f;
    }
    auto* grid = static_cast<NAV_Grid*>(Zeroed(sizeof(NAV_Grid)));
    *grid = header;
    grid->blockOffsets = static_cast<std::int32_t*>(Zeroed(4 * blocks));
    for (std::uint64_t i = 0; i < blocks; ++i)
    {
        grid->blockOffsets[i] = static_cast<std::int32_t>(LOA_ReadInt(&c, 0));
    }
    grid->blockCopies = static_cast<std::uint8_t**>(Zeroed(sizeof(std::uint8_t*) * blocks));
    const std::uint64_t cells = static_cast<std::uint64_t>(NAV_WindowWidth(grid)) * NAV_WindowHeight(grid);
    grid->cells = static_cast<std::uint8_t*>(Zeroed(cells));
    grid->nodes = static_cast<NAV_GridNode*>(Zeroed(sizeof(NAV_GridNode) * cells));
    // The request takes the address of a field inside the grid, so it has to use the allocated
    // grid and not the local header.
    LOA_AddLoadRequest(blockDataKey, reinterpret_cast<void**>(&grid->blockData), NAV_LoadGridBlocks,
                       LOA_kReportMissingKey);
    return grid;
}

NAV_BlockData* NAV_ReadGridBlocks(const std::uint8_t* data, std::uint32_t size)
{
    const std::uint32_t kept = size ? size : 4;
    auto* blocks = static_cast<NAV_BlockData*>(Zeroed(offsetof(NAV_BlockData, bytes) + kept));
    blocks->size = kept;
    if (!size)
    {
        return blocks;
    }
    std::uint8_t* out = NAV_BlockBytes(blocks);
    if (!LOA_ByteSwap)
    {
        std::memcpy(out, data, size);
        return blocks;
    }
    // Big-endian: each record's length and every 16-bit run length to native order, the codes walked as
    // the decoder reads them; whatever does not form a whole record or code stays as it stands.
    std::memcpy(out, data, size);
    std::uint32_t at = 0;
    // The subtraction cannot wrap: a record is accepted only when it fits in what is left, so the
    // position never passes the size.
    while (size - at >= 4)
    {
        std::uint32_t length;
        std::memcpy(&length, data + at, sizeof length);
        length = __builtin_bswap32(length);
        std::memcpy(out + at, &length, sizeof length);
        // The length counts its own 4 bytes. A smaller one would not move the walk past the field,
        // so the walk ends there.
        if (length < 4 || length > size - at)
        {
            break;
        }
        const std::uint32_t end = at + length;
        for (std::uint32_t p = at + 4; p < end;)
        {
            const std::uint8_t form = data[p] & 0xc0;
            // The top two bits give the code's size. Only the 4-byte form has bytes to swap: 45 01
            // 2c 07 becomes 45 2c 01 07.
            const std::uint32_t codeSize = form == 0x00 ? 1 : form == 0xc0 ? 2 : form == 0x80 ? 3 : 4;
            if (form == 0x40 && end - p >= codeSize)
            {
                out[p + 1] = data[p + 2];
                out[p + 2] = data[p + 1];
            }
            p += codeSize;
        }
        at = end;
    }
    return blocks;
}

void* NAV_LoadGridList(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 0);
    return data ? NAV_ReadGridList(data, size) : nullptr;
}

// LOA_IsCompactStream is asked at load time, so the header layout follows the loader's state and
// not a mark in the resource.
void* NAV_LoadGrid(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 0);
    return data ? NAV_ReadGrid(data, size, LOA_IsCompactStream()) : nullptr;
}

void* NAV_LoadGridBlocks(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 0);
    return data ? NAV_ReadGridBlocks(data, size) : nullptr;
}
