/*
 * Mixes the playing buffers into 16-bit output, one period at a time, for the sink to take.
 * AddUser and RemoveUser count the sound objects under g_lifetime, creating the device for the
 * first and destroying it after the last. Other work starts with Enter, which holds m_lock and
 * lets the sink catch up. RenderPeriod mixes voices, adds reverb and appends samples to m_pending;
 * Consume removes them from the front and feeds the dump and the capture on the way.
 */
#include "platform/sound_device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
std::mutex g_lifetime; // taken before the device lock, never after it
// Atomic because Current() reads it without g_lifetime.
std::atomic<SoundDevice*> g_device{nullptr};
int g_users = 0;
std::atomic<void (*)(const char*)> g_failureHook{nullptr};

// The text belongs to the caller's string, so a hook must copy whatever it keeps beyond the call.
// An installed hook replaces the stderr message.
HRESULT NoOutput(const std::string& cause)
{
    if (const auto hook = g_failureHook.load())
    {
        hook(cause.c_str());
    }
    else
    {
        std::fprintf(stderr, "sound: no output: %s\n", cause.c_str());
    }
    return DSERR_NODRIVER;
}

// Only the exact text "0" turns reverb off; an unset variable or any other value leaves it on.
bool ReverbWanted()
{
    const char* value = std::getenv("TVM_AUDIO_REVERB");
    return !(value && std::strcmp(value, "0") == 0);
}
} // namespace

void PLAT_SetSoundOutputFailureHook(void (*hook)(const char* cause))
{
    g_failureHook.store(hook);
}

SoundTestSettings& PLAT_SoundTestSettings()
{
    static SoundTestSettings settings;
    return settings;
}

// On failure the unique_ptr destroys the half-built device, and neither g_device nor g_users has
// changed, so a later call starts afresh.
HRESULT SoundDevice::AddUser(SoundDevice** device)
{
    std::lock_guard<std::mutex> hold(g_lifetime);
    if (!g_device)
    {
        std::string problem;
        std::unique_ptr<AudioSink> sink = PLAT_CreateAudioSink(&problem);
        if (!sink)
        {
            return NoOutput(problem);
        }
        auto created = std::unique_ptr<SoundDevice>(new SoundDevice);
        created->m_period = std::max<std::uint32_t>(1, PLAT_SoundTestSettings().period.load());
        created->m_reverbOn = ReverbWanted();
        if (const char* dump = std::getenv("TVM_AUDIO_DUMP"); dump && *dump)
        {
            // Opened before the sink, whose thread may consume frames as soon as it starts.
            created->m_dumpPath = dump;
            created->OpenDump();
        }
        // The sink is in place before it opens: its thread may enter the device at once.
        created->m_sink = std::move(sink);
        if (!created->m_sink->Open(*created, created->m_format, &problem))
        {
            return NoOutput(problem);
        }
        g_device = created.release();
    }
    ++g_users;
    *device = g_device;
    return DS_OK;
}

void SoundDevice::RemoveUser()
{
    std::lock_guard<std::mutex> hold(g_lifetime);
    if (--g_users > 0)
    {
        return;
    }
    // Clearing the pointer first stops Current() from handing the device out. The sink closes
    // before the delete because it calls into the device.
    SoundDevice* device = g_device.exchange(nullptr);
    device->m_sink->Close();
    delete device;
}

SoundDevice* SoundDevice::Current()
{
    return g_device;
}

void SoundDevice::CatchUpCurrent()
{
    std::lock_guard<std::mutex> hold(g_lifetime);
    if (SoundDevice* device = g_device.load())
    {
        // The returned lock is a temporary, released at the end of this statement; only the
        // catching up is wanted.
        device->Enter();
    }
}

std::unique_lock<std::mutex> SoundDevice::Enter()
{
    std::unique_lock<std::mutex> hold(m_lock);
    // The sink is called with m_lock held and the mutex is not recursive, so nothing reached from
    // here may call Enter again.
    m_sink->CatchUp(*this);
    return hold;
}

void SoundDevice::OpenDump()
{
    m_dump.Open(m_dumpPath, m_format.rate, m_format.channels);
}

void SoundDevice::AddObject(ObjectState* object)
{
    object->reverb.Prepare(m_format.rate);
    m_objects.push_back(object);
}

