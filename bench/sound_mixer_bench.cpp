// Mixing N moving 3-D voices through the sound device, against a plain loop doing the same per-sample
// arithmetic (linear-interpolated resampling at the voice's ratio, two gains, accumulation, final clamp)
// with no objects, locks or periods around it. Mono 16-bit voices, half at 22050 Hz and half at 44100 Hz,
// looping, each moved every 10 ms (position and velocity, so gains and Doppler ratio change), into
// 44100 Hz stereo. "realtime" is seconds of audio mixed per CPU second; "vs_plain" is the device's speed
// over the plain loop's, both timed in the same run.
#include "platform/clock.h"
#include "platform/dsound.h"
#include "platform/eax.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

namespace
{
// The plain loop divides a voice's rate by this to get its stride through the data: 22050 / 44100
// = 0.5 source frames per output frame, before Doppler.
constexpr std::uint32_t kOutputRate = 44100;
// Has to match the clock advance in DeviceScene::MixOneSecond: 441 / 44100 s = 10,000,000 ns. If
// only one of them changes, the two sides mix different amounts of audio and the ratio means
// nothing.
constexpr std::uint32_t kStepFrames = 441; // 10 ms
constexpr int kSteps = 100;                // one second of audio per measured round

// The same seed gives the same samples, so both scenes, which seed with the voice number, play
// identical data. The unsigned multiplication wraps modulo 2^32, which the generator relies on.
std::vector<std::int16_t> Noise(size_t frames, std::uint32_t seed)
{
    std::vector<std::int16_t> samples(frames);
    for (auto& s : samples)
    {
        seed = seed * 1664525u + 1013904223u;
        // Keeps the top 15 bits, so samples lie in 0..32767; the low bits of such a generator
        // repeat with short periods.
        s = static_cast<std::int16_t>(seed >> 17);
    }
    return samples;
}

// Also the voice's length in frames, which makes every voice a loop of one second before Doppler.
std::uint32_t VoiceRate(int voice)
{
    return voice % 2 ? 22050 : 44100;
}

// Lies within -10..10 and depends only on voice and step, so both scenes compute the same paths
// without sharing state. The 12 that callers add for z keeps z within 2..22, in front of the
// listener.
float Coordinate(int voice, int step)
{
    return std::sin(0.37f * static_cast<float>(voice) + 0.05f * static_cast<float>(step)) * 10.0f;
}

// Holds the fake clock on for its whole lifetime, so the audio due depends on the advances in
// MixOneSecond and not on how long the mixing takes.
class DeviceScene
{
public:
    DeviceScene(int voices, bool reverb)
    {
        PLAT_UseFakeClock(true);
        (reverb ? EAXDirectSoundCreate8 : DirectSoundCreate8)(nullptr, &m_object, nullptr);
        // In DirectSound the listener is reached through a primary buffer made with
        // DSBCAPS_CTRL3D; such a buffer is described with zero bytes and no format.
        DSBUFFERDESC primary{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr, GUID_NULL};
        m_object->CreateSoundBuffer(&primary, &m_primary, nullptr);
        m_primary->QueryInterface(IID_IDirectSound3DListener8, reinterpret_cast<void**>(&m_listener));
        for (int v = 0; v < voices; ++v)
        {
            const std::uint32_t rate = VoiceRate(v);
            WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, rate, rate * 2, 2, 16, 0};
            // rate * 2 bytes is rate frames of one 16-bit channel, the same length as the plain
            // voice's data, so both sides wrap at the same frame.
            DSBUFFERDESC description{sizeof(DSBUFFERDESC),
                                     DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY |
                                         (reverb ? DSBCAPS_LOCHARDWARE : DSBCAPS_LOCSOFTWARE),
                                     rate * 2,
                                     0,
                                     &format,
                                     GUID_NULL};
            IDirectSoundBuffer* buffer = nullptr;
            m_object->CreateSoundBuffer(&description, &buffer, nullptr);
            const std::vector<std::int16_t> data = Noise(rate, static_cast<std::uint32_t>(v));
            void* p1 = nullptr;
            DWORD n1 = 0;
            // Locking the whole buffer from offset 0 cannot wrap round its end, so there is no
            // second region to ask for and n1 covers all the data.
            buffer->Lock(0, rate * 2, &p1, &n1, nullptr, nullptr, 0);
            std::memcpy(p1, data.data(), n1);
            buffer->Unlock(p1, n1, nullptr, 0);
            IDirectSound3DBuffer* spatial = nullptr;
            buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&spatial));
            if (reverb)
            {
                IKsPropertySet* set = nullptr;
                buffer->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&set));
                // EAX listener properties belong to the one listener and not to a buffer, so
                // setting them through the first voice's property set is enough.
                if (v == 0)
                {
                    EAXLISTENERPROPERTIES hall{26,   7.5f,  1.0f,  0,         -100,    0,      2.0f,      0.8f,
                                               1.0f, -800,  0.02f, {0, 0, 0}, -200,    0.03f,  {0, 0, 0}, 0.25f,
                                               0.0f, 0.25f, 0.0f,  -5.0f,     5000.0f, 250.0f, 0.0f,      0x3F};
                    set->Set(DSPROPSETID_EAX_ListenerProperties, 1, nullptr, 0, &hall, sizeof hall);
                }
                set->Release();
            }
            // Looping keeps every voice sounding however many rounds the benchmark runs.
            buffer->Play(0, 0, DSBPLAY_LOOPING);
            m_buffers.push_back(buffer);
            m_spatial.push_back(spatial);
        }
    }

    ~DeviceScene()
    {
        // Each voice gives back its 3-D interface and then its buffer; the device goes after
        // everything made from it, and the real clock returns last.
        for (size_t i = 0; i < m_buffers.size(); ++i)
        {
            m_spatial[i]->Release();
            m_buffers[i]->Release();
        }
        m_listener->Release();
        m_primary->Release();
        m_object->Release();
        PLAT_UseFakeClock(false);
    }

    // One second of audio: every 10 ms each voice moves, then the device renders what became due.
    void MixOneSecond()
    {
        // m_step is not reset between rounds, so the voices continue along their paths instead of
        // jumping back each second.
        for (int step = 0; step < kSteps; ++step, ++m_step)
        {
            for (size_t v = 0; v < m_spatial.size(); ++v)
            {
                const int voice = static_cast<int>(v);
                // DS3D_IMMEDIATE applies each change at once, with no call to commit deferred
                // settings. The moves come before the clock advance, so they are in place when the
                // next 10 ms fall due.
                m_spatial[v]->SetPosition(Coordinate(voice, m_step), 1.0f, Coordinate(voice + 7, m_step) + 12.0f,
                                          DS3D_IMMEDIATE);
                m_spatial[v]->SetVelocity(Coordinate(voice + 3, m_step), 0.0f, Coordinate(voice + 5, m_step),
                                          DS3D_IMMEDIATE);
            }
            PLAT_AdvanceFakeClock(10000000);
            DWORD status = 0;
            // Needs at least one voice. Asking in every step, and not once after the loop, renders
            // each 10 ms with that step's positions.
            m_buffers[0]->GetStatus(&status); // enters the device: the periods due are rendered
        }
    }

