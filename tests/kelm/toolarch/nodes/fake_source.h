// A byte-source stand-in for node tests: serves the frames it was given, answering 0 while more follow,
// 4 on the read that reaches the end and 2 after it; or a fixed status when one is forced.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

class FakeSource : public SSource
{
public:
    FakeSource(std::uint32_t channels, std::uint32_t rate, std::vector<std::int16_t> samples)
        : samples_(std::move(samples))
    {
        SetFormat({1, 16, channels, rate});
    }

    int AddInput(SSource*) override { return -1; }
    bool ReplaceInput(SSource*, int) override { return false; }
    bool RemoveInput(int) override { return false; }
    bool IsFormatCompatible(const SndFormat&) override { return true; }

    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*) override
    {
        const std::size_t channels = format.channels;
        const std::size_t left = samples_.size() / channels - next_;
        const std::size_t frames = std::min<std::size_t>(request.count, std::min(left, limit_));
        auto* out = static_cast<std::int16_t*>(request.buffer);
        std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(next_ * channels), frames * channels, out);
        next_ += frames;
        produced = static_cast<std::uint32_t>(frames);
        ++reads;
        if (forced)
        {
            return *forced;
        }
        if (frames == 0)
        {
            return SND_kReadEnded;
        }
        return next_ * channels == samples_.size() ? SND_kReadEndNow : SND_kReadMore;
    }

    // At most this many frames per read.
    void Limit(std::size_t frames) { limit_ = frames; }

    std::optional<int> forced;
    int reads = 0;

private:
    std::vector<std::int16_t> samples_;
    std::size_t next_ = 0;
    std::size_t limit_ = SIZE_MAX;
};

inline std::vector<std::int16_t> Constant(std::size_t samples, std::int16_t value)
{
    return std::vector<std::int16_t>(samples, value);
}