void SoundDevice::RemoveObject(ObjectState* object)
{
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), object), m_objects.end());
}

void SoundDevice::AddBuffer(BufferState* buffer)
{
    m_buffers.push_back(buffer);
}

void SoundDevice::RemoveBuffer(BufferState* buffer)
{
    // For a deferred buffer this already returns the hardware voice and sets the location to None,
    // so the test below does not return it twice.
    StopBuffer(*buffer);
    if (buffer->location == BufferLocation::Hardware)
    {
        ReturnHardwareVoice();
        buffer->location = BufferLocation::None;
    }
    m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), buffer), m_buffers.end());
}

void SoundDevice::SetFormat(const OutputFormat& format)
{
    if (format.rate == m_format.rate && format.channels == m_format.channels)
    {
        return;
    }
    m_format = format;
    // These samples have the old rate and channel interleaving, so they cannot be passed on in the
    // new format.
    m_pending.clear();
    for (ObjectState* object : m_objects)
    {
        object->reverb.Prepare(format.rate);
        // RenderPeriod then applies the listener's EAX settings again to the newly prepared
        // reverb.
        object->reverbChanged = true;
    }
    // A WAV file holds one format: the dump starts again at the new one.
    if (m_dump.IsOpen())
    {
        OpenDump();
    }
    m_sink->Reformat(*this, format);
}

void SoundDevice::SetPeriod(std::uint32_t frames)
{
    m_period = std::max<std::uint32_t>(1, frames);
    m_sink->Reformat(*this, m_format);
}

bool SoundDevice::TakeHardwareVoice()
{
    const int limit = PLAT_SoundTestSettings().hardwareVoiceLimit.load();
    // A limit of 2 refuses the third voice, 0 refuses them all, and a negative limit refuses none.
    if (limit >= 0 && m_hardwareVoices >= limit)
    {
        return false;
    }
    ++m_hardwareVoices;
    return true;
}

void SoundDevice::ReturnHardwareVoice()
{
    --m_hardwareVoices;
}

void SoundDevice::StopBuffer(BufferState& buffer)
{
    buffer.playing = false;
    // Only deferred buffers give up their location on stopping; others keep it, and any hardware
    // voice, until RemoveBuffer.
    if ((buffer.flags & DSBCAPS_LOCDEFER) != 0 && buffer.location != BufferLocation::None)
    {
        if (buffer.location == BufferLocation::Hardware)
        {
            ReturnHardwareVoice();
        }
        buffer.location = BufferLocation::None;
    }
}

