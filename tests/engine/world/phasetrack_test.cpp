/*
 * Drives a PhaseTrack through its swing, rise and decay and compares phase, envelope and value
 * with figures worked out from the sine. Tests start from a track that has been reset and given an
 * amplitude and period, then set single fields or call Start, Setup or StartDecay before stepping.
 * The period is the time for a quarter turn: each step adds pi/2 * time / period to the phase. The
 * last test also writes the global engine clock and puts it back.
 */
#include "engine/base/engclock.h"
#include "engine/world/phasetrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace phasetrack_test
{
constexpr float kPi = std::numbers::pi_v<float>;

// Amplitude and period are written after Reset, so the reset cannot overwrite them. The track
// comes back marked as started, with a full envelope.
PhaseTrack Swinging(float amplitude, float period)
{
    PhaseTrack track{};
    track.Reset();
    track.amplitude = amplitude;
    track.period = period;
    return track;
}

TEST(PhaseTrack, ResetStartAndSetup)
{
    PhaseTrack track = Swinging(2.0f, 1.0f);
    EXPECT_EQ(track.envelope, 1.0f);
    EXPECT_EQ(track.riseTime, 1.0f);
    EXPECT_EQ(track.started, 1u);
    // Started already: the once-only start does nothing.
    track.Start(-1.0f, 0.5f);
    EXPECT_EQ(track.phase, 0.0f);
    // Clearing the started mark lets Start act again. A negative first argument then begins at pi,
    // the other half of the swing, and a positive rise time begins with an empty envelope.
    track.StopFlag();
    track.Start(-1.0f, 0.5f);
    EXPECT_EQ(track.phase, kPi);
    EXPECT_EQ(track.envelope, 0.0f);
    EXPECT_EQ(track.riseTime, 0.5f);
    track.StopFlag();
    track.Start(1.0f, 0.0f);
    EXPECT_EQ(track.envelope, 1.0f);
    EXPECT_EQ(track.riseTime, 0.0f);
    // The rise time of -2 makes Setup ignore the 0.3 and use a full envelope; with 2 in the next
    // call the 0.3 counts.
    track.Setup(1.0f, -2.0f, 0.3f, 4.0f);
    EXPECT_EQ(track.period, 4.0f);
    EXPECT_EQ(track.envelope, 1.0f); // no rise: full
    track.Setup(-1.0f, 2.0f, 0.3f, 4.0f);
    EXPECT_EQ(track.envelope, 0.3f);
    EXPECT_EQ(track.phase, kPi);
}

// A quarter period takes the phase by pi/2: the value reaches the amplitude, then turns.
TEST(PhaseTrack, StepsSwingAndMarkTheTurn)
{
    PhaseTrack track = Swinging(2.0f, 1.0f);
    track.Step(0.5f);
    EXPECT_NEAR(track.value, 2.0f * std::sin(kPi / 4.0f), 1e-5f);
    EXPECT_EQ(track.turned, 0u);
    track.Step(0.5f);
    EXPECT_NEAR(track.value, 2.0f, 1e-5f);
    // The phase goes from pi/2 to 3pi/4, so the value falls from 2 to about 1.41. That first step
    // back is what sets the mark.
    track.Step(0.5f);
    EXPECT_EQ(track.turned, 1u);
    const TrackedFloat tracked{track.value, track.previous};
    EXPECT_NEAR(tracked.GetRate(0.5f), (track.value - 2.0f) / 0.5f, 1e-4f);
    EXPECT_EQ(GetThirdMember(&track), 1u);
}

TEST(PhaseTrack, TheEnvelopeRisesToOne)
{
    PhaseTrack track = Swinging(1.0f, 1.0f);
    track.StopFlag();
    track.Start(1.0f, 2.0f);
    // Three seconds overrun the two-second rise, so an exact 1 shows that the envelope is capped.
    for (int i = 0; i < 3; ++i)
    {
        track.Step(1.0f);
    }
    EXPECT_EQ(track.envelope, 1.0f);
}

// A decay moves the envelope to 0 and stops once the value crosses it.
TEST(PhaseTrack, DecayStopsAtZero)
{
    PhaseTrack track = Swinging(2.0f, 1.0f);
    track.value = 1.0f;
    // The envelope is taken from the present value, 1 / 2 = 0.5, so the decay begins without a
    // jump. A step of 0.25 lowers it by 0.25, which times amplitude 2 leaves a value of 0.5.
    track.StartDecay(1.0f);
    EXPECT_EQ(track.riseTime, -1.0f);
    EXPECT_EQ(track.envelope, 0.5f);
    track.Step(0.25f);
    EXPECT_NEAR(track.value, 0.5f, 1e-6f);
    EXPECT_EQ(track.stopped, 0u);
    track.Step(0.5f);
    EXPECT_EQ(track.stopped, 1u);
    EXPECT_LE(track.value, 0.0f);
    track.Step(0.5f);
    EXPECT_EQ(track.value, 0.0f);
}

TEST(PhaseTrack, PhaseFromValueAndMirror)
{
    struct Row
    {
        float value;
        float previous;
        float envelope;
        float amplitude;
        float phase;
    };
    // The sine is value / (envelope * amplitude), limited to 1: under the half envelope, 1 / (0.5
    // * 2) gives pi/2. Without amplitude it counts as 0, which leaves pi.
    const Row rows[] = {
        {0.0f, 0.0f, 1.0f, 2.0f, 0.0f},                          // at rest
        {1.0f, 0.0f, 1.0f, 2.0f, kPi - std::asin(0.5f)},         // rising
        {1.0f, 2.0f, 1.0f, 2.0f, std::asin(0.5f)},               // falling
        {-1.0f, 0.0f, 1.0f, 2.0f, 2.0f * kPi - std::asin(0.5f)}, // falling below zero
        {1.0f, 0.0f, 0.5f, 2.0f, kPi / 2.0f},                    // under a half envelope
        {5.0f, 0.0f, 1.0f, 2.0f, kPi / 2.0f},                    // clamped to 1
        {1.0f, 0.0f, 1.0f, 0.0f, kPi},                           // no amplitude
    };
    for (const Row& row : rows)
    {
        PhaseTrack track = Swinging(row.amplitude, 1.0f);
        track.value = row.value;
        track.previous = row.previous;
        track.envelope = row.envelope;
        track.turned = 1;
        track.PhaseFromValue();
        EXPECT_NEAR(track.phase, row.phase, 1e-5f) << row.value << " " << row.previous;
        EXPECT_EQ(track.turned, 0u);
    }
    PhaseTrack track = Swinging(1.0f, 1.0f);
    track.phase = kPi / 4.0f;
    track.value = 0.7f;
    // Mirroring replaces the phase by pi minus itself: the sine is the same, but the swing runs
    // the other way.
    track.MirrorPhase();
    EXPECT_NEAR(track.phase, 3.0f * kPi / 4.0f, 1e-6f);
    EXPECT_EQ(track.previous, 0.7f);
}

// A step of no time takes the phase from the clock.
TEST(PhaseTrack, NonPositiveStepsFollowTheClock)
{
    TIM_Clock.gameTimeSeconds = 3.0f;
    PhaseTrack track = Swinging(1.0f, 2.0f);
    // 3 seconds at a quarter turn per 2 seconds make 3/2 * pi/2 = 3pi/4.
    track.Step(0.0f);
    EXPECT_NEAR(track.phase, 3.0f * kPi / 4.0f, 1e-5f);
    TIM_Clock.gameTimeSeconds = 0.0f;
}

} // namespace phasetrack_test
