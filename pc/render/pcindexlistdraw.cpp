// Drawing of the prebuilt index lists of geometry elements, including the bone-split form.
#include "engine/display/displaycontext.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcsettings.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"

namespace
{
std::uint32_t VertexCount(const PCBaseVertexBuffer* buffer)
{
    return buffer ? buffer->capacity : 0;
}

void Bind(IDirect3DDevice9* device, PCIndexBuffer* buffer)
{
    if (buffer->dirty)
    {
        buffer->Upload();
    }
    device->SetIndices(buffer->device);
}
} // namespace

// Needs the streams bound and the states flushed beforehand, as Render does. An empty list counts
// as success.
std::int32_t PCIndexList::Draw(IDirect3DDevice9* device)
{
    if (triangleCount == 0 || !indices)
    {
        return 1;
    }
    Bind(device, indices);
    std::uint32_t count = 0;
    if (const PCBaseVertexBuffer* first = g_RenderState.buffers[0])
    {
        std::uint32_t limit = VertexCount(first);
        if (const PCBaseVertexBuffer* second = g_RenderState.buffers[1])
        {
            limit = std::min(limit, VertexCount(second));
        }
        const auto own = static_cast<std::uint32_t>(vertexCount);
        // Never claims more vertices than the smaller bound stream can hold: 500 of its own
        // against capacities of 400 and 300 gives 300. A vertexCount of -1 turns into 4294967295
        // here and so takes the limit.
        count = own < limit ? own : limit;
    }
    const HRESULT result = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, firstVertex, count, 0, triangleCount);
    return result == D3D_OK ? 1 : 0;
}

std::int32_t PCIndexList::Render(IDirect3DDevice9* device)
{
    g_RenderState.Apply(DISP_CurrentContext ? DISP_CurrentContext->currentRenderFlags : 0);
    g_RenderStateCache.Flush();
    if (!PC_HasCapability(PC_CAPS_USE_BONE_SPLITTING))
    {
        return Draw(device);
    }
    // Without flags the list is drawn whole, even where bone splitting is available.
    if (!flags)
    {
        return triangleCount ? Draw(device) : 1;
    }
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        if (i < boneMaps.size())
        {
            // Map i belongs to child i, so both vectors have to keep the same order, and the
            // subset must be in place before that child's draw.
            g_RenderStateCache.UploadBoneSubset(*this, i);
        }
        PCIndexList* child = children[i];
        if (!child || !child->indices || child->triangleCount == 0 || triangleCount == 0)
        {
            continue;
        }
        Bind(device, child->indices);
        // The vertex range is the parent's, so a child's indices must stay inside it. The first
        // failed draw ends the loop.
        if (device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, firstVertex, static_cast<UINT>(vertexCount), 0,
                                         child->triangleCount) != D3D_OK)
        {
            return 0;
        }
    }
    return 1;
}

void PCIndexList::ReleaseBuffer()
{
    if (indices)
    {
        indices->Release();
        // Cleared so that Draw skips the list and the destructor does not release the buffer
        // twice.
        indices = nullptr;
    }
}