private:
    IDirectSound8* m_object = nullptr;
    IDirectSoundBuffer* m_primary = nullptr;
    IDirectSound3DListener* m_listener = nullptr;
    // Parallel to m_spatial: index v is the same voice in both, and each entry holds a reference
    // that the destructor releases.
    std::vector<IDirectSoundBuffer*> m_buffers;
    std::vector<IDirectSound3DBuffer*> m_spatial;
    int m_step = 0;
};

// The same arithmetic with nothing around it.
class PlainScene
{
public:
    // Both arrays hold interleaved left and right values for one step: 441 * 2 = 882.
    explicit PlainScene(int voices) : m_out(kStepFrames * 2), m_pcm(kStepFrames * 2)
    {
        for (int v = 0; v < voices; ++v)
        {
            m_voices.push_back({Noise(VoiceRate(v), static_cast<std::uint32_t>(v)), VoiceRate(v), 0.0});
        }
    }

    void MixOneSecond()
    {
        for (int step = 0; step < kSteps; ++step, ++m_step)
        {
            // Voices add to this array, so it is cleared once per step, before the first voice.
            std::fill(m_out.begin(), m_out.end(), 0.0f);
            for (size_t v = 0; v < m_voices.size(); ++v)
            {
                Voice& voice = m_voices[v];
                const int id = static_cast<int>(v);
                const float x = Coordinate(id, m_step);
                const float z = Coordinate(id + 7, m_step) + 12.0f;
                // The height is fixed at 1 and z is at least 2, so the distance is at least
                // sqrt(5), about 2.24, and the divisions below cannot meet zero.
                const float distance = std::sqrt(x * x + 1.0f + z * z);
                const float lateral = x / distance;
                const float gain = 1.0f / distance;
                // Only the ear away from the voice is turned down; min caps the near one. With x =
                // 2 and z = 2 the distance is 3 and lateral 0.667, so left is 0.333 * 0.577 =
                // 0.192 and right 0.333.
                const float left = gain * std::min(1.0f, std::sqrt(1.0f - lateral));
                const float right = gain * std::min(1.0f, std::sqrt(1.0f + lateral));
                // Stays within 0.99..1.01, so a 22050 Hz voice strides 0.495 to 0.505 frames per
                // output frame.
                const double doppler = 1.0 + 0.001 * Coordinate(id + 5, m_step);
                const double ratio = voice.rate * doppler / kOutputRate;
                const size_t frames = voice.data.size();
                for (std::uint32_t i = 0; i < kStepFrames; ++i)
                {
                    const size_t index = static_cast<size_t>(voice.position);
                    const float fraction = static_cast<float>(voice.position - static_cast<double>(index));
                    const float a = voice.data[index];
                    // The last frame blends into frame 0, as the loop demands. At position 10.25
                    // the sample is data[10] plus a quarter of the step to data[11].
                    const float b = voice.data[index + 1 == frames ? 0 : index + 1];
                    const float sample = a + (b - a) * fraction;
                    m_out[2 * i] += sample * left;
                    m_out[2 * i + 1] += sample * right;
                    voice.position += ratio;
                    // One subtraction is enough because the stride is far smaller than the data.
                    // It keeps position below frames, which the indexing above needs, and keeps
                    // the fraction across the wrap.
                    if (voice.position >= static_cast<double>(frames))
                    {
                        voice.position -= static_cast<double>(frames);
                    }
                }
            }
            for (size_t i = 0; i < m_out.size(); ++i)
            {
                // Many voices can sum past 16 bits; clamping comes before the conversion, which
                // would otherwise not keep the value.
                m_pcm[i] = static_cast<std::int16_t>(std::lrint(std::clamp(m_out[i], -32768.0f, 32767.0f)));
            }
            benchmark::DoNotOptimize(m_pcm.data());
        }
    }

private:
    struct Voice
    {
        std::vector<std::int16_t> data;
        std::uint32_t rate;
        // In source frames, at least 0 and below data.size(); carried from step to step so that
        // the voice plays on without a break.
        double position;
    };
    std::vector<Voice> m_voices;
    std::vector<float> m_out;
    std::vector<std::int16_t> m_pcm;
    int m_step = 0;
};

