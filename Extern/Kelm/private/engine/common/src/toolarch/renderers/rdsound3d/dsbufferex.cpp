/*
 * Wraps a DirectSound secondary buffer with its optional 3-D and EAX interfaces, and copies sample
 * data into it in slices. Attach must succeed before the playback calls are used; it collects the
 * interfaces, and ReleaseAll drops them on failure or destruction. A write is created with nothing
 * locked, then stepped through lock, copy and unlock. It points at the buffer and the source data
 * without owning either, so both must last until the write finishes or is aborted.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/dsbufferex.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/dscheck.h"

#include <algorithm>
#include <cstring>
#include <new>

struct DSBufferWrite
{
    const std::uint8_t* data;
    std::uint32_t bytes;
    // Lock can answer with two regions when a range wraps round the buffer's end; their contents
    // follow each other in the source.
    void* part1;
    DWORD size1;
    void* part2;
    DWORD size2;
    std::uint32_t copied1;
    std::uint32_t copied2;
    std::int32_t state;
    IDirectSoundBuffer8* buffer;
};

void* DSBufferEx::operator new(std::size_t size)
{
    return SND_fn_pvMallocSnd(size);
}

void DSBufferEx::operator delete(void* block)
{
    SND_fn_vFreeSnd(block);
}

DSBufferEx::~DSBufferEx()
{
    ReleaseAll();
}

void DSBufferEx::ReleaseAll()
{
    // Pointers are cleared as they are released, so the destructor can run this again after a
    // failed Attach.
    if (buffer3D)
    {
        buffer3D->Release();
        buffer3D = nullptr;
    }
    if (buffer)
    {
        buffer->Release();
        buffer = nullptr;
    }
    if (eaxBuffer)
    {
        eaxBuffer->Release();
        eaxBuffer = nullptr;
    }
    is3D = 0;
    mode3D = 0;
}

bool DSBufferEx::Attach(IDirectSoundBuffer* created, std::int32_t want3D, std::int32_t eaxUsable)
{
    void* out = nullptr;
    // QueryInterface adds a reference, which is why the caller can release the created buffer
    // right after.
    if (!SND_CheckDS(created->QueryInterface(IID_IDirectSoundBuffer8, &out),
                     "pDSBuffer->QueryInterface(IID_IDirectSoundBuffer8, (LPVOID*)&m_lpDSBuffer8)"))
    {
        return false;
    }
    buffer = static_cast<IDirectSoundBuffer8*>(out);
    if (!want3D)
    {
        is3D = 0;
        mode3D = 0;
        return true;
    }
    out = nullptr;
    if (!SND_CheckDS(buffer->QueryInterface(IID_IDirectSound3DBuffer8, &out),
                     "m_lpDSBuffer8->QueryInterface(IID_IDirectSound3DBuffer8, (LPVOID*)&m_lpDS3DBuffer8)"))
    {
        ReleaseAll();
        return false;
    }
    buffer3D = static_cast<IDirectSound3DBuffer8*>(out);
    if (!SND_CheckDS(buffer3D->SetMode(DS3DMODE_NORMAL, DS3D_DEFERRED),
                     "m_lpDS3DBuffer8->SetMode(DS3DMODE_NORMAL, DS3D_DEFERRED)"))
    {
        ReleaseAll();
        return false;
    }
    if (eaxUsable)
    {
        out = nullptr;
        if (!SND_CheckDS(buffer->QueryInterface(IID_IKsPropertySet, &out),
                         "m_lpDSBuffer8->QueryInterface(IID_IKsPropertySet, (LPVOID*)&m_lpEAXBuffer)"))
        {
            ReleaseAll();
            return false;
        }
        eaxBuffer = static_cast<IKsPropertySet*>(out);
    }
    // Set last, so a buffer counts as 3-D only once each interface it asked for is there.
    is3D = 1;
    mode3D = 1;
    return true;
}

void DSBufferEx::SetMode3D(std::int32_t on)
{
    // Both sides are reduced to booleans, so on = 2 against mode3D = 1 counts as no change.
    if (!buffer3D || (on != 0) == (mode3D != 0))
    {
        return;
    }
    buffer3D->SetMode(on ? DS3DMODE_NORMAL : DS3DMODE_DISABLE, DS3D_DEFERRED);
    mode3D = on ? 1 : 0;
}

bool DSBufferEx::SetRoom()
{
    if (eaxBuffer == nullptr)
    {
        return false;
    }
    // In hundredths of a decibel: 0 is no attenuation and -10000 is -100 dB.
    LONG room = reverb != 0 ? 0 : -10000;
    return SND_CheckDS(eaxBuffer->Set(DSPROPSETID_EAX_BufferProperties,
                                      DSPROPERTY_EAXBUFFER_ROOM | DSPROPERTY_EAXBUFFER_IMMEDIATE, nullptr, 0, &room,
                                      sizeof room),
                       "m_lpEAXBuffer->Set(DSPROPSETID_EAX_BufferProperties, "
                       "DSPROPERTY_EAXBUFFER_ROOM|DSPROPERTY_EAXBUFFER_IMMEDIATE, NULL,0,&lRoom,sizeof(long))") != 0;
}

std::int32_t DSBufferEx::ApplyObstructionOcclusion(std::int32_t force)
{
    if (eaxBuffer == nullptr || (!force && !eaxState.obstructionChanged && !eaxState.occlusionChanged))
    {
        return 0;
    }
    EAXOBSTRUCTIONPROPERTIES obstruction = SND_EaxObstruction(eaxState.obstruction);
    // Both sets are sent even if only one changed or the first is refused.
    const bool obstructed =
        SND_CheckDS(eaxBuffer->Set(DSPROPSETID_EAX_BufferProperties,
                                   DSPROPERTY_EAXBUFFER_OBSTRUCTIONPARAMETERS | DSPROPERTY_EAXBUFFER_IMMEDIATE,
                                   nullptr, 0, &obstruction, sizeof obstruction),
                    "m_lpEAXBuffer->Set(DSPROPSETID_EAX_BufferProperties, "
                    "DSPROPERTY_EAXBUFFER_OBSTRUCTIONPARAMETERS|DSPROPERTY_EAXBUFFER_IMMEDIATE, NULL,0,"
                    "&eaxObstruction,sizeof(EAXOBSTRUCTIONPROPERTIES))") != 0;
    EAXOCCLUSIONPROPERTIES occlusion = eaxState.occlusion;
    const bool occluded =
        SND_CheckDS(eaxBuffer->Set(DSPROPSETID_EAX_BufferProperties,
                                   DSPROPERTY_EAXBUFFER_OCCLUSIONPARAMETERS | DSPROPERTY_EAXBUFFER_IMMEDIATE,
                                   nullptr, 0, &occlusion, sizeof occlusion),
                    "m_lpEAXBuffer->Set(DSPROPSETID_EAX_BufferProperties, "
                    "DSPROPERTY_EAXBUFFER_OCCLUSIONPARAMETERS|DSPROPERTY_EAXBUFFER_IMMEDIATE, NULL,0,"
                    "&m_Occlusion,sizeof(EAXOCCLUSIONPROPERTIES))") != 0;
    // Changed flags that were set stay set after a refusal, so the next unforced call tries again.
    if (!obstructed || !occluded)
    {
        return 0;
    }
    eaxState.obstructionChanged = false;
    eaxState.occlusionChanged = false;
    return 1;
}

HRESULT DSBufferEx::Play(DWORD reserved, DWORD priority, DWORD flags)
{
    // An unattached buffer gives an error code here; SetPan and the forwarding calls after it need
    // an attached one.
    return buffer ? buffer->Play(reserved, priority, flags) : DSERR_INVALIDCALL;
}

HRESULT DSBufferEx::SetPan(LONG pan)
{
    return buffer->SetPan(pan);
}

HRESULT DSBufferEx::SetVolume(LONG volume)
{
    return buffer->SetVolume(volume);
}

HRESULT DSBufferEx::SetFrequency(DWORD frequency)
{
    return buffer->SetFrequency(frequency);
}

HRESULT DSBufferEx::SetCurrentPosition(DWORD position)
{
    return buffer->SetCurrentPosition(position);
}

HRESULT DSBufferEx::GetCurrentPosition(LPDWORD play, LPDWORD write)
{
    return buffer->GetCurrentPosition(play, write);
}

HRESULT DSBufferEx::Stop()
{
    return buffer->Stop();
}

HRESULT DSBufferEx::AcquireResources(DWORD flags, DWORD effectCount, LPDWORD results)
{
    return buffer->AcquireResources(flags, effectCount, results);
}

HRESULT DSBufferEx::GetStatus(LPDWORD status)
{
    return buffer->GetStatus(status);
}

HRESULT DSBufferEx::GetCaps(LPDSBCAPS caps)
{
    return buffer->GetCaps(caps);
}

DSBufferWrite* DSBufferEx::CreateWrite(const void* data, std::uint32_t bytes)
{
    void* memory;
    try
    {
        memory = SND_fn_pvMallocSnd(sizeof(DSBufferWrite));
    }
    catch (const cvn::MemoryException&)
    {
        // The allocator throws when memory runs out; the caller gets a marker that is all one
        // bits, not null, and must compare against that.
        SND_fn_vDisplayErrorEx(10, "Problem while Allocating memory.", 3);
        return SND_C_INVALID_WRITE;
    }
    return new (memory) DSBufferWrite{static_cast<const std::uint8_t*>(data), bytes, nullptr, 0, nullptr, 0, 0, 0,
                                      SND_C_WRITE_UNLOCKED, buffer};
}

namespace
{
void Lock(DSBufferWrite* w)
{
    // Locks the whole write from offset 0 once, and the lock is held over all the copying steps.
    // The sizes are added in 64 bits below because in 32 bits 0xFFFFFFFF + 2 would wrap to 1 and
    // pass the check.
    const HRESULT result = w->buffer->Lock(0, w->bytes, &w->part1, &w->size1, &w->part2, &w->size2, 0);
    const bool locked = SND_CheckDS(result, "m_lpDSBuffer8->Lock(0, m_dwNbBytes, &m_lpvPtr1, &m_dwBytes1, "
                                            "&m_lpvPtr2, &m_dwBytes2, 0)");
    // The parts can never hold more than was asked: a larger answer would copy past the data.
    w->state = locked && std::uint64_t{w->size1} + w->size2 <= w->bytes ? SND_C_WRITE_COPYING : SND_C_WRITE_FAILED;
}

void CopySlice(DSBufferWrite* w)
{
    // One region per call. A 150000-byte write in a single region takes slices of 66688, 66688 and
    // 16624.
    if (w->copied1 < w->size1)
    {
        const std::uint32_t n = std::min(SND_C_WRITE_SLICE, w->size1 - w->copied1);
        std::memcpy(static_cast<std::uint8_t*>(w->part1) + w->copied1, w->data + w->copied1, n);
        w->copied1 += n;
    }
    else
    {
        const std::uint32_t n = std::min(SND_C_WRITE_SLICE, w->size2 - w->copied2);
        // The second region continues the source where the first ended, hence the offset by size1.
        std::memcpy(static_cast<std::uint8_t*>(w->part2) + w->copied2, w->data + w->size1 + w->copied2, n);
        w->copied2 += n;
    }
    // An empty second region already satisfies its half, so a single-region write ends with its
    // last slice.
    if (w->copied1 == w->size1 && w->copied2 == w->size2)
    {
        w->state = SND_C_WRITE_COPIED;
    }
}

void Unlock(DSBufferWrite* w)
{
    const HRESULT result = w->buffer->Unlock(w->part1, w->size1, w->part2, w->size2);
    w->state = SND_CheckDS(result, "m_lpDSBuffer8->Unlock(m_lpvPtr1, m_dwBytes1, m_lpvPtr2, m_dwBytes2)")
                   ? SND_C_WRITE_DONE
                   : SND_C_WRITE_FAILED;
}
}

std::int32_t DSBufferEx::StepWrite(DSBufferWrite* w)
{
    if (!w || w == SND_C_INVALID_WRITE)
    {
        SND_fn_vDisplayError(8, "Invalid async DirectSound buffer write data handle.");
        return SND_C_STEP_INVALID;
    }
    // The checks run in sequence instead of excluding each other: the first step locks and copies,
    // the last copies and unlocks, and a write of up to 66688 bytes in one region finishes in a
    // single call.
    if (w->state == SND_C_WRITE_UNLOCKED)
    {
        Lock(w);
    }
    if (w->state == SND_C_WRITE_COPYING)
    {
        CopySlice(w);
    }
    if (w->state == SND_C_WRITE_COPIED)
    {
        Unlock(w);
    }
    const std::int32_t result = w->state == SND_C_WRITE_DONE     ? SND_C_STEP_DONE
                                : w->state == SND_C_WRITE_FAILED ? SND_C_STEP_FAILED
                                                                 : SND_C_STEP_BUSY;
    if (result != SND_C_STEP_BUSY)
    {
        // The result was worked out first because the state goes with the memory; the caller must
        // forget the handle on done or failed.
        SND_fn_vFreeSnd(w);
    }
    return result;
}

void DSBufferEx::AbortWrite(DSBufferWrite* w)
{
    // A write that was not yet stepped has nothing to unlock. Unlike in StepWrite the handle is
    // not checked, so callers must keep the invalid marker out.
    if (w->state == SND_C_WRITE_COPYING || w->state == SND_C_WRITE_COPIED)
    {
        w->buffer->Unlock(w->part1, w->size1, w->part2, w->size2);
    }
    SND_fn_vFreeSnd(w);
}

WAVEFORMATEX SND_PcmWaveFormat(std::uint32_t channels, std::uint32_t frequency, std::uint32_t bits)
{
    WAVEFORMATEX wave{};
    wave.wFormatTag = 1;
    wave.nChannels = static_cast<WORD>(channels);
    wave.nSamplesPerSec = frequency;
    wave.wBitsPerSample = static_cast<WORD>(bits);
    // 16-bit stereo gives 2 * 16 / 8 = 4 bytes per frame, and at 44100 Hz that makes 176400 bytes
    // per second.
    wave.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    wave.nAvgBytesPerSec = frequency * wave.nBlockAlign;
    return wave;
}
