/*
 * Turns stored vertex and index data into a geometry's vertex buffer and per-element index lists.
 * In speed mode the data follows in the caller's cursor behind an element header; otherwise it is
 * a separate block found by key. ReadBufferData checks everything into a BufferData first, and
 * MakeBuffers then changes the geometry from it. Damage sets the overrun mark of the cursor being
 * read, while an absent block counts as success and leaves the geometry without buffers.
 */
#include "engine/display/geometry.h"

#include "engine/display/displayhooks.h"
#include "engine/display/geometryskin.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/speedmode.h"
#include "pc/render/pcbuffers.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
constexpr std::uint32_t kVertexHeader = 8; // the vertex count and size

// What the buffer data holds, checked against its bytes before anything is made.
struct BufferData
{
    std::uint32_t format = 0;
    // Whether the vertices go into a buffer. It stays false without vertex data and for a skinned
    // mesh over the bone limit when splitting is off.
    bool taken = false;
    bool indexData = false;
    std::uint32_t count = 0;
    std::uint32_t size = 0;
    // Points into the block being read and owns nothing, so the block must live until MakeBuffers
    // has copied the vertices.
    const std::uint8_t* vertices = nullptr;
    // Per element, its face count x 3 indices (byte order already applied), or none.
    std::vector<std::vector<std::uint16_t>> indices;
};

