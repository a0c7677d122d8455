/*
 * Replaces the prebuilt vertex buffer of a visual with one read from serialized data. In speed
 * mode the block comes straight from the caller's cursor, otherwise from a temporary copy of an
 * archive file, and both routes end in TakeBlock, which releases the old buffer before it installs
 * a new one.
 */
#include "engine/display/visual.h"

#include "engine/loading/bigread.h"
#include "engine/loading/speedmode.h"
#include "pc/render/pcbuffers.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
void TakeBlock(OBJ_Visual* visual, const DISP_VisualBufferBlock& block)
{
    if (!visual || block.kind == DISP_VISUAL_BUFFER_UNCHANGED)
    {
        return;
    }
    if (visual->vertexBuffer)
    {
        visual->vertexBuffer->Release();
        visual->vertexBuffer = nullptr;
    }
    // The flag belongs to the buffer just dropped, so it is cleared even when no new buffer
    // follows.
    visual->conversionPending = 0;
    if (block.kind != DISP_VISUAL_BUFFER_MADE)
    {
        return;
    }
    PCVertexBuffer* buffer = g_PCBufferRegistry.CreateVertexBuffer(block.count, block.size, 0);
    std::memcpy(buffer->host, block.vertices, std::size_t{block.count} * block.size);
    buffer->dirty = 1;
    visual->vertexBuffer = buffer;
    visual->conversionPending = PCSoftwareVertexProcessing() ? 1 : 0;
}
} // namespace

bool DISP_LoadVisualVertexBuffer(OBJ_Visual* visual, LOA_Cursor* cursor, std::uint32_t key)
{
    if (LOA_IsSpeedMode())
    {
        // The block is read even for a null visual, because the cursor has to end up behind it.
        TakeBlock(visual, DISP_ReadVisualBufferBlock(cursor, key));
        return !cursor->overrun;
    }
    const std::uint32_t position = BIG_GetFilePos(key);
    if (!visual || position == 0xFFFFFFFF || position == key)
    {
        return true;
    }
    std::uint32_t size = 0;
    void* data = BIG_ReadFileAlloc(position, &size, 1);
    if (data)
    {
        LOA_Cursor block = LOA_MakeCursor(data, size);
        TakeBlock(visual, DISP_ReadVisualBufferBlock(&block, key));
        // TakeBlock has copied the vertices into the buffer's host memory by now, so the file data
        // can go.
        MEM_Free(data);
    }
    return true;
}
