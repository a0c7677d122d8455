/*
 * Turns one sample into up to two DirectSound buffers, an attack and a loop, through a small state
 * machine. Build records the sample and the buffer description, then Step is called repeatedly,
 * creating a buffer or copying one slice at a time, until Result stops reading busy; GetBuffers
 * then hands the buffers over. The sample data is borrowed, so it must outlive the build. Whatever
 * was not handed over is released by the destructor.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/dsbufferbuilder.h"

#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/dscheck.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdglobals.h"

#include <algorithm>

void* DSBufferBuilder::operator new(std::size_t size)
{
    return SND_fn_pvMallocSnd(size);
}

void DSBufferBuilder::operator delete(void* block)
{
    SND_fn_vFreeSnd(block);
}

DSBufferBuilder::~DSBufferBuilder()
{
    Abort();
}

void DSBufferBuilder::Build(IDirectSound8* dsObject, const SndResource* res)
{
    const SndSample& s = res->sample;
    object = dsObject;
    resource = res;
    data = static_cast<const std::uint8_t*>(s.block.data);
    wave = SND_PcmWaveFormat(s.channels, s.frequency, s.bits);
    description = DSBUFFERDESC{};
    description.dwSize = sizeof(DSBUFFERDESC);
    // Points into this object, so the builder must stay where it is between Build and the last
    // Start.
    description.lpwfxFormat = &wave;
    // DirectSound accepts 3-D control on mono buffers only; a 3-D sample with more channels falls
    // to the panned branch.
    is3D = s.is3D && s.channels == 1 ? 1 : 0;
    if (is3D)
    {
        description.dwFlags = DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME |
                              (g_legacy ? DSBCAPS_LOCHARDWARE : DSBCAPS_LOCDEFER);
        description.guid3DAlgorithm = SND_GetAlgorithm3D();
    }
    else
    {
        description.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                              (g_legacy ? DSBCAPS_LOCSOFTWARE : DSBCAPS_LOCDEFER);
    }
    description.dwFlags |= DSBCAPS_GLOBALFOCUS;
    // The attack never exceeds the total: the sample's words were checked when its data arrived.
    const std::uint32_t total = s.block.sizeBytes;
    // A one-shot sample is all attack. A looping one of 100000 bytes with an attack of 30000
    // leaves a loop of 70000.
    attackBytes = s.looping ? s.attackBytes : total;
    loopBytes = total - attackBytes;
    state = kAttack;
}

DSBufferEx* DSBufferBuilder::Start(std::uint32_t bytes, std::uint32_t offset)
{
    description.dwBufferBytes = bytes;
    IDirectSoundBuffer* created = nullptr;
    HRESULT result = object->CreateSoundBuffer(&description, &created, nullptr);
    if (g_legacy && FAILED(result) && result != DS_NO_VIRTUALIZATION &&
        (description.dwFlags & DSBCAPS_LOCHARDWARE) != 0)
    {
        // No hardware voice left: the same buffer mixed in software.
        description.dwFlags = (description.dwFlags & ~DSBCAPS_LOCHARDWARE) | DSBCAPS_LOCSOFTWARE;
        // The changed flags stay in the description, so a loop buffer started later asks for
        // software at once.
        result = object->CreateSoundBuffer(&description, &created, nullptr);
    }
    if (!SND_CheckDS(result, "hRes"))
    {
        return nullptr;
    }
    auto* buffer = new DSBufferEx();
    RDSound3D* renderer = SND_GetRenderer();
    const bool attached = buffer->Attach(created, is3D, renderer != nullptr && renderer->eax.IsUsable() ? 1 : 0);
    created->Release();
    if (!attached)
    {
        delete buffer;
        return nullptr;
    }
    if (is3D)
    {
        buffer->reverb = static_cast<std::int32_t>(resource->sample.reverb);
    }
    write = buffer->CreateWrite(data + offset, bytes);
    if (write == SND_C_INVALID_WRITE)
    {
        delete buffer;
        return nullptr;
    }
    return buffer;
}

void DSBufferBuilder::StepWrite(std::int32_t next)
{
    const std::int32_t result = DSBufferEx::StepWrite(write);
    if (result == SND_C_STEP_BUSY)
    {
        return;
    }
    // A finished or failed write is already freed, so a kept handle would make Abort free it
    // again.
    write = SND_C_INVALID_WRITE;
    if (result == SND_C_STEP_DONE)
    {
        state = next;
    }
    else
    {
        Fail();
    }
}

void DSBufferBuilder::Fail()
{
    Abort();
    // Abort leaves the state alone, so it is set here for Result to report.
    state = kFailed;
}

void DSBufferBuilder::Step()
{
    switch (state)
    {
    case kAttack:
        if (attackBytes == 0)
        {
            // Nothing to write; the next Step looks at the loop.
            state = kLoop;
            break;
        }
        {
            // With a loop, the attack buffer also holds the loop's first 200 ms, so the switch to the loop
            // buffer can wait for the next mixing tick.
            std::uint64_t bytes = attackBytes;
            if (loopBytes != 0)
            {
                bytes += static_cast<std::uint32_t>(0.2 * resource->sample.bytesPerSecond);
            }
            // At 88200 bytes per second the extra is 17640, so an attack of 30000 becomes 47640.
            // With a loop of only 10000 the limit is 40000, which keeps the copy inside the
            // sample.
            bytes = std::min<std::uint64_t>(bytes, std::uint64_t{attackBytes} + loopBytes);
            attack = Start(static_cast<std::uint32_t>(bytes), 0);
        }
        if (attack != nullptr)
        {
            state = kWritingAttack;
        }
        else
        {
            Fail();
        }
        break;
    case kWritingAttack:
        StepWrite(kLoop);
        break;
    case kLoop:
        if (loopBytes == 0)
        {
            state = kDone;
            break;
        }
        // Holds the whole loop, including the part already copied behind the attack.
        loop = Start(loopBytes, attackBytes);
        if (loop != nullptr)
        {
            state = kWritingLoop;
        }
        else
        {
            Fail();
        }
        break;
    case kWritingLoop:
        StepWrite(kDone);
        break;
    default:
        break;
    }
}

std::int32_t DSBufferBuilder::Result() const
{
    return state == kDone ? SND_C_STEP_DONE : state == kFailed ? SND_C_STEP_FAILED : SND_C_STEP_BUSY;
}

void DSBufferBuilder::GetBuffers(DSBufferEx** attackOut, DSBufferEx** loopOut)
{
    *attackOut = state == kDone ? attack : nullptr;
    *loopOut = state == kDone ? loop : nullptr;
    if (state == kDone)
    {
        // Cleared so that the destructor does not delete what the caller now owns.
        attack = nullptr;
        loop = nullptr;
    }
}

void DSBufferBuilder::Abort()
{
    // The write goes first: it unlocks through a buffer pointer on which it holds no reference,
    // and the deletes below may end that buffer.
    if (write != SND_C_INVALID_WRITE)
    {
        DSBufferEx::AbortWrite(write);
        write = SND_C_INVALID_WRITE;
    }
    delete attack;
    delete loop;
    attack = nullptr;
    loop = nullptr;
}
