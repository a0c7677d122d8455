// Phase oscillators: a sine of a growing phase under an envelope that rises from 0 to 1 or decays to 0,
// the swinging and shaking values of modifiers, natives and effects.
#pragma once

#include <cstdint>

// A record whose first two floats are a value and its previous value.
struct TrackedFloat
{
    float value;
    float previous;

    // (value - previous) / dt.
    float GetRate(float dt) const;
};

struct PhaseTrack : TrackedFloat
{
    std::uint32_t turned; // the last step passed an extremum
    float envelope;       // 0 to 1
    float amplitude;
    float period;   // seconds for the phase to advance by pi/2
    float riseTime; // seconds; 0 or less: the envelope decays
    std::uint32_t started;
    std::uint32_t stopped; // the decay reached zero
    float phase;           // radians

    void Reset();
    // Once only, while not started: direction < 0 starts the phase at pi.
    void Start(float direction, float rise);
    void Setup(float direction, float rise, float startEnvelope, float newPeriod);
    void StopFlag();
    void StartDecay(float rate);
    void PhaseFromValue();
    void Step(float dt);
    void MirrorPhase();
};

// The third 32-bit field of a record.
std::uint32_t GetThirdMember(const void* record);
