/*
 * Queues draws with the render state they were added under and replays them later with changed
 * mode bits while alpha writes are allowed. Add reads the state from the global caches;
 * FlushAlphaMask saves those caches, restores and draws each entry in the order added, then puts
 * the caches back. Entries and register blocks are reused from flush to flush, with count and
 * m_blockCount marking the part in use.
 */
#include "pc/render/pcdrawlist.h"

#include "engine/display/displaycontext.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcrender.h"
#include "platform/d3d9_lock.h"
#include "platform/staticorder.h"

#include <cstring>
#include <new>

PCDrawList g_PCAlphaMaskList PLAT_STATIC_STEP(PLAT_kStepDrawList);

namespace
{
PLAT_STATIC_MARK(g_PCAlphaMaskListMark, PLAT_kStepDrawList);

constexpr std::uint32_t kBlendBits = 0xF0000;
constexpr std::uint32_t kNoColourWrite = 0x40;
constexpr std::uint32_t kNoDepthWrite = 0x200;
constexpr int kFormat9 = 9;

// The state saved around a replay.
RenderStateCache s_savedCache;
RenderState s_savedState;
// What entries without whole copies are restored from.
RenderStateCache s_copiedPart;

// An element's Render applies state and constants of its own, and a key with bones needs more than
// the small copy holds, so either case calls for whole copies.
bool ReplayMayChangeMoreThanTheCopy(const PCIndexList* element)
{
    return element || (RenderStateCache::DirtyMaskFromKey(g_RenderStateCache.key.word0) & RSC_BONES);
}
} // namespace

PCDrawList::~PCDrawList()
{
    // Must come first, because it frees the vertex copies through the entries deleted below.
    Discard();
    for (PCDrawListEntry* entry : entries)
    {
        delete entry;
    }
}

// Takes ownership of vertexCopy in every case: each early return deletes it, so the caller must
// not.
void PCDrawList::Add(void* owner, PCIndexList* element, std::uint8_t* vertexCopy, std::uint32_t triangleCount)
{
    // A draw made by the replay itself must not change the list that FlushAlphaMask is walking.
    if (replaying)
    {
        delete[] vertexCopy;
        return;
    }
    if (count == capacity)
    {
        // A full list of 64 becomes 128, its new slots null until first used. Doubling relies on a
        // capacity above zero.
        capacity *= 2;
        entries.resize(capacity, nullptr);
    }
    // A reference to the slot, so a new entry stays in the list for reuse. When an allocation
    // fails, count is not raised and this draw is dropped.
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
    // A slot that once got whole copies keeps them, and later draws in that slot fill them even
    // when the small copy would do.
    if (!entry->copies && (m_wholeCopies || ReplayMayChangeMoreThanTheCopy(element)))
    {
        entry->copies.reset(new (std::nothrow) PCDrawListCopies);
        if (!entry->copies)
        {
            delete[] vertexCopy;
            return;
        }
    }
    entry->triangleCount = triangleCount;
    entry->element = element;
    entry->vertices = vertexCopy;
    if (entry->copies)
    {
        RenderState& state = entry->copies->state;
        entry->copies->cache.CopyFrom(g_RenderStateCache);
        state.CopyFrom(g_RenderState);
        state.colourWriteOverride = 0;
        state.overrideRGB = 0;
        state.overrideAlpha = 0;
    }
    else
    {
        entry->key = g_RenderStateCache.key;
        entry->boneCount = g_RenderStateCache.boneCount;
        entry->fogOn = g_RenderStateCache.fogOn;
        entry->registerBlock = KeepRegisters();
    }
    entry->mode = g_RenderState.mode;
    entry->alphaReference = g_RenderState.alphaReference;
    entry->textureIndex = g_RenderState.textureIndex;
    entry->textureFactor = g_RenderState.textureFactor;
    entry->owner = owner;
    entry->currentObject = DISP_CurrentContext ? DISP_CurrentContext->currentObject : nullptr;
    ++count;
}

