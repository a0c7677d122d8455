/*
 * Keeps 16-bit index data in host memory with a device copy beside it, and builds the triangle
 * lists of elements on top of that. Writers change the host array and set dirty; Upload carries
 * the change to the device. PCIndexList copies its source indices into such a buffer and can
 * renumber them in order of first use, with a counter and an order list that the caller may carry
 * on from one list to the next.
 */
#include "pc/render/pcbuffers.h"

#include "engine/display/displayhooks.h"
#include "pc/render/pcd3derror.h"

#include <cstring>

namespace
{
std::uint16_t* AllocIndices(std::uint32_t count)
{
    // A count of 0 still gets room for one index, so the allocator is not asked for zero bytes.
    return static_cast<std::uint16_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(count ? std::size_t{count} * 2 : 2));
}

// Source index -> new number; one map serves every construction, one at a time.
std::map<std::uint16_t, std::uint16_t> g_renumbering;

// Renumbers in place; false when the 16-bit counter would wrap (the counter and the order list are then
// as they were).
bool Renumber(std::uint16_t* indices, std::uint32_t n, std::uint16_t* counter, std::vector<std::uint16_t>* order)
{
    // With the counter at 4, the indices 7, 9, 7 become 4, 5, 4; the order list gains 7 and 9 and
    // the counter ends at 6.
    const std::uint16_t first = *counter;
    const std::size_t orderSize = order->size();
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const auto found = g_renumbering.find(indices[i]);
        if (found != g_renumbering.end())
        {
            indices[i] = found->second;
            continue;
        }
        // Checked only for a vertex not seen before, so 65534 is the highest number given out. The
        // indices already rewritten stay so; the constructor discards the buffer.
        if (*counter == 0xFFFF)
        {
            *counter = first;
            order->resize(orderSize);
            return false;
        }
        g_renumbering.emplace(indices[i], *counter);
        order->push_back(indices[i]);
        indices[i] = (*counter)++;
    }
    return true;
}
} // namespace

PCIndexBuffer::PCIndexBuffer(std::uint32_t count) : host(AllocIndices(count)), count(count) {}

PCIndexBuffer::~PCIndexBuffer()
{
    ReleaseDeviceBuffer();
    MEM_Free(host);
}

void PCIndexBuffer::Init(bool upload)
{
    if (device)
    {
        return;
    }
    DWORD usage;
    D3DPOOL pool;
    PCBufferCreationParameters(D3DUSAGE_WRITEONLY, &usage, &pool);
    IDirect3DDevice9* d3d = g_PCBufferRegistry.GetDevice();
    const HRESULT result =
        d3d ? d3d->CreateIndexBuffer(count * 2, usage, D3DFMT_INDEX16, pool, &device, nullptr) : D3DERR_INVALIDCALL;
    if (FAILED(result))
    {
        device = nullptr;
        DISP_SetErrorCode(PC_ERROR_BUFFER_CREATION);
        PCReportD3DError("PCIndexBuffer::Init", "IDirect3DDevice9::CreateIndexBuffer", result);
        return;
    }
    // A new device buffer has no contents yet, whatever was uploaded to an earlier one.
    dirty = 1;
    if (upload)
    {
        Upload();
    }
}

void PCIndexBuffer::ReleaseDeviceBuffer()
{
    if (device)
    {
        device->Release();
        device = nullptr;
    }
}

void PCIndexBuffer::Upload()
{
    if (!dirty || !device)
    {
        return;
    }
    void* data = nullptr;
    device->Lock(0, count * 2, &data, D3DLOCK_NOSYSLOCK);
    if (data)
    {
        std::memcpy(data, host, std::size_t{count} * 2);
    }
    device->Unlock();
    dirty = 0;
}

std::int32_t PCIndexBuffer::Release()
{
    // The last reference hands the object to the registry instead of deleting it here.
    if (--references > 0)
    {
        return references;
    }
    g_PCBufferRegistry.Retire(this);
    return 0;
}

// Growing discards the old indices. True tells the caller to fill the host array again, which is
// also why Init is told not to upload.
bool PCIndexBuffer::Grow(std::uint32_t n)
{
    if (count >= n)
    {
        return false;
    }
    ReleaseDeviceBuffer();
    MEM_Free(host);
    host = AllocIndices(n);
    count = n;
    Init(false);
    return true;
}

PCIndexList::PCIndexList(std::uint32_t triangles, const std::uint16_t* source, std::uint16_t* counter,
                         std::vector<std::uint16_t>* order)
    : vertexCount(static_cast<std::int32_t>(3 * triangles)), triangleCount(triangles)
{
    g_renumbering.clear();
    if (triangles == 0)
    {
        return;
    }
    const std::uint32_t n = 3 * triangles;
    indices = g_PCBufferRegistry.CreateIndexBuffer(n);
    std::memcpy(indices->host, source, std::size_t{n} * 2);
    if (counter && order)
    {
        firstVertex = *counter;
        if (!Renumber(indices->host, n, counter, order))
        {
            DISP_LogPrintf("PCIndexList: the element's vertices pass 65535; it gets no index list\n");
            indices->Release();
            indices = nullptr;
            vertexCount = 0;
            return;
        }
        // The number of distinct vertices, not of indices: two triangles sharing an edge give 4.
        // With firstVertex it forms the range that Draw passes to the device.
        vertexCount = *counter - static_cast<std::int32_t>(firstVertex);
    }
    else
    {
        // Not counted. Draw reads -1 as the largest unsigned value, so the capacity of the bound
        // streams decides instead.
        vertexCount = -1;
    }
    indices->dirty = 1;
    indices->Upload();
}

PCIndexList::~PCIndexList()
{
    if (indices)
    {
        indices->Release();
    }
    if (DISP_GetCapabilities() & DISP_CAPS_USE_BONE_SPLITTING)
    {
        for (PCIndexList* child : children)
        {
            delete child;
        }
        for (PCBoneMap* map : boneMaps)
        {
            delete map;
        }
    }
    children.clear();
    boneMaps.clear();
}