std::uint32_t ReadLittle32(const std::uint8_t* bytes)
{
    // Built byte by byte, so neither alignment nor the host's byte order matters: 2C 01 00 00
    // gives 300.
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::uint64_t BytesLeft(const LOA_Cursor* cursor)
{
    // Zero once the cursor has overrun, so later size checks fail for anything that needs bytes.
    return cursor->overrun ? 0 : static_cast<std::uint64_t>(cursor->end - cursor->at);
}

std::uint32_t SkinBones(const DISP_Geometry* geometry)
{
    return geometry->skin ? geometry->skin->boneCount : 0;
}

bool Skinned(std::uint32_t format)
{
    return format == DISP_VERTEX_FORMAT_SKINNED || format == DISP_VERTEX_FORMAT_SKINNED_LARGE;
}

std::uint32_t BoneLimit()
{
    // The limit sits in bits 6 to 11 of the capabilities, so it ranges from 0 to 63: 0x700 gives
    // 28.
    return (DISP_GetCapabilities() >> 6) & 0x3F;
}

bool BoneSplitting()
{
    return (DISP_GetCapabilities() & DISP_CAPS_USE_BONE_SPLITTING) != 0;
}

// The skinned mesh has more bones than the vertex shader holds at once.
bool TooManyBones(const DISP_Geometry* geometry, std::uint32_t format)
{
    return Skinned(format) && BoneLimit() < SkinBones(geometry);
}

// The streamed form's element header: the element count, then per element its material number and face
// count. A geometry whose body brought elements keeps them; their face counts must agree.
bool ReadElementHeader(LOA_Cursor* cursor, DISP_Geometry* geometry)
{
    const std::uint32_t count = LOA_ReadInt(cursor, 0);
    // An element takes two 32-bit words. The product is 64-bit, as a count of 0x20000000 would
    // wrap to 0 in 32 bits and pass.
    if (cursor->overrun || std::uint64_t{count} * 8 > BytesLeft(cursor) ||
        (geometry->elementCount && count != geometry->elementCount))
    {
        return false;
    }
    if (!geometry->elementCount && count)
    {
        const std::size_t bytes = std::size_t{count} * sizeof(DISP_Element);
        geometry->elements = static_cast<DISP_Element*>(MEM_GetDefaultAllocator()->MallocOrThrow(bytes));
        std::memset(geometry->elements, 0, bytes);
        geometry->elementCount = count;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        DISP_Element* element = &geometry->elements[i];
        const std::uint32_t material = LOA_ReadInt(cursor, 0);
        const std::uint32_t faces = LOA_ReadInt(cursor, 0);
        // Face counts are compared where a face array was loaded; new elements and those turned
        // into strips have none and take the streamed count.
        if (element->faces && faces != element->faceCount)
        {
            return false;
        }
        element->materialNumber = material;
        element->faceCount = faces;
    }
    return !cursor->overrun;
}

// Reads the vertex data and the index data; false when a count, size or index passes what the data
// holds. Indices beyond the vertex data's count leave their element without index list.
bool ReadBufferData(LOA_Cursor* cursor, const DISP_Geometry* geometry, BufferData* data)
{
    const std::uint32_t length = LOA_ReadInt(cursor, 0);
    if (length)
    {
        data->format = LOA_ReadInt(cursor, 0);
        if (cursor->overrun || length < kVertexHeader || length > BytesLeft(cursor))
        {
            return false;
        }
        data->count = ReadLittle32(cursor->at);
        data->size = ReadLittle32(cursor->at + 4);
        // The length covers the 8-byte header and the vertices but not the format word: 30
        // vertices of 32 bytes need at least 968. Extra bytes are allowed, since the cursor moves
        // on by the full length.
        if (std::uint64_t{data->count} * data->size > length - kVertexHeader)
        {
            return false;
        }
        data->vertices = cursor->at + kVertexHeader;
        data->taken = BoneSplitting() || !TooManyBones(geometry, data->format) || !Skinned(data->format);
        cursor->at += length;
    }
    // Sized even when no index data follows, because MakeBuffers looks up an entry for each
    // element.
    data->indices.assign(geometry->elementCount, {});
    data->indexData = LOA_ReadInt(cursor, 0) != 0;
    if (!data->indexData)
    {
        return !cursor->overrun;
    }
    for (std::uint32_t i = 0; i < geometry->elementCount; ++i)
    {
        // Three 16-bit indices per face, so 100 faces need 600 bytes.
        const std::uint64_t n = std::uint64_t{geometry->elements[i].faceCount} * 3;
        if (n * 2 > BytesLeft(cursor))
        {
            return false;
        }
        std::vector<std::uint16_t>& indices = data->indices[i];
        indices.resize(n);
        bool inside = true;
        for (std::uint16_t& index : indices)
        {
            // Reading goes on after a bad index so that the cursor ends at the next element's
            // list. Without vertex data the count is 0 and any index is beyond it.
            index = LOA_ReadShort(cursor, 0);
            inside = inside && index < data->count;
        }
        if (!inside)
        {
            DISP_LogPrintf("DISP_Geometry_LoadBuffers: element %u names vertices beyond the buffer\n", i);
            indices.clear();
        }
    }
    return !cursor->overrun;
}

// Steps 4 to 8 once the data is known to be sound.
void MakeBuffers(DISP_Geometry* geometry, const BufferData& data)
{
    geometry->vertexFormat = data.format;
    delete geometry->indexAccumulation;
    geometry->indexAccumulation = nullptr;
    // With software vertex processing the index lists share one counter and one order, which then
    // decide how many vertices the buffer gets and in what sequence. The lists must therefore be
    // made before the buffer.
    const bool renumber = PCSoftwareVertexProcessing();
    DISP_IndexAccumulation* accumulation = renumber ? new DISP_IndexAccumulation : nullptr;
    const bool refused = !BoneSplitting() && TooManyBones(geometry, data.format);
    bool madeLists = false;
    for (std::uint32_t i = 0; i < geometry->elementCount; ++i)
    {
        const std::vector<std::uint16_t>& indices = data.indices[i];
        // An empty list for an element with faces means its indices were rejected; an element with
        // no faces still gets its empty list.
        if (!data.indexData || refused || (indices.empty() && geometry->elements[i].faceCount))
        {
            continue;
        }
        geometry->elements[i].indexList = new PCIndexList(geometry->elements[i].faceCount, indices.data(),
                                                          accumulation ? &accumulation->counter : nullptr,
                                                          accumulation ? &accumulation->order : nullptr);
        madeLists = true;
    }
    geometry->indexAccumulation = accumulation;
    if (data.taken && data.count && data.size)
    {
        const bool gather = accumulation && !accumulation->order.empty();
        const std::uint32_t count = gather ? accumulation->counter : data.count;
        PCVertexBuffer* buffer = g_PCBufferRegistry.CreateVertexBuffer(count, data.size, 0);
        if (gather)
        {
            PCGatherVertices(data.vertices, buffer->host, count, data.size, accumulation->order.data());
        }
        else
        {
            std::memcpy(buffer->host, data.vertices, std::size_t{count} * data.size);
        }
        buffer->dirty = 1;
        geometry->vertexBuffer = buffer;
        geometry->noBufferFlag = 0;
    }
    // Splitting needs both the lists and the vertex buffer. If it fails, format 0 takes the
    // geometry off the renderer's skinning formats.
    if (madeLists && geometry->vertexBuffer && BoneSplitting() && TooManyBones(geometry, data.format) &&
        !DISP_Geometry_SplitBones(geometry, BoneLimit(), data.format == DISP_VERTEX_FORMAT_SKINNED_LARGE))
    {
        geometry->vertexFormat = 0;
    }
    if (refused)
    {
        geometry->vertexFormat = 0; // skinned on the processor
    }
}

bool ReadAndMake(LOA_Cursor* cursor, DISP_Geometry* geometry, std::uint32_t key)
{
    BufferData data;
    if (!ReadBufferData(cursor, geometry, &data))
    {
        // The loader that owns a streamed cursor tests this mark to end its own reading.
        cursor->overrun = 1;
        DISP_LogPrintf("DISP_Geometry_LoadBuffers: buffer data %08X is damaged\n", key);
        return false;
    }
    MakeBuffers(geometry, data);
    return true;
}
} // namespace

bool DISP_Geometry_LoadBuffers(DISP_Geometry* geometry, LOA_Cursor* cursor, std::uint32_t key)
{
    // Set before any return below, so a geometry whose data is absent or damaged is marked as
    // having no buffers.
    geometry->vertexFormat = 0;
    geometry->noBufferFlag = 1;
    if (LOA_IsSpeedMode())
    {
        if (!ReadElementHeader(cursor, geometry))
        {
            cursor->overrun = 1;
            DISP_LogPrintf("DISP_Geometry_LoadBuffers: buffer data %08X is damaged\n", key);
            return false;
        }
        return ReadAndMake(cursor, geometry, key);
    }
    const std::uint32_t position = BIG_GetFilePos(key);
    // Either answer is taken as no such file, which is not an error.
    if (position == 0xFFFFFFFF || position == key)
    {
        return true;
    }
    std::uint32_t size = 0;
    void* bytes = BIG_ReadFileAlloc(position, &size, 1);
    if (!bytes)
    {
        return true;
    }
    // A cursor of its own keeps damage in this block from marking the caller's cursor as overrun.
    LOA_Cursor block = LOA_MakeCursor(bytes, size);
    const bool read = ReadAndMake(&block, geometry, key);
    MEM_Free(bytes);
    return read;
}
