/*
 * Drives a value along a sine whose phase grows with time, scaled by an amplitude and an envelope.
 * Start and Setup choose the first phase and the rise, StartDecay turns the rise into a fade, and
 * Step does the motion. The sign of riseTime tells Step which applies: zero or above swings, below
 * zero fades the value to 0 without the sine. Step keeps the former value in previous, from which
 * GetRate works.
 */
#include "engine/world/phasetrack.h"

#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"
#include "engine/world/recorder.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi / 2.0f;

// The game time in seconds; while the recorder plays back, the time playback has reached.
float GameSeconds()
{
    if (ENG_Recorder && VCR_IsPlayingBack(ENG_Recorder))
    {
        // The recorder's clock counts microseconds.
        return static_cast<float>(static_cast<double>(ENG_Recorder->sampleClock) * 1e-6);
    }
    return TIM_Clock.gameTimeSeconds;
}

float PhaseOf(float direction)
{
    return direction < 0.0f ? kPi : 0.0f;
}
} // namespace

float TrackedFloat::GetRate(float dt) const
{
    return (value - previous) / dt;
}

void PhaseTrack::Reset()
{
    value = 0.0f;
    previous = 0.0f;
    turned = 0;
    phase = 0.0f;
    envelope = 1.0f;
    riseTime = 1.0f;
    stopped = 0;
    // Set as if already started, so Start does nothing until StopFlag clears it.
    started = 1;
}

void PhaseTrack::Start(float direction, float rise)
{
    if (started)
    {
        return;
    }
    started = 1;
    stopped = 0;
    if (rise > 0.0f)
    {
        envelope = 0.0f;
        riseTime = rise;
    }
    else
    {
        envelope = 1.0f;
        riseTime = 0.0f;
    }
    phase = PhaseOf(direction);
}

void PhaseTrack::Setup(float direction, float rise, float startEnvelope, float newPeriod)
{
    period = newPeriod;
    stopped = 0;
    riseTime = rise;
    envelope = rise > 0.0f ? startEnvelope : 1.0f;
    phase = PhaseOf(direction);
}

void PhaseTrack::StopFlag()
{
    started = 0;
}

void PhaseTrack::StartDecay(float rate)
{
    riseTime = -rate;
    // The envelope takes the sign of the value, so the fade goes on from the present value without
    // a jump.
    envelope = amplitude != 0.0f ? value / amplitude : 0.0f;
}

void PhaseTrack::PhaseFromValue()
{
    turned = 0;
    if (value == 0.0f && previous == 0.0f)
    {
        phase = 0.0f;
        return;
    }
    float f;
    if (envelope < 1.0f)
    {
        f = (envelope > 0.0f && amplitude > 0.0f) ? value / (envelope * amplitude) : 0.0f;
    }
    else
    {
        f = amplitude > 0.0f ? value / amplitude : 0.0f;
    }
    // Rounding or a changed amplitude can push the ratio past 1, where asin has no result.
    f = std::fmax(-1.0f, std::fmin(1.0f, f));
    float p = previous <= value ? kPi - std::asin(f) : std::asin(f);
    if (p < 0.0f)
    {
        p += 2.0f * kPi;
    }
    phase = p;
}

void PhaseTrack::Step(float dt)
{
    // A period of 0 would make the phase infinite: it then stands still.
    const float perSecond = period != 0.0f ? kHalfPi / period : 0.0f;
    if (dt > 0.0f)
    {
        phase += dt * perSecond;
    }
    else
    {
        // Without a positive dt the phase is not advanced but set afresh from the game time.
        phase = (GameSeconds() - dt) * perSecond;
    }
    const float old = value;
    const float r = riseTime != 0.0f ? dt / riseTime : 0.0f;
    if (riseTime >= 0.0f)
    {
        float next;
        if (envelope < 1.0f)
        {
            // A rise time of 0 means no rise: the envelope is full at once.
            envelope = riseTime > 0.0f ? std::fmin(1.0f, envelope + r) : 1.0f;
            next = amplitude * envelope * std::sin(phase);
        }
        else
        {
            next = amplitude * std::sin(phase);
        }
        // The old value is an extremum when it lies beyond both neighbours: 0.8, 1.0, 0.9 sets the
        // flag.
        turned = (old > previous && old > next) || (old < previous && old < next);
        previous = old;
        value = next;
        return;
    }
    float next = 0.0f;
    if (!stopped)
    {
        // r is negative here, so both branches move the envelope towards 0: with riseTime -2 and
        // dt 0.5, 0.75 becomes 0.5 and -0.75 becomes -0.5.
        envelope = envelope > 0.0f ? envelope + r : envelope - r;
        next = amplitude * envelope;
        if ((old > 0.0f && next <= 0.0f) || (old < 0.0f && next >= 0.0f))
        {
            stopped = 1;
        }
    }
    previous = old;
    value = next;
}

void PhaseTrack::MirrorPhase()
{
    previous = value;
    phase = std::ceil(phase / kHalfPi) * kPi - phase;
}

std::uint32_t GetThirdMember(const void* record)
{
    std::uint32_t word;
    // Copying the bytes asks no alignment of the record. In a PhaseTrack this word is turned.
    std::memcpy(&word, static_cast<const std::uint8_t*>(record) + 8, sizeof word);
    return word;
}