void SoundDevice::MixBuffer(BufferState& b, std::uint32_t count)
{
    ObjectState& owner = *b.owner;
    const float volume = MIX_MillibelsToGain(static_cast<float>(b.volume));
    float left = volume;
    float right = volume;
    float send = 0.0f;
    float doppler = 1.0f;
    if (b.Is3D())
    {
        float distance = 1.0f;
        if (b.source.mode != DS3DMODE_DISABLE)
        {
            const Spatial3D placed = SND3D_Place(owner.listener, b.source);
            distance = placed.distanceGain;
            left *= distance * placed.left;
            right *= distance * placed.right;
            doppler = placed.doppler;
        }
        if (owner.eax && b.location == BufferLocation::Hardware)
        {
            const auto occlusion = static_cast<float>(b.occlusion.lOcclusion);
            // Millibels add before the conversion to gain: obstruction -1000 with occlusion -2000
            // at ratio 0.25 gives -1500.
            const float direct = MIX_MillibelsToGain(static_cast<float>(b.obstruction.lObstruction) +
                                                     occlusion * b.occlusion.flOcclusionDirectRatio);
            left *= direct;
            right *= direct;
            if (owner.reverbActive)
            {
                // The send uses volume and distance but neither the left/right placement nor the
                // direct-path loss, so an obstructed source can still be heard through the reverb.
                send = volume * distance *
                       MIX_MillibelsToGain(static_cast<float>(b.room) + occlusion * b.occlusion.flOcclusionRoomRatio) *
                       owner.reverb.ListenerRoomGain();
            }
        }
    }
    else if (b.pan > 0)
    {
        // Pan only attenuates the opposite side: +600 lowers left by 600 millibels and leaves
        // right alone.
        left *= MIX_MillibelsToGain(static_cast<float>(-b.pan));
    }
    else if (b.pan < 0)
    {
        right *= MIX_MillibelsToGain(static_cast<float>(b.pan));
    }

    const double frequency = b.frequency != 0 ? b.frequency : b.format.nSamplesPerSec;
    MixVoice voice;
    voice.data = b.memory.data();
    voice.frames = b.frames;
    voice.channels = b.format.nChannels;
    voice.bits = b.format.wBitsPerSample;
    voice.looping = b.looping;
    voice.position = b.position;
    // Source frames per output frame in 32.32 fixed point. A 22050 Hz buffer at 44100 Hz output
    // without Doppler steps by 2147483648, half a frame, so 256 output frames use 128 source
    // frames.
    voice.step = static_cast<std::uint64_t>(std::llround(frequency * doppler / m_format.rate * 4294967296.0));
    voice.leftTo = left;
    voice.rightTo = right;
    voice.sendTo = send;
    // Gains start from where the last period ended, to avoid a jump; a fresh buffer has no earlier
    // gain and starts at its target.
    voice.leftFrom = b.fresh ? left : b.lastLeft;
    voice.rightFrom = b.fresh ? right : b.lastRight;
    voice.sendFrom = b.fresh ? send : b.lastSend;
    float* sendBlock = owner.reverbActive ? owner.send.data() : nullptr;
    const bool ended = MIX_Voice(voice, m_accumulator.data(), sendBlock, count);

    b.fresh = false;
    b.lastLeft = left;
    b.lastRight = right;
    b.lastSend = send;
    const DWORD align = b.BlockAlign();
    // Taken from the position before it advances, while writeCursor uses the one after, so the
    // span between them is the period just mixed.
    b.playCursor = static_cast<DWORD>(b.position >> 32) * align;
    if (ended)
    {
        StopBuffer(b);
        b.position = 0;
        b.playCursor = 0;
        b.writeCursor = 0;
        return;
    }
    b.position = voice.position;
    b.writeCursor = static_cast<DWORD>(b.position >> 32) * align;
}

void SoundDevice::RenderPeriod()
{
    const std::uint32_t count = m_period;
    // The mix has two channels whatever the output format; MIX_ToPcm16 converts it at the end.
    m_accumulator.assign(static_cast<size_t>(count) * 2, 0.0f);
    // This pass must precede the mixing, because MixBuffer reads reverbActive and writes into the
    // cleared send block.
    for (ObjectState* object : m_objects)
    {
        if (object->reverbChanged)
        {
            object->reverb.Configure(object->eaxListener);
            object->reverbChanged = false;
        }
        object->reverbActive = object->eax && m_reverbOn && object->reverb.Audible();
        if (object->reverbActive)
        {
            object->send.assign(count, 0.0f);
        }
    }
    for (BufferState* buffer : m_buffers)
    {
        // A lost buffer can still be marked as playing, but it is silent and its cursors stand
        // still.
        if (buffer->playing && !buffer->lost)
        {
            MixBuffer(*buffer, count);
        }
    }
    // Runs after all voices, once each object's send block holds the sum of its buffers.
    for (ObjectState* object : m_objects)
    {
        if (object->reverbActive)
        {
            object->reverb.Process(object->send.data(), m_accumulator.data(), count);
        }
    }
    const size_t at = m_pending.size();
    m_pending.resize(at + static_cast<size_t>(count) * m_format.channels);
    MIX_ToPcm16(m_accumulator.data(), count, m_format.channels, m_pending.data() + at);
    ++m_renderedPeriods;
}

void SoundDevice::Consume(std::int16_t* out, std::uint32_t frames)
{
    // Asking for more than is pending takes what there is: 256 stereo frames wanted with 100
    // pending yields 200 samples, and the rest of out is left untouched.
    const size_t samples = std::min<size_t>(static_cast<size_t>(frames) * m_format.channels, m_pending.size());
    if (out)
    {
        std::copy(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(samples), out);
    }
    m_dump.Write(m_pending.data(), static_cast<std::uint32_t>(samples / m_format.channels));
    if (m_capture)
    {
        m_captured.insert(m_captured.end(), m_pending.begin(),
                          m_pending.begin() + static_cast<std::ptrdiff_t>(samples));
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(samples));
}

void SoundDevice::SetCapture(bool on)
{
    m_capture = on;
    // Cleared on both edges, so each capture starts empty and ending one discards it.
    m_captured.clear();
}
