#include "pc/render/pcdrawlist.h"

#include "engine/display/displaycontext.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcrender.h"

#include <new>

PCDrawList g_PCAlphaMaskList;

namespace
{
constexpr std::uint32_t kBlendBits = 0xF0000;
constexpr std::uint32_t kNoColourWrite = 0x40;
constexpr std::uint32_t kNoDepthWrite = 0x200;
constexpr int kFormat9 = 9;

// The state saved around a replay.
RenderStateCache s_savedCache;
RenderState s_savedState;
} // namespace

PCDrawList::~PCDrawList()
{
    Discard();
    for (PCDrawListEntry* entry : entries)
    {
        delete entry;
    }
}

void PCDrawList::Add(void* owner, PCIndexList* element, std::uint8_t* vertexCopy, std::uint32_t triangleCount)
{
    if (replaying)
    {
        delete[] vertexCopy;
        return;
    }
    if (count == capacity)
    {
        capacity *= 2;
        entries.resize(capacity, nullptr);
    }
    PCDrawListEntry*& entry = entries[count];
    if (!entry)
    {
        entry = new (std::nothrow) PCDrawListEntry;
        if (!entry)
        {
            delete[] vertexCopy;
            return;
        }
    }
    entry->triangleCount = triangleCount;
    entry->element = element;
    entry->vertices = vertexCopy;
    entry->cache.CopyFrom(g_RenderStateCache);
    entry->state.CopyFrom(g_RenderState);
    entry->state.colourWriteOverride = 0;
    entry->state.overrideRGB = 0;
    entry->state.overrideAlpha = 0;
    entry->owner = owner;
    entry->currentObject = DISP_CurrentContext ? DISP_CurrentContext->currentObject : nullptr;
    ++count;
}

void PCDrawList::Discard()
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        delete[] entries[i]->vertices;
        entries[i]->vertices = nullptr;
    }
    count = 0;
}

void PCDrawList::FlushAlphaMask()
{
    if (!device)
    {
        Discard();
        return;
    }
    g_RenderState.AllowAlphaWrites(true);
    RenderStateCache& saved = s_savedCache;
    saved.CopyFrom(g_RenderStateCache);
    saved.dirty = g_RenderStateCache.dirty;
    s_savedState.CopyMode(g_RenderState);
    g_PCRender.FillScreen(4, 0, 1.0f, 0.0f);
    const std::uint32_t drawWord = DISP_CurrentContext ? DISP_CurrentContext->currentRenderFlags : 0;
    if (count)
    {
        replaying = 1;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            PCDrawListEntry& entry = *entries[i];
            g_RenderStateCache.RestoreFrom(entry.cache);
            const std::uint32_t mode = (entry.state.mode & ~kBlendBits) | kNoColourWrite | kNoDepthWrite;
            entry.state.mode = mode;
            g_RenderState.SetMode(mode, entry.state.alphaReference, entry.state.textureIndex);
            g_RenderState.textureFactor = entry.state.textureFactor;
            g_RenderState.dirty |= RS_TEXTURE_FACTOR;
            if (entry.element)
            {
                g_RenderState.CopyStreams(entry.state);
                g_RenderState.MarkStreamsDirty();
                entry.element->Render(device);
            }
            else if (entry.vertices)
            {
                g_RenderState.SetStreams(kFormat9, nullptr, nullptr, false);
                g_RenderState.Apply(drawWord);
                g_RenderStateCache.Flush();
                if (entry.triangleCount)
                {
                    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, entry.triangleCount, entry.vertices,
                                            PC_FORMAT9_STRIDE);
                }
                delete[] entry.vertices;
                entry.vertices = nullptr;
            }
        }
        count = 0;
        replaying = 0;
    }
    // The saved copy holds only the first registers; the main cache's own mirror was left untouched by the
    // replay and holds them all, so the cache goes back to it.
    g_RenderStateCache.RestoreFrom(saved);
    g_RenderStateCache.UseOwnMirror();
    g_RenderState.SetMode(s_savedState.mode, s_savedState.alphaReference, s_savedState.textureIndex);
    g_RenderState.CopyStreams(s_savedState);
    g_RenderState.MarkStreamsDirty();
    g_RenderState.AllowAlphaWrites(false);
}
