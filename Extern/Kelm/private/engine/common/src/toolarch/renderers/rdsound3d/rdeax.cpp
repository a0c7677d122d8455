/*
 * Computes EAX listener and occlusion values and times their changes; it never talks to the device
 * itself. Listener values come from a reverb effect or the disabled preset, and RDEaxEnvironment
 * moves from its current block to the target through SND_InterpolateEAXListener, sending results
 * through the callback it was given. Occlusion follows a separate path: material segments are
 * combined into one value, which is stored in a per-buffer state together with change flags. Both
 * parts take the time from the caller, so progress depends on being called repeatedly.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdeax.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr std::int32_t kStepLength = 0x1999; // 0.1 s in 16.16
constexpr std::int32_t kOne = 0x10000;
constexpr double kGlideRate = 4.0;           // a large occlusion change glides over 0.25 s
constexpr float kGlideThreshold = 0.3f;

// Fields not assigned here, such as the delays, pans and modulation depth, stay 0 from the
// initialiser. The levels of -10000 are hundredths of a decibel, so the room effect is inaudible.
EAXLISTENERPROPERTIES MakeDisabled()
{
    EAXLISTENERPROPERTIES p{};
    p.ulEnvironment = 0;
    p.flEnvironmentSize = 100.0f;
    p.flEnvironmentDiffusion = 0.0f;
    p.lRoom = p.lRoomHF = p.lRoomLF = -10000;
    p.flDecayTime = p.flDecayHFRatio = p.flDecayLFRatio = 0.1f;
    p.lReflections = -10000;
    p.lReverb = -10000;
    p.flEchoTime = 0.075f;
    p.flModulationTime = 0.04f;
    p.flAirAbsorptionHF = -30.0f;
    p.flHFReference = 4000.0f;
    p.flLFReference = 250.0f;
    p.ulFlags = 0x3F;
    return p;
}

// The offset counts from the start of the table entry, whose 4-byte id is not part of the
// properties: 128 reads bytes 124 to 127. Copying the bytes avoids any demand on their alignment.
std::int32_t Signed(const std::uint8_t* bytes, std::size_t at)
{
    std::int32_t value;
    std::memcpy(&value, bytes + at - 4, sizeof value);
    return value;
}

float Float(const std::uint8_t* bytes, std::size_t at)
{
    float value;
    std::memcpy(&value, bytes + at - 4, sizeof value);
    return value;
}

// Equal ends return the start itself, so a value that does not change picks up no rounding error
// on the way.
float Linear(float start, float finish, float r)
{
    return start != finish ? (1.0f - r) * start + r * finish : start;
}

// The cast drops the fraction toward zero: halfway from -1000 to -501 is -750.5, which becomes
// -750.
LONG LinearWhole(LONG start, LONG finish, float r)
{
    return start != finish ? static_cast<LONG>((1.0f - r) * static_cast<float>(start) + r * static_cast<float>(finish))
                           : start;
}

// Interpolates the logarithms, so equal steps of r multiply the value by equal factors: halfway
// from 1 to 4 is 2, not 2.5. Differing ends must both be above 0 for the logarithms to be finite;
// equal ends skip them, so 0 to 0 is fine.
float Geometric(float start, float finish, float r)
{
    return start != finish ? std::exp(r * std::log(finish) + (1.0f - r) * std::log(start)) : start;
}

// Only vectors longer than 1 are shortened: (3, 4, 0) becomes (0.6, 0.8, 0), while (0.3, 0, 0)
// keeps its length. A zero vector is thus never divided.
EAXVECTOR Unit(EAXVECTOR v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 1.0f ? EAXVECTOR{v.x / length, v.y / length, v.z / length} : v;
}

// Both vectors are brought within unit length before blending, so the result cannot be longer than
// 1 apart from rounding when all components differ. Whether a component changes is decided on the
// raw values.
EAXVECTOR Pan(const EAXVECTOR& rawStart, const EAXVECTOR& rawFinish, float r)
{
    const EAXVECTOR s = Unit(rawStart);
    const EAXVECTOR f = Unit(rawFinish);
    const float q = 1.0f - r;
    return {rawStart.x != rawFinish.x ? f.x + q * (s.x - f.x) : s.x,
            rawStart.y != rawFinish.y ? f.y + q * (s.y - f.y) : s.y,
            rawStart.z != rawFinish.z ? f.z + q * (s.z - f.z) : s.z};
}

// Bounds one side of each field: the occlusion level from below, the ratios from above. The
// opposite ends are left as they come.
void Limit(EAXOCCLUSIONPROPERTIES& o)
{
    o.lOcclusion = std::max<LONG>(o.lOcclusion, -10000);
    o.flOcclusionLFRatio = std::min(o.flOcclusionLFRatio, 1.0f);
    o.flOcclusionRoomRatio = std::min(o.flOcclusionRoomRatio, 10.0f);
    o.flOcclusionDirectRatio = std::min(o.flOcclusionDirectRatio, 10.0f);
}

bool Same(const EAXOCCLUSIONPROPERTIES& a, const EAXOCCLUSIONPROPERTIES& b)
{
    return a.lOcclusion == b.lOcclusion && a.flOcclusionLFRatio == b.flOcclusionLFRatio &&
           a.flOcclusionRoomRatio == b.flOcclusionRoomRatio && a.flOcclusionDirectRatio == b.flOcclusionDirectRatio;
}

EAXOCCLUSIONPROPERTIES Scaled(const EAXOCCLUSIONPROPERTIES& o, float k)
{
    return {static_cast<LONG>(static_cast<float>(o.lOcclusion) * k), o.flOcclusionLFRatio * k,
            o.flOcclusionRoomRatio * k, o.flOcclusionDirectRatio * k};
}
} // namespace

// The block is built on the first call and lives to the end of the program, so the reference can
// be kept.
const EAXLISTENERPROPERTIES& SND_DisabledEaxPreset()
{
    static const EAXLISTENERPROPERTIES preset = MakeDisabled();
    return preset;
}

EAXLISTENERPROPERTIES SND_EaxListenerOfReverb(const SndReverbEffect& effect)
{
    // The offsets are those of the 236-byte table entry; its properties start after the id.
    const std::uint8_t* b = effect.properties;
    EAXLISTENERPROPERTIES p{};
    p.ulEnvironment = SND_kEaxEnvironmentGeneric;
    p.lRoom = Signed(b, 128);
    p.lRoomHF = Signed(b, 132);
    p.lRoomLF = Signed(b, 136);
    p.flRoomRolloffFactor = Float(b, 140);
    p.flDecayTime = Float(b, 144);
    p.flDecayHFRatio = Float(b, 148);
    p.flDecayLFRatio = Float(b, 152);
    p.lReflections = Signed(b, 156);
    p.flReflectionsDelay = Float(b, 160);
    p.vReflectionsPan = {Float(b, 164), Float(b, 168), Float(b, 172)};
    p.lReverb = Signed(b, 176);
    p.flReverbDelay = Float(b, 180);
    p.vReverbPan = {Float(b, 184), Float(b, 188), Float(b, 192)};
    p.flEnvironmentSize = Float(b, 196);
    p.flEnvironmentDiffusion = Float(b, 200);
    p.flEchoTime = Float(b, 204);
    p.flEchoDepth = Float(b, 208);
    p.flModulationTime = Float(b, 212);
    p.flModulationDepth = Float(b, 216);
    p.flHFReference = Float(b, 220);
    p.flLFReference = Float(b, 224);
    p.flAirAbsorptionHF = Float(b, 228);
    p.ulFlags = static_cast<ULONG>(Signed(b, 232));
    return p;
}

std::int32_t SND_InterpolateEAXListener(const EAXLISTENERPROPERTIES* start, const EAXLISTENERPROPERTIES* finish,
                                        float ratio, EAXLISTENERPROPERTIES* out, std::int32_t check)
{
    // The check comes before the ratio is looked at, so a bad block is refused even at ratio 0 or
    // 1, and the output is then left untouched.
    if (check != 0 && (!EAX_IsValidListener(*start) || !EAX_IsValidListener(*finish)))
    {
        return 0;
    }
    // At or beyond either end the block is copied whole, with its own environment number and
    // flags. Between the ends the environment is the generic one and the flags are combined.
    if (ratio >= 1.0f)
    {
        *out = *finish;
        return 1;
    }
    if (ratio <= 0.0f)
    {
        *out = *start;
        return 1;
    }
    const EAXLISTENERPROPERTIES& s = *start;
    const EAXLISTENERPROPERTIES& f = *finish;
    const float r = ratio;
    // The result is built in a local block and copied out last, so the output may be the same
    // object as either input.
    EAXLISTENERPROPERTIES o{};
    o.ulEnvironment = SND_kEaxEnvironmentGeneric;
    o.flEnvironmentDiffusion = Linear(s.flEnvironmentDiffusion, f.flEnvironmentDiffusion, r);
    o.flEchoDepth = Linear(s.flEchoDepth, f.flEchoDepth, r);
    o.flModulationDepth = Linear(s.flModulationDepth, f.flModulationDepth, r);
    o.flAirAbsorptionHF = Linear(s.flAirAbsorptionHF, f.flAirAbsorptionHF, r);
    o.flRoomRolloffFactor = Linear(s.flRoomRolloffFactor, f.flRoomRolloffFactor, r);
    o.lRoom = LinearWhole(s.lRoom, f.lRoom, r);
    o.lRoomHF = LinearWhole(s.lRoomHF, f.lRoomHF, r);
    o.lRoomLF = LinearWhole(s.lRoomLF, f.lRoomLF, r);
    o.lReflections = LinearWhole(s.lReflections, f.lReflections, r);
    o.lReverb = LinearWhole(s.lReverb, f.lReverb, r);
    o.flEnvironmentSize = Geometric(s.flEnvironmentSize, f.flEnvironmentSize, r);
    o.flDecayTime = Geometric(s.flDecayTime, f.flDecayTime, r);
    o.flDecayHFRatio = Geometric(s.flDecayHFRatio, f.flDecayHFRatio, r);
    o.flDecayLFRatio = Geometric(s.flDecayLFRatio, f.flDecayLFRatio, r);
    o.flEchoTime = Geometric(s.flEchoTime, f.flEchoTime, r);
    o.flModulationTime = Geometric(s.flModulationTime, f.flModulationTime, r);
    o.flHFReference = Geometric(s.flHFReference, f.flHFReference, r);
    o.flLFReference = Geometric(s.flLFReference, f.flLFReference, r);
    // Delays may be 0: they are interpolated a little above it.
    o.flReflectionsDelay = s.flReflectionsDelay != f.flReflectionsDelay
                               ? Geometric(s.flReflectionsDelay + 0.0001f, f.flReflectionsDelay + 0.0001f, r)
                               : s.flReflectionsDelay;
    // The added 0.0001 keeps the logarithm finite for a delay of 0 and is not taken off again:
    // halfway from 0 to 0.01 gives about 0.001.
    o.flReverbDelay = s.flReverbDelay != f.flReverbDelay
                          ? Geometric(s.flReverbDelay + 0.0001f, f.flReverbDelay + 0.0001f, r)
                          : s.flReverbDelay;
    o.vReflectionsPan = Pan(s.vReflectionsPan, f.vReflectionsPan, r);
    o.vReverbPan = Pan(s.vReverbPan, f.vReverbPan, r);
    // A flag survives only when both ends have it: 0x3F with 0x21 gives 0x21.
    o.ulFlags = s.ulFlags & f.ulFlags;
    // Because of that added 0.0001, delays close to the maximum can come out slightly above it:
    // 0.2999 and 0.3 give about 0.30005 halfway, which is cut back to 0.3.
    o.flReflectionsDelay = std::min(o.flReflectionsDelay, 0.3f);
    o.flReverbDelay = std::min(o.flReverbDelay, 0.1f);
    *out = o;
    return 1;
}

// The target and transition blocks are copied from current_, which works because current_ is
// declared before them. The callback is not called here.
RDEaxEnvironment::RDEaxEnvironment(Apply apply, void* context)
    : apply_(apply), context_(context), current_(SND_DisabledEaxPreset()), target_(current_), transition_(current_)
{
}

std::int32_t RDEaxEnvironment::Enable(bool on)
{
    if (on)
    {
        if (!usable_)
        {
            SND_fn_vDisplayError(0, "Cannot enable EAX, EAX is not supported on this sound card");
            return 0;
        }
        // Switching on sends current_, not the target, and a second request while already on sends
        // nothing.
        if (!enabled_)
        {
            apply_(context_, current_);
            enabled_ = true;
        }
        return 1;
    }
    if (usable_ && enabled_)
    {
        // current_ is not overwritten by the preset, so enabling again brings the previous
        // environment back.
        apply_(context_, SND_DisabledEaxPreset());
        enabled_ = false;
        return 0;
    }
    return 1;
}

bool RDEaxEnvironment::SetEnvironment(const SndReverbEffect* effect)
{
    if (!usable_)
    {
        return false;
    }
    if (effect != nullptr)
    {
        target_ = SND_EaxListenerOfReverb(*effect);
    }
    else
    {
        target_ = SND_DisabledEaxPreset();
        if (applyOnEnable_)
        {
            current_ = target_;
        }
    }
    // With EAX off and the device ready there is nothing to hear, so the new environment becomes
    // current at once and a later Enable sends it. Otherwise a transition is requested, and
    // choosing again during one restarts its timing.
    if (!enabled_ && !applyOnEnable_)
    {
        current_ = target_;
    }
    else
    {
        pending_ = true;
        starting_ = true;
    }
    return true;
}

void RDEaxEnvironment::TransitionStep(double now)
{
    if (!usable_ || !pending_)
    {
        return;
    }
    // The first call after a selection only records the time and sets the step to 1.0; nothing is
    // sent until a later call.
    if (starting_)
    {
        starting_ = false;
        startTime_ = now;
        step_ = kOne;
        return;
    }
    const double elapsed = now - startTime_;
    // Step n is due once more than n times about 0.1 s has passed: at step 3.0 the limit is about
    // 0.29997 s. One call performs at most one step, so late calls catch up one step at a time.
    if (elapsed <= static_cast<double>(step_) / kOne * kStepLength / kOne)
    {
        return;
    }
    // Steps 1 to 10 send ratios 0.1 to 1.0, each computed from the unchanged current_. Step 11, or
    // a gap of 1000 s or more, falls through to the end, where the target becomes current and is
    // sent once more.
    if (elapsed < 1000.0 && step_ / kOne <= 10)
    {
        const float ratio = static_cast<float>(step_ / kOne) / 10.0f;
        SND_InterpolateEAXListener(&current_, &target_, ratio, &transition_, 0);
        apply_(context_, transition_);
        step_ += kOne;
        return;
    }
    current_ = target_;
    apply_(context_, current_);
    pending_ = false;
}

// The copy in SND_ParOcclusion reads a whole SndOcclusionData from this offset, so growing that
// struct past the parameter fields must fail to compile.
static_assert(sizeof(SndOcclusionData) <= sizeof(SndPar::eventFields) - SND_C_PAR_ENVIRONMENT);

SndOcclusionData SND_ParOcclusion(const SndPar& par)
{
    SndOcclusionData data;
    std::memcpy(&data, par.eventFields + SND_C_PAR_ENVIRONMENT, sizeof data);
    return data;
}

// Works in three stages: combine each path's segments, blend the paths into one sum, then move the
// state to that sum at once or by a glide. The state is written only after all materials have been
// found, which is why a false return leaves it as it was. The change flags are set here but never
// cleared, so whoever sends the values has to reset them.
bool SND_ComputeOcclusion(SndEaxBufferState& state, const SndOcclusionData& data, double now)
{
    EAXOCCLUSIONPROPERTIES paths[2] = {};
    std::uint32_t segments = 0;
    float totalWeight = 0;
    // The counts come from the data, so they are capped at the array sizes, 2 paths here and 5
    // segments below.
    const std::uint32_t pathCount = std::min<std::uint32_t>(data.pathCount, 2);
    for (std::uint32_t i = 0; i < pathCount; ++i)
    {
        EAXOCCLUSIONPROPERTIES& path = paths[i];
        float weight = 0;
        const std::uint32_t count = std::min<std::uint32_t>(data.segmentCount[i], 5);
        for (std::uint32_t s = 0; s < count; ++s)
        {
            const SndOcclusionSegment& segment = data.segments[i][s];
            if (segment.material == 0)
            {
                continue;
            }
            const SndOcclusionMaterial* material =
                SND_fn_pstGetOcclusionMaterial(static_cast<std::int32_t>(segment.material));
            if (material == nullptr)
            {
                SND_fn_vDisplayError(8, "Invalid occlusion material Id.");
                return false;
            }
            // Levels add up while ratios become a weighted mean further down. Levels -1000 and
            // -2000 with weights 0.5 and 1 give -2500; low-frequency ratios 0.2 and 0.8 give 0.9 /
            // 1.5 = 0.6.
            path.lOcclusion += static_cast<LONG>(static_cast<float>(material->occlusion) * segment.weight);
            path.flOcclusionLFRatio += material->lowFrequencyRatio * segment.weight;
            path.flOcclusionRoomRatio += material->roomRatio * segment.weight;
            path.flOcclusionDirectRatio += material->directRatio * segment.weight;
            weight += segment.weight;
        }
        // Segments without a material count here too, though they add no weight.
        segments += count;
        totalWeight += weight;
        if (count != 0)
        {
            const float divisor = weight != 0 ? weight : 1.0f;
            path.flOcclusionLFRatio /= divisor;
            path.flOcclusionRoomRatio /= divisor;
            path.flOcclusionDirectRatio /= divisor;
            Limit(path);
        }
    }
    // With two paths the blend shares them out: at 0.25, levels -2000 and -4000 give -1500 - 1000
    // = -2500. A single path stays unscaled because the other one is all zero, and no path at all
    // means no occlusion.
    if (pathCount == 2)
    {
        paths[0] = Scaled(paths[0], 1.0f - data.blend);
        paths[1] = Scaled(paths[1], data.blend);
    }
    EAXOCCLUSIONPROPERTIES sum{paths[0].lOcclusion + paths[1].lOcclusion,
                               paths[0].flOcclusionLFRatio + paths[1].flOcclusionLFRatio,
                               paths[0].flOcclusionRoomRatio + paths[1].flOcclusionRoomRatio,
                               paths[0].flOcclusionDirectRatio + paths[1].flOcclusionDirectRatio};
    Limit(sum);
    const bool changed = !Same(sum, state.occlusion);
    if (changed)
    {
        state.occlusionChanged = true;
    }
    if (data.obstruction != state.obstruction)
    {
        state.obstruction = data.obstruction;
        state.obstructionChanged = true;
    }
    // The change in total weight is averaged over the segments: from 2.0 to 0.8 over three
    // segments is 0.4, above the threshold, so it glides. Any change in the number of segments
    // glides as well.
    float difference = std::fabs(totalWeight - state.lastWeight);
    if (segments != 0)
    {
        difference /= static_cast<float>(segments);
    }
    if (segments != state.lastSegments || difference > kGlideThreshold)
    {
        state.gliding = true;
        state.glideStart = now;
        // The glide starts from the last computed value, so one that interrupts another continues
        // without a jump. This has to be saved before state.occlusion is overwritten below.
        state.glideFrom = state.occlusion;
    }
    if (state.gliding)
    {
        // After 0.1 s t is 0.4. The end point is the sum of the present call, so a glide follows a
        // target that keeps moving, and at t = 1 it lands exactly on it.
        double t = kGlideRate * (now - state.glideStart);
        if (t > 1.0)
        {
            state.gliding = false;
            t = 1.0;
        }
        const auto k = static_cast<float>(t);
        const EAXOCCLUSIONPROPERTIES& a = state.glideFrom;
        state.occlusion = {static_cast<LONG>((1.0f - k) * static_cast<float>(a.lOcclusion) +
                                             k * static_cast<float>(sum.lOcclusion)),
                           (1.0f - k) * a.flOcclusionLFRatio + k * sum.flOcclusionLFRatio,
                           (1.0f - k) * a.flOcclusionRoomRatio + k * sum.flOcclusionRoomRatio,
                           (1.0f - k) * a.flOcclusionDirectRatio + k * sum.flOcclusionDirectRatio};
        state.occlusionChanged = true;
    }
    else if (changed)
    {
        state.occlusion = sum;
    }
    state.lastSegments = segments;
    state.lastWeight = totalWeight;
    return true;
}

// Scales 0 to 1 onto 0 to -6500, so 0.5 gives -3250. The input is not clamped; the low-frequency
// ratio comes from the project settings.
EAXOBSTRUCTIONPROPERTIES SND_EaxObstruction(float obstruction)
{
    return {static_cast<LONG>(obstruction * -6500.0f), SND_fn_fGetObstructionLFRatio()};
}