// Returns the index of a block equal to the current registers. The last block is shared when the
// write counter has not moved since it was checked or, failing that, when the bytes match. Only
// the last block is compared, so register contents A, A, B, A take three blocks.
std::uint32_t PCDrawList::KeepRegisters()
{
    const std::uint64_t writes = g_RenderStateCache.RegisterWrites();
    const float(*registers)[4] = g_RenderStateCache.constants;
    const std::size_t size = sizeof(RegisterBlock::registers);
    if (m_blockCount &&
        (writes == m_lastBlockWrites || std::memcmp(m_blocks[m_blockCount - 1].registers, registers, size) == 0))
    {
        m_lastBlockWrites = writes;
        return m_blockCount - 1;
    }
    m_lastBlockWrites = writes;
    if (m_blockCount == m_blocks.size())
    {
        m_blocks.emplace_back();
    }
    std::memcpy(m_blocks[m_blockCount].registers, registers, size);
    return m_blockCount++;
}

// Entries and blocks stay allocated for reuse. Clearing each pointer keeps its vertices from being
// freed twice.
void PCDrawList::Discard()
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        delete[] entries[i]->vertices;
        entries[i]->vertices = nullptr;
    }
    count = 0;
    m_blockCount = 0;
}

void PCDrawList::FlushAlphaMask()
{
    if (!device)
    {
        Discard();
        return;
    }
    // One hold across the replay: the device's own calls then take their lock again without contending.
    PLAT_D3DDeviceLock hold(device);
    g_RenderState.AllowAlphaWrites(true);
    RenderStateCache& saved = s_savedCache;
    saved.CopyFrom(g_RenderStateCache);
    saved.dirty = g_RenderStateCache.dirty;
    s_savedState.CopyMode(g_RenderState);
    // Runs for an empty list too, so each flush with a device does this fill.
    g_PCRender.FillScreen(4, 0, 1.0f, 0.0f);
    const std::uint32_t drawWord = DISP_CurrentContext ? DISP_CurrentContext->currentRenderFlags : 0;
    if (count)
    {
        replaying = 1;
        // The block in the restoring instance, kept while the main cache writes none of its registers.
        std::uint32_t loadedBlock = ~0u;
        std::uint64_t loadedWrites = 0;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            PCDrawListEntry& entry = *entries[i];
            if (entry.copies)
            {
                g_RenderStateCache.RestoreFrom(entry.copies->cache);
            }
            else
            {
                s_copiedPart.CopyFrom(entry.key, entry.boneCount, entry.fogOn);
                // The registers are copied again only when the entry uses another block or the
                // main cache has written registers since the last small restore. The starting
                // value ~0 matches no block, so the first entry without whole copies loads its
                // own.
                if (entry.registerBlock != loadedBlock || g_RenderStateCache.RegisterWrites() != loadedWrites)
                {
                    s_copiedPart.CopyRegistersFrom(m_blocks[entry.registerBlock].registers);
                    loadedBlock = entry.registerBlock;
                }
                g_RenderStateCache.RestoreFrom(s_copiedPart);
                loadedWrites = g_RenderStateCache.RegisterWrites();
            }
            // Drops the blend bits, adds the two no-write bits and keeps the rest: 0x30001 becomes
            // 0x241.
            const std::uint32_t mode = (entry.mode & ~kBlendBits) | kNoColourWrite | kNoDepthWrite;
            entry.mode = mode;
            g_RenderState.SetMode(mode, entry.alphaReference, entry.textureIndex);
            g_RenderState.textureFactor = entry.textureFactor;
            // The factor is assigned directly, so its dirty bit has to be set by hand.
            g_RenderState.dirty |= RS_TEXTURE_FACTOR;
            if (entry.element)
            {
                // The copies are never null here: Add allocates them for an entry with an element
                // or drops the draw.
                g_RenderState.CopyStreams(entry.copies->state);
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
                    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, entry.triangleCount, entry.vertices, PC_FORMAT9_STRIDE);
                }
                // DrawPrimitiveUP has finished with the caller's memory when it returns, so the
                // copy can go at once.
                delete[] entry.vertices;
                entry.vertices = nullptr;
            }
        }
        count = 0;
        m_blockCount = 0;
        replaying = 0;
    }
    // The saved copy holds only the first registers; the main cache's own mirror was left untouched by the
    // replay and holds them all, so the cache goes back to it.
    g_RenderStateCache.RestoreFrom(saved);
    g_RenderStateCache.UseOwnMirror();
    g_RenderState.SetMode(s_savedState.mode, s_savedState.alphaReference, s_savedState.textureIndex);
    g_RenderState.CopyStreams(s_savedState);
    g_RenderState.MarkStreamsDirty();
    // Pairs with the call that allowed alpha writes; the return for a null device comes before
    // both.
    g_RenderState.AllowAlphaWrites(false);
}
