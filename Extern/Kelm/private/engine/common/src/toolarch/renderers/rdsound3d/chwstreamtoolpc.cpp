/*
 * Streams sound through a looping DirectSound buffer and keeps the stream tools in one global
 * list. A tool is created, opened and then listed; from then on the list owns it, and its state
 * decides what a serving pass does with it. The chunk methods form a bracket: the lock fills in
 * the pointers, the read request hands them out, and the unlock gives the same values back.
 * Stopping a tool only changes its state; the memory goes in a later serving pass or when the
 * whole list is torn down.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/chwstreamtoolpc.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/dscheck.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"

namespace
{
// Links run both ways so that Unlink can take a tool out of the middle without walking the list.
struct StreamToolNode
{
    StreamToolNode* next;
    StreamToolNode* previous;
    CHWStreamTool* tool;
};

struct StreamToolList
{
    StreamToolNode* head = nullptr;
    StreamToolNode* tail = nullptr;
    std::int32_t count = 0;
};

StreamToolList g_tools;

void Append(CHWStreamTool* tool)
{
    // The node comes from the sound allocator, so Unlink gives it back with SND_fn_vFreeSnd, while
    // the tool itself goes through delete.
    auto* node = static_cast<StreamToolNode*>(SND_fn_pvMallocSnd(sizeof(StreamToolNode)));
    *node = {nullptr, g_tools.tail, tool};
    (g_tools.tail != nullptr ? g_tools.tail->next : g_tools.head) = node;
    g_tools.tail = node;
    ++g_tools.count;
}

// Unlinks the node and answers the next one.
StreamToolNode* Unlink(StreamToolNode* node)
{
    // Read before the node is freed, since the serving loop carries on from this value.
    StreamToolNode* next = node->next;
    (node->previous != nullptr ? node->previous->next : g_tools.head) = next;
    (next != nullptr ? next->previous : g_tools.tail) = node->previous;
    --g_tools.count;
    delete node->tool;
    SND_fn_vFreeSnd(node);
    return next;
}
}

float SND_StreamToolClock()
{
    RDSound3D* renderer = SND_GetRenderer();
    return renderer != nullptr && renderer->streamTimer != SND_C_NO_TIMER
               ? SND_fn_fGetCurrentTime(renderer->streamTimer)
               : 0.0f;
}

CHWStreamToolPC::~CHWStreamToolPC()
{
    delete buffer;
}

bool CHWStreamToolPC::CreateSoundBuffer()
{
    IDirectSound8* object = RDSound3D::GetDSObject();
    if (object == nullptr)
    {
        return false;
    }
    // 40 ms of sound in bytes: mono 16-bit at 48000 Hz gives 2 * 48000 * 40 / 1000 = 3840, and
    // five such chunks make a buffer of 19200.
    chunkBytes = bytesPerFrame * frequency * 40 / 1000;
    bufferBytes = 5 * chunkBytes;
    chunkMs = static_cast<float>(chunkBytes) / bytesPerMs;
    bufferMs = static_cast<float>(bufferBytes) / bytesPerMs;
    WAVEFORMATEX wave = SND_PcmWaveFormat(channels, frequency, bits);
    // DSBCAPS_LOCDEFER leaves the choice of hardware or software open until Play acquires the
    // voice, and DSBCAPS_GLOBALFOCUS keeps the sound audible when another window has the focus.
    const DSBUFFERDESC description{sizeof(DSBUFFERDESC),
                                   DSBCAPS_LOCDEFER | DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY |
                                       DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS,
                                   bufferBytes, 0, &wave, SND_GetAlgorithm3D()};
    IDirectSoundBuffer* created = nullptr;
    if (!SND_CheckDS(object->CreateSoundBuffer(&description, &created, nullptr),
                     "RDSound3D::GetDSObject()->CreateSoundBuffer(&dsBufferDesc, &lpDSBuffer, NULL)"))
    {
        return false;
    }
    buffer = new DSBufferEx();
    RDSound3D* renderer = SND_GetRenderer();
    const bool attached = buffer->Attach(created, 1, renderer != nullptr && renderer->eax.IsUsable() ? 1 : 0);
    // Attach holds its own reference when it succeeds, so the creation reference is dropped on
    // either outcome.
    created->Release();
    if (!attached)
    {
        delete buffer;
        buffer = nullptr;
    }
    return attached;
}

bool CHWStreamToolPC::PrepareBufferParam(const SndPar& par)
{
    RDSound3D* renderer = SND_GetRenderer();
    if (buffer == nullptr || renderer == nullptr)
    {
        return false;
    }
    SND_CheckDS(buffer->SetVolume(-10000), "m_pDSBufferEx->SetVolume(-10000)");
    SND_CheckDS(buffer->SetVolume(0), "m_pDSBufferEx->SetVolume(0)");
    if (buffer->buffer3D == nullptr)
    {
        SND_fn_vDisplayErrorEx(29, "CHWStreamToolPC::PrepareBufferParam() : Resource should be using 3D rendering",
                               3);
    }
    else
    {
        renderer->SetDistances(buffer, par);
    }
    // Set even after a missing 3-D interface was reported, so SND_UpdateHWStreamTool does not come
    // back here and repeat the error on each update.
    prepared = 1;
    return true;
}

bool CHWStreamToolPC::Play()
{
    const DWORD flags = buffer->is3D == 0 || SND_GetSoftware3D() != 0 ? DSBPLAY_LOCSOFTWARE : 0;
    // Placing the voice first lets the status below tell whether it landed in hardware, which
    // decides if the EAX settings are applied.
    buffer->AcquireResources(flags, 0, nullptr);
    DWORD status = 0;
    SND_CheckDS(buffer->GetStatus(&status), "m_pDSBufferEx->GetStatus(&dwStatus)");
    RDSound3D* renderer = SND_GetRenderer();
    if (renderer != nullptr && (status & DSBSTATUS_LOCHARDWARE) != 0)
    {
        renderer->ApplyBufferEax(buffer);
    }
    return SND_CheckDS(buffer->Play(0, static_cast<DWORD>(priority), flags | DSBPLAY_LOOPING),
                       "m_pDSBufferEx->Play(0, m_lPrio, dwFlags)") != 0;
}

void CHWStreamToolPC::GetChunkRequest(SndReadRequest& out)
{
    // Valid only between LockChunk and UnlockChunk. The count is in frames, not bytes: 3840 bytes
    // of 2-byte frames ask for 1920.
    out.buffer = locked1;
    out.count = chunkBytes / bytesPerFrame;
}

bool CHWStreamToolPC::LockChunk()
{
    HRESULT result =
        buffer->buffer->Lock(writePosition, chunkBytes, &locked1, &lockedBytes1, &locked2, &lockedBytes2, 0);
    // A lost buffer has to be restored before it can be locked; there is one retry, then the
    // caller gets false.
    if (result == DSERR_BUFFERLOST)
    {
        buffer->buffer->Restore();
        result =
            buffer->buffer->Lock(writePosition, chunkBytes, &locked1, &lockedBytes1, &locked2, &lockedBytes2, 0);
    }
    if (FAILED(result))
    {
        return false;
    }
    // Chunks never straddle the buffer's end.
    if (lockedBytes1 != chunkBytes || locked2 != nullptr)
    {
        UnlockChunk();
        return false;
    }
    return true;
}

bool CHWStreamToolPC::UnlockChunk()
{
    return SUCCEEDED(buffer->buffer->Unlock(locked1, lockedBytes1, locked2, lockedBytes2));
}

std::uintptr_t SND_CreateHWStreamTool(SSource* output, void* resource, std::int32_t priority)
{
    if (output == nullptr || resource == nullptr)
    {
        return SND_kInvalidStreamTool;
    }
    auto* tool = new CHWStreamToolPC();
    if (tool->Open(output, resource, priority) == SND_kInvalidStreamTool)
    {
        delete tool;
        return SND_kInvalidStreamTool;
    }
    Append(tool);
    return reinterpret_cast<std::uintptr_t>(tool);
}

bool SND_DestroyHWStreamTool(CHWStreamTool* tool)
{
    for (StreamToolNode* node = g_tools.head; node != nullptr; node = node->next)
    {
        // The pointer is only compared until a node matches, so a tool that has left the list is
        // not dereferenced here.
        if (node->tool == tool)
        {
            tool->state = SND_kStreamToolDraining;
            return true;
        }
    }
    return false;
}

std::int32_t SND_ServeStreamTools(std::int32_t servedState)
{
    for (StreamToolNode* node = g_tools.head; node != nullptr;)
    {
        CHWStreamTool* tool = node->tool;
        if (tool->state == servedState || tool->state == SND_kStreamToolDraining)
        {
            if (tool->Fill() == 0)
            {
                return 0;
            }
            // A tool that becomes finished inside Fill stays listed until a later pass.
            node = node->next;
        }
        else if (tool->state == SND_kStreamToolFinished)
        {
            node = Unlink(node);
        }
        else
        {
            node = node->next;
        }
    }
    return 1;
}

void SND_DeleteStreamTools()
{
    while (g_tools.head != nullptr)
    {
        Unlink(g_tools.head);
    }
}

std::int32_t SND_StreamToolCount()
{
    return g_tools.count;
}

bool SND_UpdateHWStreamTool(CHWStreamTool* tool, const SndPar& par)
{
    if (tool == nullptr || (!tool->prepared && !tool->PrepareBufferParam(par)))
    {
        return false;
    }
    RDSound3D* renderer = SND_GetRenderer();
    // In other states the parameters are dropped, yet the call still answers true.
    if (renderer != nullptr && (tool->state == SND_kStreamToolStarting || tool->state == SND_kStreamToolRunning))
    {
        renderer->ApplyParams(tool->buffer, par, tool->frequency);
    }
    return true;
}
