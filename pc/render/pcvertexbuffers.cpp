/*
 * Keeps vertices in a host copy and mirrors them into a Direct3D buffer. The static kind uploads
 * its whole content whenever it is dirty, while the dynamic kind hands out ranges of a ring and
 * uploads one range at a time. For the dynamic kind the order is lock a range, fill it, upload,
 * then draw from firstVertex; the cursor moves on only at the upload. Both kinds are reference
 * counted and go to g_PCBufferRegistry when the last reference is released.
 */
#include "pc/render/pcbuffers.h"

#include "engine/display/displayhooks.h"
#include "pc/render/pcd3derror.h"

#include <cstring>

namespace
{
// An empty buffer still gets one byte. The size is 64-bit so that the callers' capacity times
// stride cannot wrap: 200,000,000 vertices of 36 bytes need 7,200,000,000 bytes.
std::uint8_t* AllocHost(std::uint64_t bytes)
{
    return static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(bytes ? bytes : 1));
}
} // namespace

PCBaseVertexBuffer::PCBaseVertexBuffer(std::uint32_t capacity, std::uint32_t stride, std::uint32_t fvf)
    : host(AllocHost(std::uint64_t{capacity} * stride)), capacity(capacity), stride(stride), fvf(fvf)
{
}

PCBaseVertexBuffer::~PCBaseVertexBuffer()
{
    ReleaseDeviceBuffer();
    MEM_Free(host);
}

// Clearing the pointer lets a later Init create a new device buffer and makes a second call
// harmless.
void PCBaseVertexBuffer::ReleaseDeviceBuffer()
{
    if (device)
    {
        device->Release();
        device = nullptr;
    }
}

// A registry without a device takes the same path as a failed creation: error code, report, and
// device left null, which Upload treats as nothing to do.
bool PCBaseVertexBuffer::CreateDeviceBuffer(DWORD hardwareUsage, const char* operation)
{
    DWORD usage;
    D3DPOOL pool;
    PCBufferCreationParameters(hardwareUsage, &usage, &pool);
    IDirect3DDevice9* d3d = g_PCBufferRegistry.GetDevice();
    const HRESULT result =
        d3d ? d3d->CreateVertexBuffer(capacity * stride, usage, fvf, pool, &device, nullptr) : D3DERR_INVALIDCALL;
    if (FAILED(result))
    {
        device = nullptr;
        DISP_SetErrorCode(PC_ERROR_BUFFER_CREATION);
        PCReportD3DError(operation, "IDirect3DDevice9::CreateVertexBuffer", result);
        return false;
    }
    return true;
}

void PCBaseVertexBuffer::CopyToDevice(std::uint32_t offset, std::uint32_t size, DWORD flags)
{
    void* data = nullptr;
    device->Lock(offset, size, &data, flags);
    if (data)
    {
        std::memcpy(data, host + offset, size);
    }
    device->Unlock();
}

PCVertexBuffer::PCVertexBuffer(std::uint32_t capacity, std::uint32_t stride, std::uint32_t fvf)
    : PCBaseVertexBuffer(capacity, stride, fvf)
{
}

// The static buffer marks itself dirty even when the device buffer already exists, so calling
// Init(true) again sends the host bytes once more.
void PCVertexBuffer::Init(bool upload)
{
    // A buffer that has its device buffer takes new host bytes the same way (the video layer's quad, made
    // by the registry, is written afterwards).
    if (!device && !CreateDeviceBuffer(D3DUSAGE_WRITEONLY, "PCVertexBuffer::Init"))
    {
        return;
    }
    dirty = 1;
    if (upload)
    {
        Upload();
    }
}

void PCVertexBuffer::Upload()
{
    if (!dirty || !device)
    {
        return;
    }
    CopyToDevice(0, capacity * stride, D3DLOCK_NOSYSLOCK);
    dirty = 0;
}

std::int32_t PCVertexBuffer::Release()
{
    if (--references > 0)
    {
        return references;
    }
    g_PCBufferRegistry.Retire(this);
    return 0;
}

// Replaces the vertices by one copy per index, so {0, 2, 2, 1} turns three vertices into four and
// the capacity becomes 4. Every index is checked before anything is changed; a false return leaves
// the buffer as it was.
bool PCVertexBuffer::ExpandByIndices(const std::uint16_t* begin, const std::uint16_t* end)
{
    const std::size_t count = static_cast<std::size_t>(end - begin);
    if (count > 0xFFFF)
    {
        DISP_LogPrintf("PCVertexBuffer::ExpandByIndices: %zu indices, more than 16-bit vertices\n", count);
        return false;
    }
    for (const std::uint16_t* index = begin; index != end; ++index)
    {
        if (*index >= capacity)
        {
            DISP_LogPrintf("PCVertexBuffer::ExpandByIndices: index %u beyond %u vertices\n", *index, capacity);
            return false;
        }
    }
    std::uint8_t* expanded = AllocHost(std::uint64_t{count} * stride);
    PCGatherVertices(host, expanded, static_cast<std::uint32_t>(count), stride, begin);
    MEM_Free(host);
    // The old device buffer has the old size, and Init would keep it if it were still there.
    ReleaseDeviceBuffer();
    host = expanded;
    capacity = static_cast<std::uint32_t>(count);
    Init(true);
    return true;
}

