/*
 * Synthesises impact, rolling and scraping sounds from exciter nodes that feed a modal object
 * mixer. The sine and the grain players go through the object mixer, while the burst voice joins
 * at the plain mixer after it; from there the sound passes pitch, gain and pan, and the fade,
 * which is the output. Build makes this fixed path and the slots holding each entry's modes and
 * coefficients, and must succeed before anything is excited. Exciters are made at their first
 * excitation and then reused. Excitation keys pick the slot, so the exciters share one slot table.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/ctoolsynth.h"

#include "Extern/Kelm/private/engine/common/src/playback/sndconvert.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanager.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tburstvoice.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tdampedsine.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tfade.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tgainpan.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tgrainplayer.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tlowpass.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmixer.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmodalmixer.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tpitchlinear.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndnodechain.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndtoolfactory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr std::uint32_t kLowestRate = 100;
constexpr std::uint32_t kHighestRate = 200000;

// The excitation's speed against the synth's maximum: 0 to 1 (a synth without a maximum is always at full
// speed; a speed that is no number counts as none).
float SpeedRatio(const SndSynth& synth, float speed)
{
    // With a maximum of 4, a speed of 3 gives 0.75 and a speed of 6 is capped at 1.
    const float ratio = synth.maxSpeed > 0.0f ? std::min(speed / synth.maxSpeed, 1.0f) : 1.0f;
    // Written as a positive test so that a negative ratio and a NaN, which std::min lets through,
    // both end up as 0.
    return ratio > 0.0f ? ratio : 0.0f;
}

float TextureDamping(std::int32_t texture)
{
    const SndSoundTexture* entry = SND_fn_pstGetSoundTexture(texture);
    // An unknown texture adds no damping, which leaves an impact with the synth's own offset
    // alone.
    return entry != nullptr ? entry->damping : 0.0f;
}

SndTextureRequest TextureRequest(const SndSynthExcitation& e)
{
    return {e.texture, e.strength};
}

std::vector<float> CopyFloats(const std::uint8_t* stored, std::size_t count)
{
    std::vector<float> values(count);
    // An empty table skips the copy, so its stored pointer is never used. Copying by bytes also
    // means the stored data need not be aligned for floats.
    if (count != 0)
    {
        std::memcpy(values.data(), stored, count * sizeof(float));
    }
    return values;
}

} // namespace

CToolSynth::CToolSynth()
{
    // Lets code holding just a CTool pointer destroy the tool as its concrete type.
    destroy = SND_DestroyToolOf<CToolSynth>;
}

CToolSynth::~CToolSynth()
{
    // The consumers go first.
    SND_DestroyNodeAs(fade);
    SND_DestroyNodeAs(gainPan);
    SND_DestroyNodeAs(pitch);
    SND_DestroyNode(&mixer);
    SND_DestroyNodeAs(objectMixer);
    // The filter reads from the player, so it is destroyed before it.
    for (GrainExciter* exciter : {&rolling, &scraping})
    {
        SND_DestroyNodeAs(exciter->filter);
        SND_DestroyNodeAs(exciter->player);
    }
    SND_DestroyNodeAs(burst);
    SND_DestroyNodeAs(sine);
}

bool CToolSynth::Build()
{
    const SndSynth& synth = resource->synth;
    native = SndFormat{1, synth.bits, synth.channels, synth.frequency};
    // Both rate limits are inclusive; this check comes before any node is made.
    if (!SND_IsChainFormat(native) || native.rate < kLowestRate || native.rate > kHighestRate)
    {
        return false;
    }
    burstOption = synth.burstVoice != 0;
    lowPassOption = synth.lowPass != 0;
    slots.clear();
    // Room for all entries is reserved up front so that push_back never moves a slot: the views
    // inside slots are later handed to nodes by address. A negative entry count gives an empty
    // table.
    slots.reserve(static_cast<std::size_t>(std::max(synth.entryCount, 0)));
    for (std::int32_t i = 0; i < synth.entryCount; ++i)
    {
        const SndSynthEntry& entry = synth.entries[i];
        // Each mode takes three floats, so an entry with 4 modes copies 12.
        Slot slot{entry.key,
                  {},
                  {},
                  CopyFloats(entry.modes, std::size_t{entry.modeCount} * 3),
                  CopyFloats(entry.coefficients, entry.coefficientCount)};
        slots.push_back(std::move(slot));
        Slot& kept = slots.back();
        // The views point into the slot's own vectors, so they are set on the stored slot rather
        // than on the local one that was moved from.
        kept.modes = {kept.modeValues.data(), entry.modeCount};
        kept.coefficients = {entry.coefficientCount, kept.coefficientValues.data()};
    }
    // The pitch node runs at the output rate but keeps the synth's channel count; the gain and pan
    // node after it is the first with the full output format.
    SndFormat pitchFormat = format;
    pitchFormat.channels = native.channels;
    // Nodes are made from the output back to the object mixer, then joined in the same direction.
    // The first failure stops the sequence, and the nodes already made are left for the
    // destructor.
    return SND_MakeNodeAs(fade, SND_CreateFade, format) &&
           SND_MakeNodeAs(gainPan, SND_CreateGainPan, format) &&
           SND_MakeNodeAs(pitch, SND_CreatePitchNode, pitchFormat) && SND_CreateMixer(&mixer, native) == 0 &&
           SND_MakeNodeAs(objectMixer, SND_CreateModalMixer, native) && fade->AddInput(gainPan) != -1 &&
           gainPan->AddInput(pitch) != -1 && pitch->AddInput(mixer) != -1 &&
           mixer->AddInput(objectMixer) != -1;
}

CToolSynth::Slot* CToolSynth::FindSlot(std::int32_t key)
{
    // A slot already bound to the key wins over a free one, hence the separate first pass. Asking
    // for -1 here returns a free slot without claiming it.
    for (Slot& slot : slots)
    {
        if (slot.key == key)
        {
            return &slot;
        }
    }
    if (key == -1)
    {
        return nullptr;
    }
    // The first free slot is bound to the key for good. With slot keys 5, -1, -1, a request for 7
    // turns the second into 7, and later requests for 7 find it in the first pass. A full table
    // yields null.
    for (Slot& slot : slots)
    {
        if (slot.key == -1)
        {
            slot.key = key;
            return &slot;
        }
    }
    return nullptr;
}

bool CToolSynth::Excite(std::int32_t kind, const SndSynthExcitation& excitation)
{
    const SndSynth& synth = resource->synth;
    switch (kind)
    {
    case SND_C_SYNTH_IMPACT:
        return ExciteImpact(excitation);
    case SND_C_SYNTH_ROLLING:
        // Rolling alone may get a low-pass filter; scraping never does.
        return ExciteGrain(rolling, lowPassOption, synth.rollingLevel, excitation);
    case SND_C_SYNTH_SCRAPING:
        return ExciteGrain(scraping, false, synth.scrapingLevel, excitation);
    default:
        return false;
    }
}

bool CToolSynth::ExciteImpact(const SndSynthExcitation& e)
{
    const SndSynth& synth = resource->synth;
    Slot* slot = FindSlot(e.key);
    if (slot == nullptr)
    {
        return false;
    }
    // Texture damping and the synth's offset add up, so a negative offset can cancel the texture.
    // The sum is inverted below, and the test rejects zero, negative and NaN values before any
    // node is made.
    const float b = TextureDamping(e.texture) + synth.dampingOffset;
    if (!(b > 0.0f))
    {
        return false;
    }
    if (sine == nullptr)
    {
        // A sine that cannot join the object mixer is destroyed again, so a null pointer keeps
        // meaning "not connected" and the next impact retries.
        if (!SND_MakeNodeAs(sine, SND_CreateDampedSine, native) ||
            (sineKey = objectMixer->AddSource(sine, &slot->modes)) == -1)
        {
            SND_DestroyNodeAs(sine);
            return false;
        }
    }
    if (burstOption && burst == nullptr)
    {
        // If the burst voice fails, the impact fails too, but the sine stays connected and is
        // reused by the next attempt.
        if (!SND_MakeNodeAs(burst, SND_CreateBurstVoice, native) || (burstId = mixer->AddInput(burst)) == -1)
        {
            SND_DestroyNodeAs(burst);
            return false;
        }
    }
    // The modes are passed at every impact because the key may select another slot than the one
    // the sine was added with.
    objectMixer->Excite(sineKey, synth.objectGain, &slot->modes);
    // Half the maximum speed with a strength of 0.5 gives the square root of 0.25, an amplitude of
    // 0.5.
    const float amplitude = std::sqrt(SpeedRatio(synth, e.speed) * e.strength);
    // The reciprocal of the damping: a sum of 20 gives 0.05. The sine and the burst voice receive
    // the same value.
    const float frequency = 1.0f / b;
    sine->Excite(amplitude, frequency);
    if (burst != nullptr)
    {
        // Turns decibels into a linear factor: 0 gives 1, -20 gives 0.1.
        const float g = std::pow(10.0f, synth.burstLevel / 20.0f);
        burst->Excite(g * amplitude, synth.noiseDecay, frequency, synth.burstGain, &slot->coefficients);
    }
    return true;
}

bool CToolSynth::ExciteGrain(GrainExciter& exciter, bool withFilter, float level, const SndSynthExcitation& e)
{
    Slot* slot = FindSlot(e.key);
    if (slot == nullptr)
    {
        return false;
    }
    if (exciter.player == nullptr)
    {
        SSource* made = nullptr;
        bool connected = SND_CreateGrainPlayer(&made, native, e.texture, resource->synth.grainMaxLevel) == 0;
        // The player is stored before success is known so that the shared clean-up below covers
        // every failure.
        exciter.player = static_cast<TGrainPlayer*>(made);
        SSource* source = exciter.player;
        if (connected && withFilter)
        {
            connected = SND_MakeNodeAs(exciter.filter, SND_CreateLowPass, native) &&
                        (exciter.filterInputId = exciter.filter->AddInput(exciter.player)) == 0;
            // With a filter, the object mixer reads the filter, which in turn reads the player.
            source = exciter.filter;
        }
        if (!connected || (exciter.key = objectMixer->AddSource(source, &slot->modes)) == -1)
        {
            SND_DestroyNodeAs(exciter.filter);
            SND_DestroyNodeAs(exciter.player);
            // The ids are reset along with the pointers, so the next excitation builds the exciter
            // from scratch.
            exciter = GrainExciter{nullptr, nullptr, -1, -1};
            return false;
        }
    }
    // This runs for new and reused players alike, before UpdateGrain triggers them.
    exciter.player->SetParams(level, TextureRequest(e));
    return UpdateGrain(exciter, level, e);
}

bool CToolSynth::UpdateGrain(GrainExciter& exciter, float level, const SndSynthExcitation& e)
{
    const SndSynth& synth = resource->synth;
    Slot* slot = FindSlot(e.key);
    // An update never makes a player; it fails until ExciteGrain has made one for this kind.
    if (slot == nullptr || exciter.player == nullptr)
    {
        return false;
    }
    objectMixer->Excite(exciter.key, synth.objectGain, &slot->modes);
    if (exciter.filter != nullptr)
    {
        // The cutoff moves linearly with speed: from 200 to 2200 Hz, half speed gives 1200.
        const float cutoff =
            synth.lowFrequency + SpeedRatio(synth, e.speed) * (synth.highFrequency - synth.lowFrequency);
        // The cutoff is held to half the sample rate, the highest frequency the signal can carry:
        // 11025 Hz at a rate of 22050.
        exciter.filter->SetCutoff(std::min(cutoff, static_cast<float>(native.rate) / 2.0f));
    }
    exciter.player->Trigger(level, TextureRequest(e));
    return true;
}

bool CToolSynth::UpdateRolling(const SndSynthExcitation& excitation)
{
    return UpdateGrain(rolling, resource->synth.rollingLevel, excitation);
}

bool CToolSynth::UpdateScraping(const SndSynthExcitation& excitation)
{
    return UpdateGrain(scraping, resource->synth.scrapingLevel, excitation);
}

CToolSynth::GrainExciter* CToolSynth::Grain(std::int32_t kind)
{
    // Any other kind, impact included, gives null, which callers must test for.
    return kind == SND_C_SYNTH_ROLLING ? &rolling : kind == SND_C_SYNTH_SCRAPING ? &scraping : nullptr;
}

SndReal CToolSynth::GetExciterPosition(std::int32_t kind)
{
    if (kind == SND_C_SYNTH_IMPACT)
    {
        return sine != nullptr ? sine->GetPosition() : SND_kPositionUnknown;
    }
    const GrainExciter* exciter = Grain(kind);
    return exciter != nullptr && exciter->player != nullptr ? exciter->player->GetPosition()
                                                            : SND_kPositionUnknown;
}

bool CToolSynth::IsExciterPlaying(std::int32_t kind)
{
    if (kind == SND_C_SYNTH_IMPACT)
    {
        return sine != nullptr && burst != nullptr && !sine->IsFinished() && !burst->IsFinished();
    }
    const GrainExciter* exciter = Grain(kind);
    return exciter != nullptr && exciter->player != nullptr && !exciter->player->IsFinished();
}

void CToolSynth::StopExciter(std::int32_t kind)
{
    if (kind == SND_C_SYNTH_IMPACT)
    {
        if (sine != nullptr)
        {
            sine->Stop();
        }
        if (burst != nullptr)
        {
            burst->Stop();
        }
        return;
    }
    if (GrainExciter* exciter = Grain(kind); exciter != nullptr && exciter->player != nullptr)
    {
        // The player is silenced by resetting its state and stays connected, so a later excitation
        // can use it again.
        exciter->player->texture = SND_C_NO_TEXTURE;
        exciter->player->active = false;
        exciter->player->position = 0;
    }
}

bool CToolSynth::PlaysSample(const SndResource* sample) const
{
    for (const GrainExciter* exciter : {&rolling, &scraping})
    {
        // A sample counts as played when a grain player's inner tool holds that very resource; the
        // comparison is by address.
        if (exciter->player != nullptr && exciter->player->tool != nullptr &&
            exciter->player->tool->resource == sample)
        {
            return true;
        }
    }
    return false;
}

void CToolSynth::Pause()
{
    PauseOrResume(true);
}

void CToolSynth::Resume()
{
    PauseOrResume(false);
}

// The grain players and the burst voice pause or resume their inner nodes with them (their own slots).
void CToolSynth::PauseOrResume(bool pause)
{
    for (GrainExciter* exciter : {&rolling, &scraping})
    {
        if (exciter->player != nullptr && pause)
        {
            exciter->player->Pause();
        }
        else if (exciter->player != nullptr)
        {
            exciter->player->Resume();
        }
    }
    if (burst != nullptr && pause)
    {
        burst->Pause();
    }
    else if (burst != nullptr)
    {
        burst->Resume();
    }
    // The scraping filter is absent because ExciteGrain never makes one. Exciters not yet made are
    // null and skipped.
    SSource* nodes[] = {sine, rolling.filter, objectMixer, mixer, pitch, gainPan, fade};
    for (SSource* node : nodes)
    {
        if (node != nullptr && pause)
        {
            // The qualified call runs the base version even where a node class has its own.
            node->SSource::Pause();
        }
        else if (node != nullptr)
        {
            node->SSource::Resume();
        }
    }
}

void CToolSynth::FadeVolume(SndReal duration, int curve, SndReal target, void (*)(void*), void*)
{
    if (fade != nullptr)
    {
        fade->StartFade(duration, curve, target);
    }
}

void CToolSynth::SetVolume(SndReal level)
{
    if (fade != nullptr)
    {
        fade->SetLevel(level);
    }
}

void CToolSynth::GetGains(SndReal& left, SndReal& right)
{
    left = right = SND_C_ONE;
    if (gainPan != nullptr)
    {
        gainPan->GetGains(left, right);
    }
}

SSource* CToolSynth::GetOutput()
{
    // The fade is the last node of the path, so pulling from it drives the whole synth.
    return fade;
}

bool CToolSynth::IsFinished()
{
    // An exciter that was never made counts as finished.
    const bool exciters = (sine == nullptr || sine->IsFinished()) &&
                          (burst == nullptr || burst->IsFinished()) &&
                          (rolling.player == nullptr || rolling.player->IsFinished()) &&
                          (scraping.player == nullptr || scraping.player->IsFinished());
    // The object mixer must be done as well, since it can still be sounding after its exciters
    // stop.
    if (objectMixer != nullptr && objectMixer->IsFinished() && exciters)
    {
        return true;
    }
    // A finished fade ends the tool even while exciters are still running.
    return fade != nullptr && fade->IsFinished();
}

void CToolSynth::SetParams(const SndPar& params)
{
    PrivSndPar q{};
    SND_fn_vBestConvertionForSndParToPrivSndPar(&params, &q, SND_GetManager().GetConversionMode(), resource);
    // The resource's volume in decibels is added to the requested one, and the sum is kept from
    // dropping below the silence level.
    q.volume = std::max(q.volume + resource->volume, SND_C_SILENCE_DB);
    if (gainPan == nullptr)
    {
        return;
    }
    SndReal left = 0;
    SndReal right = 0;
    // Surround mode on a format with more than one channel skips the computation, so both gains
    // are passed on as 0.
    if (format.channels == 1 || q.mode != SND_C_MODE_SURROUND)
    {
        SND_ComputeChainGains(q, format.channels, surroundAngle, left, right);
    }
    gainPan->SetGains(left, right);
    // Pitch needs no test of its own: a tool whose Build failed is destroyed by the factory before
    // parameters are set.
    pitch->SetDynamicPitch(q.pitch);
}

void CToolSynth::GetFadeState(SndFadeState& out)
{
    out = SndFadeState{};
    if (fade != nullptr)
    {
        fade->GetFadeState(out);
    }
}

void CToolSynth::SetFadeState(const SndFadeState& in)
{
    if (fade != nullptr)
    {
        fade->SetFadeState(in);
    }
}

int SND_CreateSynthTool(CTool** out, const SndFormat& format, SndResource* resource, const SndPar& params)
{
    *out = nullptr;
    // Build reads the synth part of the resource, so any other type is turned away first.
    if (resource == nullptr || resource->type != SND_C_RES_SYNTH)
    {
        return -1;
    }
    auto* tool = new (SND_fn_pvMallocSnd(sizeof(CToolSynth))) CToolSynth;
    CTool* made = tool;
    tool->resource = resource;
    // The format has to be set before Build, which creates the fade, pan and pitch nodes from it.
    if (!tool->SetFormat(format) || !tool->Build())
    {
        SND_DestroyToolVia(&made);
        return -1;
    }
    // Parameters can be applied only now, because the nodes that take them come from Build.
    tool->SetParams(params);
    *out = made;
    return 0;
}

void SND_DestroySynthTool(CTool** tool)
{
    SND_DestroyToolVia(tool);
}
