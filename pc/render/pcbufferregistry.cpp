/*
 * Owns the renderer's buffers from creation to deletion. Static buffers sit in live lists and
 * dynamic ones in a map by FVF; the last Release calls Retire, which moves a buffer to a released
 * list, and Flush deletes it later. Around a device reset, ReleaseForReset must run before and
 * RestoreAfterReset after. The create, retire, flush and reset methods hold the device's lock and
 * some call one another, so that lock has to be recursive.
 */
#include "pc/render/pcbuffers.h"

#include "engine/display/displayhooks.h"
#include "pc/render/pcrender.h"

#include <algorithm>

PCBufferRegistry g_PCBufferRegistry;

namespace
{
// 4q + 3 must stay a 16-bit index.
constexpr std::uint32_t kMostQuads = 16384;

// Takes the pointer out of the list without deleting the object; an absent item changes nothing.
template <class T> void Remove(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

template <class T> void DestroyAll(std::vector<T*>& list)
{
    for (T* item : list)
    {
        delete item;
    }
    list.clear();
}

// Writes two triangles over each four consecutive vertices: quad 2 has base 8 and gets 8, 9, 10,
// 8, 10, 11. It fills the buffer's whole count, not just the number of quads asked for. Only the
// host copy changes, hence the dirty flag.
void FillQuads(PCIndexBuffer* buffer)
{
    const std::uint32_t quads = buffer->count / 6;
    for (std::uint32_t q = 0; q < quads; ++q)
    {
        const auto base = static_cast<std::uint16_t>(4 * q);
        const std::uint16_t quad[6] = {base, std::uint16_t(base + 1), std::uint16_t(base + 2),
                                       base, std::uint16_t(base + 2), std::uint16_t(base + 3)};
        std::copy(quad, quad + 6, buffer->host + 6 * q);
    }
    buffer->dirty = 1;
}
} // namespace

bool PCSoftwareVertexProcessing()
{
    return g_PCRender.GetVertexProcessingMode() &
           (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING);
}

// Direct3D 9 demands that default-pool resources are released before a device reset;
// ReleaseForReset does so for buffers of either pool.
void PCBufferCreationParameters(DWORD hardwareUsage, DWORD* usage, D3DPOOL* pool)
{
    if (PCSoftwareVertexProcessing())
    {
        *usage = D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING;
        *pool = D3DPOOL_MANAGED;
        return;
    }
    *usage = hardwareUsage;
    *pool = D3DPOOL_DEFAULT;
}

PCBufferRegistry::~PCBufferRegistry()
{
    Shutdown();
}

void PCBufferRegistry::SetDevice(IDirect3DDevice9* device)
{
    // Another device is ignored until Shutdown has cleared the flag.
    if (m_initialised)
    {
        return;
    }
    m_device = device;
    m_lock = PLAT_D3D_LockOf(device);
    m_initialised = true;
}

PCVertexBuffer* PCBufferRegistry::CreateVertexBuffer(std::uint32_t capacity, std::uint32_t stride, std::uint32_t fvf)
{
    PLAT_D3DDeviceLock hold(m_lock);
    auto* buffer = new PCVertexBuffer(capacity, stride, fvf);
    buffer->Init(false);
    m_liveVertex.push_back(buffer);
    return buffer;
}

PCIndexBuffer* PCBufferRegistry::CreateIndexBuffer(std::uint32_t count)
{
    PLAT_D3DDeviceLock hold(m_lock);
    auto* buffer = new PCIndexBuffer(count);
    buffer->Init(false);
    m_liveIndex.push_back(buffer);
    return buffer;
}

PCDynVertexBuffer* PCBufferRegistry::GetDynVertexBuffer(std::uint32_t capacity, std::uint32_t stride, std::uint32_t fvf)
{
    PLAT_D3DDeviceLock hold(m_lock);
    const auto found = m_dynamic.find(fvf);
    if (found != m_dynamic.end())
    {
        // The buffer found may be smaller than the capacity asked for; LockVertices grows it when
        // a range needs more.
        ++found->second->references;
        return found->second;
    }
    auto* buffer = new PCDynVertexBuffer(capacity, stride, fvf);
    buffer->Init(false);
    m_dynamic.emplace(fvf, buffer);
    return buffer;
}

PCIndexBuffer* PCBufferRegistry::GetQuadIndexBuffer(std::uint32_t quads)
{
    PLAT_D3DDeviceLock hold(m_lock);
    // A request for 16385 quads is cut to 16384, whose highest index is 4 * 16383 + 3 = 65535.
    if (quads > kMostQuads)
    {
        DISP_LogPrintf("PCBufferRegistry::GetQuadIndexBuffer: %u quads, at most %u at once\n", quads, kMostQuads);
        quads = kMostQuads;
    }
    const std::uint32_t n = 6 * quads;
    if (!m_quad)
    {
        m_quad = CreateIndexBuffer(n);
        m_quad->references = 2;
        FillQuads(m_quad);
    }
    else if (m_quad->Grow(n))
    {
        // Growing leaves the contents undefined, so the pattern is written again from the start.
        FillQuads(m_quad);
    }
    return m_quad;
}

void PCBufferRegistry::BeginFrame()
{
    PLAT_D3DDeviceLock hold(m_lock);
    for (auto& [fvf, buffer] : m_dynamic)
    {
        buffer->ResetRange();
    }
    // Released dynamic buffers are kept until a Flush(true).
    Flush(false);
}

void PCBufferRegistry::Flush(bool all)
{
    PLAT_D3DDeviceLock hold(m_lock);
    DestroyAll(m_releasedVertex);
    DestroyAll(m_releasedIndex);
    if (all)
    {
        DestroyAll(m_releasedDynamic);
    }
}

void PCBufferRegistry::ReleaseForReset()
{
    PLAT_D3DDeviceLock hold(m_lock);
    if (!m_initialised)
    {
        return;
    }
    if (m_quad)
    {
        // Must come before the flush: if this was the last reference, Retire has queued the buffer
        // and Flush deletes it now. Otherwise it is still in m_liveIndex and loses its device
        // buffer below.
        m_quad->Release();
        m_quad = nullptr;
    }
    Flush(true);
    for (PCIndexBuffer* buffer : m_liveIndex)
    {
        buffer->ReleaseDeviceBuffer();
    }
    for (PCVertexBuffer* buffer : m_liveVertex)
    {
        buffer->ReleaseDeviceBuffer();
    }
    for (auto& [fvf, buffer] : m_dynamic)
    {
        buffer->ReleaseDeviceBuffer();
    }
}

void PCBufferRegistry::RestoreAfterReset()
{
    PLAT_D3DDeviceLock hold(m_lock);
    if (!m_initialised)
    {
        return;
    }
    for (PCIndexBuffer* buffer : m_liveIndex)
    {
        buffer->Init(true);
    }
    for (PCVertexBuffer* buffer : m_liveVertex)
    {
        buffer->Init(true);
    }
    for (auto& [fvf, buffer] : m_dynamic)
    {
        buffer->Init(false);
    }
}

// Deletes buffers whatever their reference count, so no pointer handed out earlier may be used or
// released afterwards. A second call, as from the destructor, finds the lists empty.
void PCBufferRegistry::Shutdown()
{
    if (m_quad)
    {
        m_quad->Release();
        m_quad = nullptr;
    }
    Flush(true);
    DestroyAll(m_liveIndex);
    DestroyAll(m_liveVertex);
    for (auto& [fvf, buffer] : m_dynamic)
    {
        delete buffer;
    }
    m_dynamic.clear();
    m_initialised = false;
    m_device = nullptr;
    m_lock = nullptr;
}

// Deletion waits for a Flush, so the pointer stays valid until then.
void PCBufferRegistry::Retire(PCVertexBuffer* buffer)
{
    PLAT_D3DDeviceLock hold(m_lock);
    Remove(m_liveVertex, buffer);
    m_releasedVertex.push_back(buffer);
}

void PCBufferRegistry::Retire(PCDynVertexBuffer* buffer)
{
    PLAT_D3DDeviceLock hold(m_lock);
    // With the entry gone, the next request for this FVF makes a new buffer while the old one
    // waits.
    m_dynamic.erase(buffer->fvf);
    m_releasedDynamic.push_back(buffer);
}

void PCBufferRegistry::Retire(PCIndexBuffer* buffer)
{
    PLAT_D3DDeviceLock hold(m_lock);
    Remove(m_liveIndex, buffer);
    m_releasedIndex.push_back(buffer);
}
