/*
 * Runs a recursive filter over the samples that ReadToFilter fetches from the input, keeping its
 * history in x and y between reads. With no coefficients the samples pass through, only limited to
 * the 16-bit range.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tallpole.h"

#include <algorithm>

void TAllPole::SetCoefficients(const SndCoefficientSet& set)
{
    const std::size_t n = set.values ? set.count : 0;
    a.assign(set.values, set.values + n);
    b.assign(n, 0.0f);
    if (n > 0)
    {
        b[0] = 1.0f;
    }
    x.assign(n, 0.0f);
    y.assign(n, 0.0f);
}

int TAllPole::ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    std::uint32_t got = 0;
    int status = SND_kReadMore;
    if (!ReadToFilter(request, produced, samples_, got, status))
    {
        return status;
    }
    auto* out = static_cast<std::int16_t*>(request.buffer);
    const std::size_t n = a.size();
    for (std::uint32_t i = 0; i < got; ++i)
    {
        const float in = samples_[i];
        float value = n > 0 ? b[0] * in : in;
        // The sum starts at 1, so a[0] has no effect. With a[1] = -0.5 and n = 2, inputs 1000, 0,
        // 0 give 1000, 500, 250.
        for (std::size_t k = 1; k < n; ++k)
        {
            value += b[k] * x[k - 1] - a[k] * y[k - 1];
        }
        value = std::clamp(value, -32768.0f, 32767.0f);
        out[i] = SND_SaturateSample(value);
        if (n > 0)
        {
            // Shifts the history from its far end, since source and destination overlap; the
            // newest values go in afterwards.
            std::copy_backward(x.begin(), x.end() - 1, x.end());
            std::copy_backward(y.begin(), y.end() - 1, y.end());
            x[0] = in;
            y[0] = value;
        }
    }
    produced = got;
    return status;
}

int SND_CreateAllPole(SSource** out, const SndFormat& format)
{
    return SND_MakeSynthNode<TAllPole>(out, format);
}
