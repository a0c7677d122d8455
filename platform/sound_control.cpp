/*
 * Lets tests force failures, change the period, capture output and read back buffer state.
 * Process-wide settings are atomics, written without the device lock and kept while no device
 * exists. Whatever touches the device or a buffer goes through Enter first, which takes the lock
 * and renders the periods already due, so a change applies after them and a reading is up to date.
 * Without a device, the device calls do nothing or give an empty result.
 */
#include "platform/sound_control.h"

#include "platform/dsound_impl.h"

void PLAT_SoundResetControls()
{
    SoundTestSettings& settings = PLAT_SoundTestSettings();
    settings.period = 256;
    settings.hardwareVoiceLimit = -1;
    settings.failCreateCount = 0;
    settings.failCreateResult = DSERR_ALLOCATED;
    settings.eaxRuntime = true;
    settings.failBufferCountdown = 0;
    settings.failBufferResult = DSERR_OUTOFMEMORY;
    PLAT_SoundResetRefusals();
    // The stored period only seeds a device when it is created, so one that already exists has to
    // be told separately.
    if (SoundDevice* device = SoundDevice::Current())
    {
        const auto hold = device->Enter();
        device->SetPeriod(256);
    }
}

void PLAT_SoundSetPeriod(std::uint32_t frames)
{
    // Zero is stored as given; both AddUser and SetPeriod raise it to 1 when they use it.
    PLAT_SoundTestSettings().period = frames;
    if (SoundDevice* device = SoundDevice::Current())
    {
        const auto hold = device->Enter();
        device->SetPeriod(frames);
    }
}

void PLAT_SoundSetHardwareVoiceLimit(int voices)
{
    PLAT_SoundTestSettings().hardwareVoiceLimit = voices;
}

void PLAT_SoundFailCreate(int count, HRESULT result)
{
    // The result is stored before the count, so a thread that sees the new count also sees the
    // result that goes with it. PLAT_SoundFailCreateBuffer keeps the same order.
    PLAT_SoundTestSettings().failCreateResult = result;
    PLAT_SoundTestSettings().failCreateCount = count;
}

void PLAT_SoundSetEaxRuntime(bool present)
{
    PLAT_SoundTestSettings().eaxRuntime = present;
}

void PLAT_SoundFailCreateBuffer(int k, HRESULT result)
{
    PLAT_SoundTestSettings().failBufferResult = result;
    PLAT_SoundTestSettings().failBufferCountdown = k;
}

void PLAT_SoundLoseBuffer(IDirectSoundBuffer* buffer)
{
    if (SecondaryBuffer* secondary = SecondaryBuffer::From(buffer))
    {
        // The lock comes from the buffer's own device rather than from Current(), and it is needed
        // because the render reads the same BufferState. An interface that From does not recognise
        // is ignored.
        const auto hold = secondary->Owner().Device().Enter();
        secondary->State().loseNextLock = true;
    }
}

void PLAT_SoundFailGetPosition(IDirectSoundBuffer* buffer, HRESULT result)
{
    if (SecondaryBuffer* secondary = SecondaryBuffer::From(buffer))
    {
        const auto hold = secondary->Owner().Device().Enter();
        // DS_OK is the field's resting value, so passing it arms nothing.
        secondary->State().failNextPosition = result;
    }
}

void PLAT_SoundStallSink(std::uint32_t milliseconds)
{
    if (SoundDevice* device = SoundDevice::Current())
    {
        const auto hold = device->Enter();
        device->Sink().Stall(milliseconds);
    }
}

void PLAT_SoundCaptureBegin()
{
    if (SoundDevice* device = SoundDevice::Current())
    {
        const auto hold = device->Enter();
        device->SetCapture(true);
    }
}

std::vector<std::int16_t> PLAT_SoundCaptured()
{
    SoundDevice* device = SoundDevice::Current();
    if (!device)
    {
        return {};
    }
    const auto hold = device->Enter();
    // The copy is made before hold is released, so the render cannot append to the vector
    // meanwhile.
    return device->Captured();
}

// Turning capture off also empties the recording, so fetch it with PLAT_SoundCaptured first.
void PLAT_SoundCaptureEnd()
{
    if (SoundDevice* device = SoundDevice::Current())
    {
        const auto hold = device->Enter();
        device->SetCapture(false);
    }
}

void PLAT_SoundOutputFormat(std::uint32_t* rate, std::uint16_t* channels)
{
    *rate = 0;
    *channels = 0;
    // The outputs were zeroed above, so without a device both read 0.
    if (SoundDevice* device = SoundDevice::Current())
    {
        const auto hold = device->Enter();
        *rate = device->Format().rate;
        *channels = device->Format().channels;
    }
}

bool PLAT_SoundGetBufferState(IDirectSoundBuffer* buffer, PLAT_SoundBufferState* out)
{
    SecondaryBuffer* secondary = SecondaryBuffer::From(buffer);
    if (!secondary)
    {
        return false;
    }
    const auto hold = secondary->Owner().Device().Enter();
    const BufferState& s = secondary->State();
    // The upper 32 bits of position are whole frames: frame 100 at 4 bytes per frame gives byte
    // 400. A stopped buffer reports this for both cursors, since playCursor and writeCursor
    // describe the last period mixed.
    const DWORD stopped = static_cast<DWORD>(s.position >> 32) * s.BlockAlign();
    *out = PLAT_SoundBufferState{s.flags,
                                 s.bytes,
                                 s.format,
                                 s.playing,
                                 s.looping,
                                 s.lost,
                                 s.location == BufferLocation::Hardware,
                                 s.location == BufferLocation::Software,
                                 s.volume,
                                 s.pan,
                                 s.frequency,
                                 s.playing ? s.playCursor : stopped,
                                 s.playing ? s.writeCursor : stopped,
                                 s.algorithm,
                                 s.source.mode,
                                 s.source.minDistance,
                                 s.source.maxDistance,
                                 s.source.position,
                                 s.source.velocity,
                                 s.room,
                                 s.obstruction,
                                 s.occlusion};
    return true;
}

bool PLAT_SoundGetEaxListener(IDirectSound8* object, EAXLISTENERPROPERTIES* properties)
{
    // The cast gives null for a null pointer as well as for a foreign implementation, so both
    // answer false.
    auto* sound = dynamic_cast<SoundObject*>(object);
    if (!sound)
    {
        return false;
    }
    const auto hold = sound->Device().Enter();
    if (!sound->State().eaxListenerSet)
    {
        return false;
    }
    *properties = sound->State().eaxListener;
    return true;
}
