/*
 * Decodes stored display blocks from a loader cursor and holds two small rules for choosing a
 * detail child and merging render flags. The readers do several reads and then test the cursor's
 * overrun flag, so values read before that test are not yet to be relied on.
 */
#include "engine/display/gobjblock.h"

#include "engine/display/displayhooks.h"

#include <algorithm>
#include <cstring>

// Only a short read returns 0. An unknown type becomes type 0 but still returns the header size,
// so the caller can go on past the header.
std::uint32_t DISP_ReadBlockHeader(LOA_Cursor* cursor, DISP_BlockHeader* header)
{
    const std::uint32_t type = LOA_ReadInt(cursor, 0);
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    if (cursor->overrun)
    {
        *header = {0, 0};
        return 0;
    }
    *header = {type < DISP_GRAPHIC_OBJECT_TYPES ? type : 0, version};
    return DISP_GRAPHIC_OBJECT_HEADER_SIZE;
}

bool DISP_ReadDetailSelectorBlock(LOA_Cursor* cursor, DISP_DetailSelectorBlock* block)
{
    *block = {};
    block->count = static_cast<std::uint8_t>(std::min<int>(LOA_ReadByte(cursor, 0), DISP_DETAIL_MAX_CHILDREN));
    // Read only to move past the byte, so that the thresholds start at the right place.
    LOA_ReadByte(cursor, LOA_kStreamedAbsent);
    LOA_ReadData(cursor, block->thresholds, sizeof block->thresholds, 0);
    for (int i = 0; i < block->count; ++i)
    {
        block->keys[i] = LOA_ReadInt(cursor, 0);
    }
    return !cursor->overrun;
}

// Picks the first child whose threshold is below detail, or the last child if none is; the last
// threshold is never compared. With thresholds 200, 100, 50 and detail 120, 200 is passed, 100
// stops the loop and the result is 1. A count of 0 gives 0.
int DISP_DetailChildIndex(const std::uint8_t* thresholds, int count, std::uint8_t detail)
{
    int i = 0;
    while (i < count - 1 && thresholds[i] >= detail)
    {
        ++i;
    }
    return i;
}

// Inside the mask a bit is set if either side has it; outside, only if both do. If the mask were
// 0x0F, base 0x35 and visual 0x1A would give 0x1F.
std::uint32_t DISP_MergeRenderFlags(std::uint32_t baseFlags, std::uint32_t visualFlags)
{
    return ((visualFlags | DISP_RENDER_FLAGS_VISUAL_MASK) & baseFlags) | (visualFlags & DISP_RENDER_FLAGS_VISUAL_MASK);
}

namespace
{
// The vertex count and size are stored little-endian whatever the archive's byte order.
std::uint32_t ReadLittle32(LOA_Cursor* cursor)
{
    std::uint8_t bytes[4];
    LOA_ReadData(cursor, bytes, sizeof bytes, 0);
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

void ReportDamagedVisualBuffer(std::uint32_t key)
{
    DISP_LogPrintf("DISP_LoadVisualVertexBuffer: vertex buffer block %08X is damaged\n", key);
}
} // namespace

// A made block's vertices point into the cursor's own data, so they last only as long as that
// data.
DISP_VisualBufferBlock DISP_ReadVisualBufferBlock(LOA_Cursor* cursor, std::uint32_t key)
{
    constexpr std::uint32_t kCountAndSize = 8;
    DISP_VisualBufferBlock block{DISP_VISUAL_BUFFER_NONE, 0, 0, nullptr};
    const std::uint32_t first = LOA_ReadInt(cursor, 0);
    if (!cursor->overrun && first == 0)
    {
        block.kind = DISP_VISUAL_BUFFER_UNCHANGED;
        return block;
    }
    const std::uint32_t length = LOA_ReadInt(cursor, 0);
    if (!cursor->overrun && length == 0)
    {
        return block;
    }
    const std::uint64_t left = static_cast<std::uint64_t>(cursor->end - cursor->at);
    if (cursor->overrun || length < kCountAndSize || length > left)
    {
        // With an unusable length the end of the block is unknown, so the cursor is sent to its
        // end and marked as overrun.
        cursor->overrun = 1;
        cursor->at = cursor->end;
        ReportDamagedVisualBuffer(key);
        return block;
    }
    const std::uint8_t* const start = cursor->at;
    block.count = ReadLittle32(cursor);
    block.size = ReadLittle32(cursor);
    // Moves past the block before its contents are judged, so a bad count or size costs this block
    // only and reading can continue.
    cursor->at = start + length;
    if (block.count == 0 || block.size == 0)
    {
        block.count = block.size = 0;
        return block;
    }
    // The 64-bit product cannot wrap. A length of 40 leaves 32 bytes: 2 vertices of 16 fit, 3 of
    // 12 need 36 and are refused.
    if (std::uint64_t{block.count} * block.size > length - kCountAndSize)
    {
        ReportDamagedVisualBuffer(key);
        block.count = block.size = 0;
        return block;
    }
    block.kind = DISP_VISUAL_BUFFER_MADE;
    block.vertices = start + kCountAndSize;
    return block;
}
