/*
 * Mixes voices into a float accumulator and converts the sum to 16-bit samples. MIX_Voice picks
 * the MixLoop built for the sample type, channel count and send; that loop adds to what the
 * buffers already hold, so the caller clears them before the first voice and calls MIX_ToPcm16
 * after the last. The position is carried in the voice from block to block; the gains are not, so
 * the caller sets both ends of each ramp.
 */
#include "platform/mixer.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns the low 32 bits of a position into a fraction of a frame: 0x80000000 gives 0.5.
constexpr float kFraction = 1.0f / 4294967296.0f;

template <typename Sample> inline float Read(const Sample* data, std::uint32_t index);

template <> inline float Read<std::int16_t>(const std::int16_t* data, std::uint32_t index)
{
    return static_cast<float>(data[index]);
}

// Brings 8-bit samples to the 16-bit range: 0 gives -32768, 128 gives 0 and 255 gives 32512.
template <> inline float Read<std::uint8_t>(const std::uint8_t* data, std::uint32_t index)
{
    return static_cast<float>((static_cast<int>(data[index]) - 128) * 256);
}

// One output frame from the voice's position; `next` is the frame after it.
template <typename Sample, int Channels>
inline void Fetch(const Sample* data, std::uint32_t index, std::uint32_t next, float keepNext, float fraction,
                  float* left, float* right)
{
    if constexpr (Channels == 1)
    {
        const float a = Read(data, index);
        const float b = Read(data, next) * keepNext;
        *left = *right = a + (b - a) * fraction;
    }
    else
    {
        const float al = Read(data, 2 * index);
        const float bl = Read(data, 2 * next) * keepNext;
        const float ar = Read(data, 2 * index + 1);
        const float br = Read(data, 2 * next + 1) * keepNext;
        *left = al + (bl - al) * fraction;
        *right = ar + (br - ar) * fraction;
    }
}

// Frames past the end of a one-shot read as silence; a looping voice reads its start again. The frames
// whose next frame lies inside the data go through a loop without end tests; the rest one at a time.
template <typename Sample, int Channels, bool Send>
bool MixLoop(MixVoice& v, float* stereo, float* send, std::uint32_t count)
{
    const Sample* data = reinterpret_cast<const Sample*>(v.data);
    const std::uint64_t end = static_cast<std::uint64_t>(v.frames) << 32;
    const std::uint32_t last = v.frames - 1;
    const std::uint64_t lastPosition = static_cast<std::uint64_t>(last) << 32;
    // The gains are stepped before use, so the last frame has the end gain: 0 to 1 over 4 frames
    // gives 0.25, 0.5, 0.75, 1. A zero count must be turned away before this division.
    const float ramp = 1.0f / static_cast<float>(count);
    const float dl = (v.leftTo - v.leftFrom) * ramp;
    const float dr = (v.rightTo - v.rightFrom) * ramp;
    const float ds = (v.sendTo - v.sendFrom) * ramp;
    float gl = v.leftFrom;
    float gr = v.rightFrom;
    float gs = v.sendFrom;
    std::uint64_t position = v.position;
    const std::uint64_t step = v.step;
    std::uint32_t i = 0;
    while (i < count)
    {
        std::uint32_t run = 0;
        if (position < lastPosition)
        {
            // Rounded up, to count the output frames that start before the last data frame: with
            // the last at 3, position 0 and a step of 1.5, run is 2, for positions 0 and 1.5.
            run = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(count - i, (lastPosition - position + step - 1) / step));
        }
        for (const std::uint32_t stop = i + run; i < stop; ++i)
        {
            gl += dl;
            gr += dr;
            const auto index = static_cast<std::uint32_t>(position >> 32);
            const float fraction = static_cast<float>(static_cast<std::uint32_t>(position)) * kFraction;
            float left;
            float right;
            Fetch<Sample, Channels>(data, index, index + 1, 1.0f, fraction, &left, &right);
            stereo[2 * i] += left * gl;
            stereo[2 * i + 1] += right * gr;
            if constexpr (Send)
            {
                gs += ds;
                send[i] += (Channels == 1 ? left : 0.5f * (left + right)) * gs;
            }
            position += step;
        }
        if (i == count)
        {
            break;
        }
        // A step of more than one frame can leave the bulk loop past the end.
        if (position >= end)
        {
            if (!v.looping)
            {
                v.position = end;
                return true;
            }
            // The remainder, not one subtraction, as a step can pass the whole loop: 4 frames and
            // position 9.5 give 1.5. No frame was made, so the gains stay as they are.
            position %= end;
            continue;
        }
        // Only the last data frame gets here; with a single frame in the data, every output frame
        // does.
        gl += dl;
        gr += dr;
        gs += ds;
        const auto index = static_cast<std::uint32_t>(position >> 32);
        const float fraction = static_cast<float>(static_cast<std::uint32_t>(position)) * kFraction;
        float left;
        float right;
        Fetch<Sample, Channels>(data, index, index == last ? 0 : index + 1, index == last && !v.looping ? 0.0f : 1.0f,
                                fraction, &left, &right);
        stereo[2 * i] += left * gl;
        stereo[2 * i + 1] += right * gr;
        if constexpr (Send)
        {
            send[i] += (Channels == 1 ? left : 0.5f * (left + right)) * gs;
        }
        ++i;
        position += step;
        if (position >= end)
        {
            if (!v.looping)
            {
                // Parked at the end, so a further call returns true without adding anything.
                v.position = end;
                return true;
            }
            position %= end;
        }
    }
    v.position = position;
    return false;
}

template <typename Sample, int Channels> bool MixChosen(MixVoice& v, float* stereo, float* send, std::uint32_t count)
{
    return send ? MixLoop<Sample, Channels, true>(v, stereo, send, count)
                : MixLoop<Sample, Channels, false>(v, stereo, send, count);
}
} // namespace

bool MIX_Voice(MixVoice& voice, float* stereo, float* send, std::uint32_t count)
{
    // Zero frames would wrap the last index and make the remainder divide by zero. An empty
    // one-shot counts as ended, an empty loop does not.
    if (voice.frames == 0 || count == 0)
    {
        return voice.frames == 0 && !voice.looping;
    }
    if (voice.bits == 8)
    {
        return voice.channels == 1 ? MixChosen<std::uint8_t, 1>(voice, stereo, send, count)
                                   : MixChosen<std::uint8_t, 2>(voice, stereo, send, count);
    }
    return voice.channels == 1 ? MixChosen<std::int16_t, 1>(voice, stereo, send, count)
                               : MixChosen<std::int16_t, 2>(voice, stereo, send, count);
}

void MIX_ToPcm16(const float* stereo, std::uint32_t count, std::uint16_t channels, std::int16_t* out)
{
    // Clamped before rounding, so the result fits 16 bits.
    const auto clamp = [](float value)
    { return static_cast<std::int16_t>(std::lrint(std::clamp(value, -32768.0f, 32767.0f))); };
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (channels == 2)
        {
            out[2 * i] = clamp(stereo[2 * i]);
            out[2 * i + 1] = clamp(stereo[2 * i + 1]);
        }
        else
        {
            out[i] = clamp(0.5f * (stereo[2 * i] + stereo[2 * i + 1]));
        }
    }
}

// Divided by 2000 because 20 dB is a factor of ten in amplitude: 0 gives 1, -2000 gives 0.1. At
// -10000 the power would still be 0.00001, hence the separate case for 0.
float MIX_MillibelsToGain(float millibels)
{
    if (millibels <= -10000.0f)
    {
        return 0.0f;
    }
    return std::pow(10.0f, millibels / 2000.0f);
}