// The order refers to the unexpanded vertices, so a second run would pick the wrong ones. A failed
// attempt leaves converted unset and is tried again on the next call.
void PCVertexBuffer::ConvertOnce(const std::vector<std::uint16_t>& order)
{
    if (!converted && ExpandByIndices(order.data(), order.data() + order.size()))
    {
        converted = 1;
    }
}

PCDynVertexBuffer::PCDynVertexBuffer(std::uint32_t capacity, std::uint32_t stride, std::uint32_t fvf)
    : PCBaseVertexBuffer(capacity, stride, fvf)
{
}

void PCDynVertexBuffer::Init(bool upload)
{
    if (device || !CreateDeviceBuffer(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, "PCDynVertexBuffer::Init"))
    {
        return;
    }
    dirty = 1;
    ResetRange();
    if (upload)
    {
        Upload();
    }
}

DWORD PCDynVertexBuffer::UploadLockFlags() const
{
    if (PCSoftwareVertexProcessing())
    {
        return D3DLOCK_NOSYSLOCK;
    }
    // A range at vertex 0 starts a new round, so the old contents may be discarded. Later ranges
    // lie behind those already uploaded in this round, which makes the no-overwrite promise true.
    return D3DLOCK_NOSYSLOCK | (firstVertex == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE);
}

void PCDynVertexBuffer::Upload()
{
    if (!dirty || !device)
    {
        return;
    }
    if (deviceLocked)
    {
        // The caller wrote straight into device memory, so unlocking completes the upload; copying
        // the host range would replace those vertices with stale ones.
        UnlockDevice();
    }
    else
    {
        CopyToDevice(firstVertex * stride, rangeCount * stride, UploadLockFlags());
    }
    cursor += rangeCount;
    dirty = 0;
}

std::int32_t PCDynVertexBuffer::Release()
{
    if (--references > 0)
    {
        return references;
    }
    g_PCBufferRegistry.Retire(this);
    return 0;
}

std::uint8_t* PCDynVertexBuffer::LockVertices(std::uint32_t n)
{
    // A range handed out before and never uploaded is given up.
    UnlockDevice();
    if (capacity < n)
    {
        Grow(n);
    }
    // A range is never split across the end: with capacity 100, cursor 90 and n 20, the range
    // starts again at vertex 0.
    if (std::uint64_t{cursor} + n > capacity)
    {
        cursor = 0;
    }
    firstVertex = cursor;
    rangeCount = n;
    dirty = 1;
    return host + std::size_t{firstVertex} * stride;
}

// Falls back to the host range when the device lock fails. The caller fills either pointer the
// same way, and deviceLocked tells Upload which one was used.
std::uint8_t* PCDynVertexBuffer::LockDeviceVertices(std::uint32_t n)
{
    std::uint8_t* hostRange = LockVertices(n);
    void* data = nullptr;
    if (device && SUCCEEDED(device->Lock(firstVertex * stride, n * stride, &data, UploadLockFlags())))
    {
        if (data)
        {
            deviceLocked = 1;
            return static_cast<std::uint8_t*>(data);
        }
        device->Unlock();
    }
    return hostRange;
}

void PCDynVertexBuffer::UnlockDevice()
{
    if (deviceLocked && device)
    {
        device->Unlock();
    }
    deviceLocked = 0;
}

// The old vertices are not carried over. The device buffer must go first, because Init returns at
// once while one exists.
void PCDynVertexBuffer::Grow(std::uint32_t n)
{
    if (capacity >= n)
    {
        return;
    }
    ReleaseDeviceBuffer();
    MEM_Free(host);
    host = AllocHost(std::uint64_t{n} * stride);
    capacity = n;
    ResetRange();
    Init(false);
}

void PCDynVertexBuffer::ResetRange()
{
    firstVertex = 0;
    cursor = 0;
    rangeCount = 0;
}

// Order values are not checked here, and the two blocks must not overlap.
void PCGatherVertices(const std::uint8_t* source, std::uint8_t* destination, std::uint32_t count, std::uint32_t stride,
                      const std::uint16_t* order)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::memcpy(destination + std::size_t{i} * stride, source + std::size_t{order[i]} * stride, stride);
    }
}
