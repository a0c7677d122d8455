#include "platform/audio_sink.h"

#include "platform/fixed_frames.h"
#include "platform/sound_device.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace
{
constexpr std::uint64_t kNanosecondsPerSecond = 1000000000;
constexpr std::uint64_t kLargestCatchUp = 120;       // seconds
constexpr std::uint64_t kFixedFrameWait = 100000000; // nanoseconds

std::uint64_t Now()
{
    return PLAT_MediaClock();
}

// Consumes the mix at the output rate on the layer's media clock. Every entry into the device renders the
// periods due, so the fake clock (or fixed frames) makes the timing exact; the render thread only keeps the
// output moving while nobody calls in.
class NullSink final : public AudioSink
{
public:
    bool Open(SoundDevice& device, const OutputFormat& format, std::string*) override
    {
        Rebase(device, format);
        m_thread = std::thread([this, &device] { Run(device); });
        return true;
    }

    void Close() override
    {
        {
            std::lock_guard<std::mutex> hold(m_threadLock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
        {
            m_thread.join();
        }
    }

    void CatchUp(SoundDevice& device) override
    {
        std::uint64_t now = Now();
        if (now < m_stallEnd)
        {
            now = std::min(now, m_stallStart);
        }
        const std::uint64_t elapsed = now > m_base ? now - m_base : 0;
        const std::uint64_t frames =
            static_cast<std::uint64_t>(static_cast<unsigned __int128>(elapsed) * m_rate / kNanosecondsPerSecond);
        // A period is rendered once the output has entered it.
        const std::uint64_t due = m_basePeriods + (frames + m_period - 1) / m_period;
        if (due - device.RenderedPeriods() > kLargestCatchUp * m_rate / m_period)
        {
            // The clock jumped (switched between the fake and the real one): start again from now.
            m_base = now;
            m_basePeriods = device.RenderedPeriods();
            return;
        }
        while (device.RenderedPeriods() < due)
        {
            device.RenderPeriod();
            device.Consume(nullptr, device.PendingFrames());
        }
    }

    void Reformat(SoundDevice& device, const OutputFormat& format) override { Rebase(device, format); }

    void Stall(std::uint32_t milliseconds) override
    {
        m_stallStart = Now();
        m_stallEnd = m_stallStart + static_cast<std::uint64_t>(milliseconds) * 1000000;
    }

private:
    void Rebase(SoundDevice& device, const OutputFormat& format)
    {
        m_base = Now();
        m_basePeriods = device.RenderedPeriods();
        m_rate = format.rate;
        m_period = device.PeriodFrames();
        m_periodNanoseconds.store(static_cast<std::uint64_t>(m_period) * kNanosecondsPerSecond / m_rate);
    }

    void Run(SoundDevice& device)
    {
        std::unique_lock<std::mutex> hold(m_threadLock);
        while (!m_stop)
        {
            // Under fixed frames the frames' ends render the mix: the thread only watches for the close.
            const std::chrono::nanoseconds wait(PLAT_FixedFrames() ? kFixedFrameWait : m_periodNanoseconds.load());
            m_wake.wait_for(hold, wait);
            if (m_stop)
            {
                break;
            }
            hold.unlock();
            device.Enter();
            hold.lock();
        }
    }

    // Guarded by the device lock.
    std::uint64_t m_base = 0;
    std::uint64_t m_basePeriods = 0;
    std::uint32_t m_rate = 44100;
    std::uint32_t m_period = 256;
    std::uint64_t m_stallStart = 0;
    std::uint64_t m_stallEnd = 0;

    std::atomic<std::uint64_t> m_periodNanoseconds{0};
    std::mutex m_threadLock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};
} // namespace

std::unique_ptr<AudioSink> PLAT_CreateNullAudioSink()
{
    return std::make_unique<NullSink>();
}
