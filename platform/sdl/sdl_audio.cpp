/*
 * Plays a SoundDevice through SDL. Open starts SDL's audio and a device with a fixed format, and
 * from then on SDL's callback drives the work: it takes the device lock, has the device render
 * periods until there are enough frames and copies them out. Reformat decides whether a converting
 * stream sits in between. The callback and Reformat share that stream and Reformat takes no lock
 * itself, so during playback its caller must hold the device lock.
 */
#include "platform/sdl/sdl_audio.h"

#include "platform/audio_sink.h"
#include "platform/sound_device.h"

#include <SDL2/SDL.h>

#include <string>
#include <vector>

int PLAT_Sdl_AudioSinkAnchor = 0;

namespace
{
constexpr OutputFormat kOpenedFormat{44100, 2};
constexpr Uint16 kFramesPerCallback = 512;

class SdlAudioSink final : public AudioSink
{
public:
    bool Open(SoundDevice& device, const OutputFormat& format, std::string* problem) override
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            *problem = std::string("SDL's audio cannot start: ") + SDL_GetError();
            return false;
        }
        m_device = &device;
        SDL_AudioSpec wanted{};
        wanted.freq = static_cast<int>(kOpenedFormat.rate);
        wanted.format = AUDIO_S16SYS;
        wanted.channels = static_cast<Uint8>(kOpenedFormat.channels);
        wanted.samples = kFramesPerCallback;
        wanted.callback = &SdlAudioSink::Callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // With no format changes allowed, SDL converts for the hardware itself and the callback
        // works in the wanted format. The device opens paused, so no callback runs before Reformat
        // has chosen the path.
        m_id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (m_id == 0)
        {
            *problem = std::string("no SDL audio device opens (driver \"") + SDL_GetCurrentAudioDriver() +
                       "\"): " + SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Reformat(device, format);
        SDL_PauseAudioDevice(m_id, 0);
        return true;
    }

    // The device closes before the stream is freed, so no callback can still be using it.
    void Close() override
    {
        SDL_CloseAudioDevice(m_id); // waits for a running callback
        if (m_stream)
        {
            SDL_FreeAudioStream(m_stream);
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // SDL's callback renders: nothing is due between callbacks.
    void CatchUp(SoundDevice&) override {}

    void Reformat(SoundDevice&, const OutputFormat& format) override
    {
        if (m_stream)
        {
            SDL_FreeAudioStream(m_stream);
            m_stream = nullptr;
        }
        // A 22050 Hz mono mix, for example, gets a stream that doubles both the rate and the
        // channels.
        if (format.rate != kOpenedFormat.rate || format.channels != kOpenedFormat.channels)
        {
            m_stream = SDL_NewAudioStream(
                AUDIO_S16SYS, static_cast<Uint8>(format.channels), static_cast<int>(format.rate), AUDIO_S16SYS,
                static_cast<Uint8>(kOpenedFormat.channels), static_cast<int>(kOpenedFormat.rate));
        }
    }

    // The device's clock is the consumer here: a stall is SDL's own business.
    void Stall(std::uint32_t) override {}

private:
    static void Callback(void* user, Uint8* stream, int length)
    {
        auto* sink = static_cast<SdlAudioSink*>(user);
        const auto hold = sink->m_device->Enter();
        sink->Fill(reinterpret_cast<std::int16_t*>(stream), length);
    }

    void Fill(std::int16_t* out, int length)
    {
        SoundDevice& device = *m_device;
        if (!m_stream)
        {
            // length counts bytes: 2048 bytes hold 512 frames of two 16-bit samples.
            const auto frames = static_cast<std::uint32_t>(length / (2 * kOpenedFormat.channels));
            while (device.PendingFrames() < frames)
            {
                device.RenderPeriod();
            }
            device.Consume(out, frames);
            return;
        }
        while (SDL_AudioStreamAvailable(m_stream) < length)
        {
            device.RenderPeriod();
            // Everything pending goes into the stream; what it converts beyond this callback's
            // need waits there for the next one.
            const std::uint32_t frames = device.PendingFrames();
            m_converted.resize(static_cast<size_t>(frames) * device.Format().channels);
            device.Consume(m_converted.data(), frames);
            if (SDL_AudioStreamPut(m_stream, m_converted.data(), static_cast<int>(m_converted.size() * 2)) != 0)
            {
                SDL_memset(out, 0, static_cast<size_t>(length));
                return;
            }
        }
        SDL_AudioStreamGet(m_stream, out, length);
    }

    SoundDevice* m_device = nullptr;
    SDL_AudioDeviceID m_id = 0;
    SDL_AudioStream* m_stream = nullptr; // guarded by the device lock
    std::vector<std::int16_t> m_converted;
};

std::unique_ptr<AudioSink> CreateSdlSink()
{
    return std::make_unique<SdlAudioSink>();
}

// The comma expression runs the registration as part of initialising this constant; true only
// gives it a value.
const bool g_registered = (PLAT_RegisterAudioSink("sdl", &CreateSdlSink), true);
} // namespace