// CPU seconds of the whole process: the device may render on its sink's thread as well.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Both sides run in every iteration, so a change in machine speed during the run affects them
// alike.
void Compare(benchmark::State& state, bool reverb)
{
    const int voices = static_cast<int>(state.range(0));
    DeviceScene device(voices, reverb);
    PlainScene plain(voices);
    double deviceSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state)
    {
        const double t0 = CpuSeconds();
        device.MixOneSecond();
        const double t1 = CpuSeconds();
        plain.MixOneSecond();
        const double t2 = CpuSeconds();
        deviceSeconds += t1 - t0;
        plainSeconds += t2 - t1;
    }
    // Each iteration is one second of audio. With 50 iterations, 2.0 s of device time and 1.5 s of
    // plain time, realtime is 25, plain_realtime 33.3 and vs_plain 0.75.
    const double audio = static_cast<double>(state.iterations());
    state.counters["realtime"] = audio / deviceSeconds;
    state.counters["plain_realtime"] = audio / plainSeconds;
    state.counters["vs_plain"] = plainSeconds / deviceSeconds;
}
} // namespace

static void BM_MixVoicesVsPlainLoop(benchmark::State& state)
{
    Compare(state, false);
}
// The argument is the voice count. The time printed per row covers both mixers together; the
// comparison is in the counters.
BENCHMARK(BM_MixVoicesVsPlainLoop)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

static void BM_MixVoicesWithReverbVsPlainLoop(benchmark::State& state)
{
    Compare(state, true);
}
// The plain loop has no reverb, so here vs_plain charges the device for the reverb too.
BENCHMARK(BM_MixVoicesWithReverbVsPlainLoop)->Arg(32)->Unit(benchmark::kMillisecond);
