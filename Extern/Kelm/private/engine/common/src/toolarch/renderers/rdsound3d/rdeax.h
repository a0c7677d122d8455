// EAX environments: the disabled preset, the listener values of a project reverb effect, the interpolation
// between two environments, the timed transition that steps from the current environment to a new one in
// ten steps about 0.1 s apart, and the occlusion of a sound computed from the materials on its paths.
#pragma once

#include "platform/eax.h"

#include <cstdint>

struct SndPar;
struct SndReverbEffect;

inline constexpr ULONG SND_kEaxEnvironmentGeneric = 26;

const EAXLISTENERPROPERTIES& SND_DisabledEaxPreset();
EAXLISTENERPROPERTIES SND_EaxListenerOfReverb(const SndReverbEffect& effect);

// 1 with `out` between start (ratio 0) and finish (ratio 1); 0 when checking and either block is out of
// the EAX ranges.
std::int32_t SND_InterpolateEAXListener(const EAXLISTENERPROPERTIES* start, const EAXLISTENERPROPERTIES* finish,
                                        float ratio, EAXLISTENERPROPERTIES* out, std::int32_t check);

// The listener's environment and its transition. The listener is set through `apply`; the time comes from
// the caller, in seconds.
class RDEaxEnvironment
{
public:
    using Apply = bool (*)(void* context, const EAXLISTENERPROPERTIES& properties);

    RDEaxEnvironment(Apply apply, void* context);

    // Decided once the device exists.
    void SetUsable(bool usable) { usable_ = usable; }
    bool IsUsable() const { return usable_; }
    bool IsEnabled() const { return enabled_; }
    // DirectSound has been initialised with EAX: a disabled-preset selection no longer resets the current
    // environment.
    void DeviceReady() { applyOnEnable_ = false; }
    // 1 when EAX ends enabled (or was asked off and was not on), 0 otherwise; reports as the renderer does.
    std::int32_t Enable(bool on);
    // Null: the disabled preset. False when EAX is not usable.
    bool SetEnvironment(const SndReverbEffect* effect);
    void TransitionStep(double now);
    bool IsTransitionPending() const { return pending_; }
    const EAXLISTENERPROPERTIES& Current() const { return current_; }

private:
    Apply apply_;
    void* context_;
    EAXLISTENERPROPERTIES current_;
    EAXLISTENERPROPERTIES target_;
    EAXLISTENERPROPERTIES transition_;
    bool usable_ = false;
    bool enabled_ = false;
    bool applyOnEnable_ = true;
    bool pending_ = false;
    bool starting_ = false;
    double startTime_ = 0;
    std::int32_t step_ = 0; // 16.16
};

// The occlusion data of a sound: up to two paths of up to five material segments. It is the environment
// part of the sound's parameters, which the object type's environment callback fills.
struct SndOcclusionSegment
{
    std::uint32_t material; // 0: none
    float weight;
};

struct SndOcclusionData
{
    std::uint32_t pathCount;
    float blend; // the weight of the second path
    std::uint16_t segmentCount[2]; // 16 bits: the block fits the event layer's fields after its priority mask
    SndOcclusionSegment segments[2][5];
    float obstruction; // 0 to 1
};

// A hardware buffer's EAX state: what was sent, what changed, and the glide of a large change.
struct SndEaxBufferState
{
    float obstruction;
    bool obstructionChanged;
    EAXOCCLUSIONPROPERTIES occlusion;
    bool occlusionChanged;
    std::uint32_t lastSegments;
    float lastWeight;
    bool gliding;
    double glideStart;
    EAXOCCLUSIONPROPERTIES glideFrom;
};

// The occlusion data carried by the parameters.
SndOcclusionData SND_ParOcclusion(const SndPar& par);
// The occlusion of the data at time `now` (seconds) into the state; false, with a report and nothing
// changed, for a material the project does not have.
bool SND_ComputeOcclusion(SndEaxBufferState& state, const SndOcclusionData& data, double now);
// What the obstruction is sent as.
EAXOBSTRUCTIONPROPERTIES SND_EaxObstruction(float obstruction);
