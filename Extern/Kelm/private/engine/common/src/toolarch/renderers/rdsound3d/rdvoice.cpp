/*
 * Plays samples straight from DirectSound buffers, each voice using a pair made of an attack
 * buffer and a loop buffer, either of which may be absent. CreateVoice links a voice into the
 * renderer's list, borrows a pair and prepares it; StartPreparedVoices later starts it, and
 * SwitchToLoops moves it from attack to loop. The voice keeps the caller's parameters unconverted,
 * and VoiceParams derives the device values again at each use, so the resource's volume is added
 * once only. A voice that is over is freed by the query that finds it so: after IsVoicePlaying or
 * UpdateVoice answers 0, its pointer or handle is dead. The handle overloads at the end pass each
 * call either to such a voice or to the resource's request list.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdvoice.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndconvert.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/dsbufferex.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/dscheck.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/hwsamplejob.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdcache.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdglobals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{
// The cast keeps the bit pattern: 0xFFA00000 as a signed 16.16 number is -6291456 / 65536 = -96.
constexpr SndReal kQuietest = static_cast<SndReal>(0xFFA00000); // -96.0 dB
constexpr LONG kSilent = -10000;
constexpr std::uint32_t kLowestFrequency = 100;
constexpr std::uint32_t kHighestFrequency = 200000;

double RealToDouble(SndReal value)
{
    return static_cast<double>(value) / 65536.0;
}

float RealToFloat(SndReal value)
{
    return static_cast<float>(value) / 65536.0f;
}

// Turns 16.16 decibels into DirectSound's hundredths of a decibel, cutting towards zero: -425984
// is -6.5 dB and gives -650.
LONG Hundredths(SndReal decibels)
{
    return static_cast<LONG>(std::trunc(RealToDouble(decibels) * 100.0));
}

// Maps pan 0..128, with 64 as the centre, to DirectSound's -10000..10000. The lower half is the
// attenuation of one side, 20 * log10(p / 64) dB in hundredths: 64 gives 0, 32 gives -602, 1 gives
// -3612. The ends are set by hand because the logarithm of 0 does not exist.
std::array<std::int32_t, 129> MakePanTable()
{
    std::array<std::int32_t, 129> table{};
    table[0] = kSilent;
    for (int p = 1; p <= 64; ++p)
    {
        table[p] = static_cast<std::int32_t>(std::lround(2000.0 * std::log10(p / 64.0)));
    }
    for (int p = 65; p <= 127; ++p)
    {
        // The upper half mirrors the lower with its sign turned: 96 takes the negated entry 32,
        // that is 602. The lower half must therefore be filled first.
        table[p] = -table[128 - p];
    }
    table[128] = -kSilent;
    return table;
}

// The buffer a voice plays now.
DSBufferEx* Current(const RDVoice* voice)
{
    return voice->loopOnly ? voice->pair->loop : voice->pair->intro;
}

// A status that cannot be read counts as not playing, so a voice on a failing device comes to its
// end instead of staying in the list. A buffer the device has terminated counts as ended too.
bool Plays(DSBufferEx* buffer)
{
    DWORD status = 0;
    if (!SND_CheckDS(buffer->GetStatus(&status), "lpDSBufferEx->GetStatus(&dwStatus)"))
    {
        return false;
    }
    return (status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING)) != 0 && (status & DSBSTATUS_TERMINATED) == 0;
}

void Rewind(DSBufferEx* buffer)
{
    if (buffer != nullptr)
    {
        SND_CheckDS(buffer->SetCurrentPosition(0), "lpDSBufferEx->SetCurrentPosition(0)");
    }
}

RDSound3D* Owner(void* user)
{
    return static_cast<RDSound3D*>(user);
}

RDVoice* AsVoice(SndVoice voice)
{
    return reinterpret_cast<RDVoice*>(voice);
}

// Here `user` is the renderer, and an SndVoice is the RDVoice pointer itself, cast both ways.
const SndVoiceCallbacks g_callbacks{
    [](void* user, SndResource* resource, const SndPar* par, std::int32_t priority, std::int32_t) -> SndVoice
    {
        RDVoice* voice = Owner(user)->CreateVoice(resource, *par, priority);
        // Failure is told by a special value and not by null, so the entries below must not cast
        // that value to a voice.
        return voice != nullptr ? reinterpret_cast<SndVoice>(voice) : SND_C_VOICE_FAILED;
    },
    [](SndVoice voice, void* user, std::int32_t)
    {
        // Neither of these two values points to a voice, so there is nothing to stop or free.
        if (voice != SND_C_VOICE_NEVER_STARTED && voice != SND_C_VOICE_FAILED)
        {
            Owner(user)->DestroyVoice(AsVoice(voice));
        }
    },
    [](SndVoice voice, void* user, const SndPar* par)
    { return Owner(user)->UpdateVoice(AsVoice(voice), *par); },
    [](SndVoice voice, void* user) { Owner(user)->PauseVoice(AsVoice(voice)); },
    [](SndVoice voice, void* user) { Owner(user)->ResumeVoice(AsVoice(voice)); },
    [](SndVoice voice, void* user) { return Owner(user)->GetVoiceStatus(AsVoice(voice)); },
    [](SndVoice voice, void* user) { return Owner(user)->IsVoicePlaying(AsVoice(voice)); },
    [](void*, SndResource* resource) -> std::int32_t { return resource->sample.looping; },
    nullptr,
};
} // namespace

const SndVoiceCallbacks* SND_RendererVoiceCallbacks()
{
    return &g_callbacks;
}

// The table is built on the first call. A pan above 128 is held at 128, and as the argument is
// unsigned, a negative value cast to it ends there as well.
std::int32_t SND_PanToDirectSound(std::uint32_t pan)
{
    static const std::array<std::int32_t, 129> table = MakePanTable();
    return table[std::min<std::uint32_t>(pan, 128)];
}

// Takes the voice out of the list, moving the head or tail when it stands at an end, and frees it.
// It does not touch the buffer pair: release that first, since the voice holds the pointer to it.
void RDSound3D::Unlink(RDVoice* voice)
{
    (voice->previous != nullptr ? voice->previous->next : voiceHead) = voice->next;
    (voice->next != nullptr ? voice->next->previous : voiceTail) = voice->previous;
    --voiceCount;
    SND_fn_vFreeSnd(voice);
}

// The voice is linked before its buffers are found, so each later failure has to undo the link,
// and the pair too once it is taken. It stays stopped until the set-up has succeeded; only then
// does it become prepared, the state StartPreparedVoices looks for. No sound starts here.
RDVoice* RDSound3D::CreateVoice(SndResource* resource, const SndPar& par, std::int32_t priority)
{
    RDVoice* voice;
    try
    {
        voice = static_cast<RDVoice*>(SND_fn_pvMallocSnd(sizeof(RDVoice)));
    }
    catch (const cvn::MemoryException&)
    {
        SND_fn_vDisplayError(10, "Out of Memory!");
        return nullptr;
    }
    *voice =
        RDVoice{SND_C_VOICE_STOPPED, 0, 0, priority, resource, nullptr, par, 0, nullptr, voiceTail, this};
    (voiceTail != nullptr ? voiceTail->next : voiceHead) = voice;
    voiceTail = voice;
    ++voiceCount;
    voice->pair = GetPair(resource, par);
    if (voice->pair == nullptr)
    {
        Unlink(voice);
        return nullptr;
    }
    // Without an attack buffer the voice is in its loop from the beginning, and Current must
    // answer the loop buffer.
    voice->loopOnly = voice->pair->intro == nullptr ? 1 : 0;
    const SndPar converted = VoiceParams(resource, par);
    if (!SetUpBuffers(voice->pair->intro, voice->pair->loop, converted, priority, resource->sample.frequency))
    {
        ReleasePair(voice->pair);
        Unlink(voice);
        return nullptr;
    }
    voice->state = SND_C_VOICE_PREPARED;
    return voice;
}

// Looks in three places, the cheapest first: a free pair of the resource itself, then one from the
// cache, then a pair made on the spot. The pair comes back marked as in use, which keeps the next
// voice of the same resource from taking it; null means that none could be made.
SndHwSample* RDSound3D::GetPair(SndResource* resource, const SndPar& par)
{
    SndHwSample* pair = nullptr;
    SndSample& sample = resource->sample;
    for (std::uint32_t i = 0; i < sample.pairCount && pair == nullptr; ++i)
    {
        if (!sample.pairs[i]->inUse)
        {
            pair = sample.pairs[i];
        }
    }
    if (pair == nullptr && cache != nullptr)
    {
        pair = cache->Take(resource);
    }
    if (pair == nullptr)
    {
        pair = SND_PrepareHwSampleNow(this, resource, 0);
    }
    if (pair == nullptr)
    {
        return nullptr;
    }
    pair->inUse = 1;
    // A pair may last have served the other kind of voice, so the mode is set at each loan.
    // Buffers without a 3-D interface have no mode to set.
    const std::int32_t is3D = (par.flags & SND_C_PAR_2D) ? 0 : 1;
    for (DSBufferEx* buffer : {pair->intro, pair->loop})
    {
        if (buffer != nullptr && buffer->buffer3D != nullptr)
        {
            buffer->SetMode3D(is3D);
        }
    }
    return pair;
}

// Gives a pair back, both buffers at their start for the next user. Rewinding does not stop a
// buffer, so one that still plays must be stopped before this call. Pre-created pairs stay with
// their resource, others go to the cache if it accepts them, and the rest are destroyed.
void RDSound3D::ReleasePair(SndHwSample* pair)
{
    Rewind(pair->intro);
    Rewind(pair->loop);
    pair->inUse = 0;
    if (pair->preCreated)
    {
        return;
    }
    if (cache != nullptr && cache->Cacheable(pair))
    {
        // The stamp is the frame of the release, set before the cache receives the pair.
        pair->stamp = frameCounter;
        cache->Insert(pair);
        return;
    }
    SND_DestroyHwSample(pair);
}

// Works on a copy, so the caller's parameters stay as they were. Feeding a result back in would
// add the resource's volume a second time.
SndPar RDSound3D::VoiceParams(const SndResource* resource, const SndPar& par) const
{
    SndPar out = par;
    const SndSample& sample = resource->sample;
    if (!(par.flags & SND_C_PAR_2D) && resource->type == SND_C_RES_SAMPLE && sample.channels > 1)
    {
        // A stereo buffer cannot be positioned: it plays 2-D with the library's own panning.
        PrivSndPar priv{};
        SND_fn_vSndParToPrivSndPar(&par, &priv, SND_C_MODE_PAN);
        out.pitch = priv.pitch;
        out.volume = priv.volume;
        // 64 is the centre: a sample whose pan setting is 0 stays there wherever its source is.
        out.pan = sample.pan != 0 ? priv.pan : 64;
        out.flags |= SND_C_PAR_2D;
    }
    // Added in 64 bits, so two large values cannot wrap round, then held at the floor: -90 dB with
    // a resource at -20 dB makes -110 dB and is stored as -96 dB.
    const std::int64_t volume = std::int64_t{out.volume} + resource->volume;
    out.volume = static_cast<SndReal>(std::clamp<std::int64_t>(volume, kQuietest, INT32_MAX));
    return out;
}

// The buffer must have its 3-D interface; SetUpBuffers checks that before calling. Being deferred,
// the distances take effect when the listener's settings are next committed.
void RDSound3D::SetDistances(DSBufferEx* buffer, const SndPar& par)
{
    float nearest = defaultMinDistance;
    float farthest = defaultMaxDistance;
    if (par.flags & SND_C_PAR_OWN_ROLLOFF)
    {
        nearest = RealToFloat(par.rollOff.DistSatur);
        // A TransitLinear of -1 means the roll-off has no linear tail, so there is no inaudible
        // distance to use and the limit is put at 1e9.
        farthest = par.rollOff.TransitLinear == -1 ? 1e9f : RealToFloat(par.rollOff.DistInaudible);
    }
    SND_CheckDS(buffer->buffer3D->SetMinDistance(nearest, DS3D_DEFERRED),
                "lpDS3DBuffer->SetMinDistance(fMin, DS3D_DEFERRED)");
    SND_CheckDS(buffer->buffer3D->SetMaxDistance(farthest, DS3D_DEFERRED),
                "lpDS3DBuffer->SetMaxDistance(fMax, DS3D_DEFERRED)");
}

// Prepares the buffers for playing and answers 0 only when there are none; a device call that
// fails is reported but does not change the answer. Pass null for the attack when the voice is
// already in its loop.
std::int32_t RDSound3D::SetUpBuffers(DSBufferEx* attack, DSBufferEx* loop, const SndPar& par, std::int32_t,
                                     std::uint32_t frequency)
{
    DSBufferEx* first = attack != nullptr ? attack : loop;
    if (first == nullptr)
    {
        return 0;
    }
    for (DSBufferEx* buffer : {attack, loop})
    {
        if (buffer != nullptr)
        {
            SND_CheckDS(buffer->SetVolume(kSilent), "lpDSBufferEx->SetVolume(-10000)");
            SND_CheckDS(buffer->SetVolume(0), "lpDSBufferEx->SetVolume(0)");
            ApplyParams(buffer, par, frequency);
        }
    }
    // The first buffer's mode speaks for both, as GetPair sets the same mode on each buffer that
    // has a 3-D interface.
    if (first->mode3D)
    {
        for (DSBufferEx* buffer : {attack, loop})
        {
            if (buffer != nullptr && buffer->buffer3D != nullptr)
            {
                SetDistances(buffer, par);
            }
        }
    }
    return 1;
}

// Sets frequency, volume and either pan or position on one buffer. It expects the output of
// VoiceParams, and which half runs depends on the buffer's mode, not on the flags in the
// parameters.
void RDSound3D::ApplyParams(DSBufferEx* buffer, const SndPar& par, std::uint32_t frequency)
{
    // The pitch is a 16.16 factor on the sample's own rate: 98304 is 1.5, so a 22050 Hz sample is
    // asked to play at 33075 Hz.
    const double wanted = std::trunc(RealToDouble(par.pitch) * frequency);
    if (wanted > kHighestFrequency || wanted < kLowestFrequency)
    {
        char text[96];
        std::snprintf(text, sizeof text, "frequency: %.0f out of range for Direct Sound", wanted);
        SND_fn_vDisplayErrorEx(29, text, 3);
    }
    // Passed on all the same: the device has the last word. Beyond 32 bits it refuses any value.
    const DWORD asked = wanted >= 0 && wanted <= 4294967295.0 ? static_cast<DWORD>(wanted) : 0xFFFFFFFFu;
    SND_CheckDS(buffer->SetFrequency(asked), "lpDSBufferEx->SetFrequency(dwFreq)");
    if (!buffer->mode3D)
    {
        PrivSndPar priv{};
        SND_fn_vSndParToPrivSndPar(&par, &priv, SND_C_MODE_PAN);
        // DirectSound does not offer pan control on a buffer made with 3-D control, so such a
        // buffer in 2-D mode gets its volume only.
        if (buffer->buffer3D == nullptr)
        {
            SND_CheckDS(buffer->SetPan(SND_PanToDirectSound(priv.pan)), "lpDSBufferEx->SetPan(lPan)");
        }
        SND_CheckDS(buffer->SetVolume(std::max<LONG>(Hundredths(priv.volume), kSilent)),
                    "lpDSBufferEx->SetVolume(lVolume)");
        return;
    }
    SndVector offset{par.position.x - listener.position.x, par.position.y - listener.position.y,
                     par.position.z - listener.position.z};
    const SndReal distance = SND_fn_rPseudoNormeVectorSnd(&offset);
    SndRollOff rollOff = par.rollOff;
    if (!(par.flags & SND_C_PAR_OWN_ROLLOFF))
    {
        SND_fn_vGetDefaultRollOff(&rollOff);
    }
    const SndReal withTail = SND_fn_rDistanceToVolumeEx(distance, &rollOff);
    // The same roll-off with its tail switched off. The difference between the two volumes is the
    // share of the tail alone.
    SndRollOff withoutTail = rollOff;
    withoutTail.TransitLinear = -1;
    withoutTail.DistInaudible = -1;
    const SndReal plain = SND_fn_rDistanceToVolumeEx(distance, &withoutTail);
    // DirectSound attenuates by distance itself; only the library's linear tail comes on top.
    std::int64_t volume = Hundredths(par.volume);
    // With -30 dB with the tail and -24 dB without it, -600 is added; a sound at -3 dB then goes
    // out at -900.
    if (withTail < plain)
    {
        volume += Hundredths(withTail - plain);
    }
    SND_CheckDS(buffer->SetVolume(static_cast<LONG>(std::max<std::int64_t>(volume, kSilent))),
                "lpDSBufferEx->SetVolume(lVolume)");
    // The buffer is in 3-D mode but the parameters carry no position. Frequency and volume are
    // already set by now; the position, the velocity and the occlusion keep their former values.
    if (par.flags & SND_C_PAR_2D)
    {
        SND_fn_vDisplayErrorEx(
            29,
            "\nSetParam : No position specified for a 3D buffer.  Position requested for 3D "
            "buffers.\n)",
            3);
        return;
    }
    // DirectSound's axes are left-handed, so z changes its sign here and in the velocity below.
    SND_CheckDS(buffer->buffer3D->SetPosition(RealToFloat(par.position.x), RealToFloat(par.position.y),
                                              -RealToFloat(par.position.z), DS3D_DEFERRED),
                "lpDS3DBuffer->SetPosition(x, y, z, DS3D_DEFERRED)");
    // A sound that moves exactly as the listener does has no relative speed, and so no Doppler
    // shift. The listener's velocity is passed on as stored, with no change of sign.
    if (par.flags & SND_C_PAR_NO_DOPPLER)
    {
        SND_CheckDS(buffer->buffer3D->SetVelocity(listenerVelocity[0], listenerVelocity[1],
                                                  listenerVelocity[2], DS3D_DEFERRED),
                    "lpDS3DBuffer->SetVelocity(vx, vy, vz, DS3D_DEFERRED)");
    }
    else
    {
        SND_CheckDS(buffer->buffer3D->SetVelocity(RealToFloat(par.velocity.x), RealToFloat(par.velocity.y),
                                                  -RealToFloat(par.velocity.z), DS3D_DEFERRED),
                    "lpDS3DBuffer->SetVelocity(vx, vy, vz, DS3D_DEFERRED)");
    }
    DWORD status = 0;
    SND_CheckDS(buffer->GetStatus(&status), "lpDSBufferEx->GetStatus(&dwStatus)");
    const double now = transitionTimer != SND_C_NO_TIMER ? SND_fn_fGetCurrentTime(transitionTimer) : 0.0;
    // The occlusion state is worked out even where EAX cannot be used; only handing it to the
    // buffer depends on EAX and on a hardware buffer. If the status call fails, `status` stays 0
    // and that step is left out.
    SND_ComputeOcclusion(buffer->eaxState, SND_ParOcclusion(par), now);
    if (eax.IsUsable() && (status & DSBSTATUS_LOCHARDWARE) != 0)
    {
        buffer->ApplyObstructionOcclusion(0);
    }
}

void RDSound3D::ApplyBufferEax(DSBufferEx* buffer)
{
    if (eax.IsUsable() && buffer->is3D)
    {
        buffer->SetRoom();
        buffer->ApplyObstructionOcclusion(1);
    }
}

// Starts the attack if there is one, else the loop, and answers whether the device accepted it. It
// plays from the buffer's current position, which lets a resumed voice go on and a loop start part
// of the way in.
std::int32_t RDSound3D::PlayBuffers(DSBufferEx* attack, DSBufferEx* loop, std::int32_t priority)
{
    DSBufferEx* buffer = attack != nullptr ? attack : loop;
    if (buffer == nullptr)
    {
        return 0;
    }
    DWORD flags = 0;
    if (!g_legacy)
    {
        // Acquiring the resources settles whether the buffer lives in hardware or software before
        // it plays, so the EAX properties are in place from the first sample. 2-D buffers, and all
        // buffers under software 3-D, are sent to software.
        flags = !buffer->mode3D || g_software3D ? DSBPLAY_LOCSOFTWARE : 0;
        SND_CheckDS(buffer->AcquireResources(flags, 0, nullptr),
                    "lpDSBufferEx->AcquireResources(dwFlags, 0, NULL)");
        DWORD status = 0;
        SND_CheckDS(buffer->GetStatus(&status), "m_pDSBufferEx->GetStatus(&dwStatus)");
        if ((status & DSBSTATUS_LOCHARDWARE) != 0)
        {
            ApplyBufferEax(buffer);
        }
    }
    // Only the loop buffer repeats; an attack plays once, until SwitchToLoops takes over.
    if (buffer == loop)
    {
        flags |= DSBPLAY_LOOPING;
    }
    const std::int32_t played = SND_CheckDS(buffer->Play(0, static_cast<DWORD>(priority), flags),
                                            "lpDSBufferEx->Play(0, lPrio, dwFlags)");
    // In legacy mode nothing was acquired beforehand, so the buffer's place is asked for once it
    // plays, and EAX is applied then.
    if (played && g_legacy)
    {
        DSBCAPS caps{};
        caps.dwSize = sizeof caps;
        if (SND_CheckDS(buffer->GetCaps(&caps), "lpDSBufferEx->GetCaps(&caps)") &&
            (caps.dwFlags & DSBCAPS_LOCHARDWARE) != 0)
        {
            ApplyBufferEax(buffer);
        }
    }
    return played;
}

void RDSound3D::StartPreparedVoices()
{
    for (RDVoice* voice = voiceHead; voice != nullptr; voice = voice->next)
    {
        // A voice paused before its start stays prepared; ResumeVoice clears the flag and the next
        // pass starts it. A voice that fails to start is only marked stopped, so the list does not
        // change during the walk, and the next IsVoicePlaying frees it.
        if (voice->state == SND_C_VOICE_PREPARED && !voice->paused)
        {
            const bool played = PlayBuffers(voice->loopOnly ? nullptr : voice->pair->intro, voice->pair->loop,
                                            voice->priority);
            voice->state = played ? SND_C_VOICE_PLAYING : SND_C_VOICE_STOPPED;
        }
    }
}

void RDSound3D::SwitchToLoops()
{
    for (RDVoice* voice = voiceHead; voice != nullptr; voice = voice->next)
    {
        SndHwSample* pair = voice->pair;
        if (voice->loopOnly || voice->paused || voice->state != SND_C_VOICE_PLAYING ||
            pair->intro == nullptr || pair->loop == nullptr)
        {
            continue;
        }
        const std::uint32_t attackBytes = voice->resource->sample.attackBytes;
        DWORD play = 0;
        DWORD write = 0;
        if (!SND_CheckDS(pair->intro->GetCurrentPosition(&play, &write),
                         "lpDSBufferEx->GetCurrentPosition(&dwPlay, &dwWrite)") ||
            play < attackBytes)
        {
            continue;
        }
        const SndPar converted = VoiceParams(voice->resource, voice->parameters);
        voice->loopOnly = 1;
        voice->state = SND_C_VOICE_STOPPED;
        // The loop takes over as far in as the attack buffer has run past the loop point: with
        // 40000 attack bytes and the cursor at 41200, it starts at byte 1200.
        SND_CheckDS(pair->loop->SetCurrentPosition(play - attackBytes),
                    "lpDSBufferEx->SetCurrentPosition(dwPos)");
        SetUpBuffers(nullptr, pair->loop, converted, voice->priority, voice->resource->sample.frequency);
        if (PlayBuffers(nullptr, pair->loop, voice->priority))
        {
            voice->state = SND_C_VOICE_PLAYING;
        }
        // The attack stops only after the loop has been started, so that no gap opens between
        // them. It is rewound for the next voice that takes this pair.
        SND_CheckDS(pair->intro->Stop(), "lpDSBufferEx->Stop()");
        Rewind(pair->intro);
    }
}

// More than a query: when the voice is over, it gives back the pair and frees the voice, so the
// pointer must not be used after a 0. A paused voice is alive without asking the device, since its
// buffer was stopped on purpose.
std::int32_t RDSound3D::IsVoicePlaying(RDVoice* voice)
{
    if (voice->state == SND_C_VOICE_PREPARED || (voice->state == SND_C_VOICE_PLAYING && voice->paused))
    {
        return 1;
    }
    if (voice->state == SND_C_VOICE_PLAYING && Plays(Current(voice)))
    {
        return 1;
    }
    ReleasePair(voice->pair);
    Unlink(voice);
    return 0;
}

void RDSound3D::DestroyVoice(RDVoice* voice)
{
    // A prepared voice has not played yet, so there is nothing to stop. A paused one still has the
    // playing state and is stopped again.
    if (voice->state == SND_C_VOICE_PLAYING)
    {
        DSBufferEx* buffer = Current(voice);
        SND_CheckDS(buffer->Stop(), "lpDSBufferEx->Stop()");
        Rewind(buffer);
    }
    ReleasePair(voice->pair);
    Unlink(voice);
}

// Answers the position in the sample as 16.16 seconds, or 0 when the voice does not play or the
// device cannot tell. Once in the loop, the position falls back to the loop point at each round.
SndReal RDSound3D::GetVoiceStatus(const RDVoice* voice)
{
    if (voice->paused)
    {
        return voice->pausePosition;
    }
    const std::uint32_t bytesPerSecond = voice->resource->sample.bytesPerSecond;
    if (voice->state != SND_C_VOICE_PLAYING || bytesPerSecond == 0)
    {
        return 0;
    }
    DWORD play = 0;
    DWORD write = 0;
    if (!SND_CheckDS(Current(voice)->GetCurrentPosition(&play, &write),
                     "lpDSBufferEx->GetCurrentPosition(&dwPlay, &dwWrite)"))
    {
        return 0;
    }
    std::uint64_t bytes = play;
    if (voice->loopOnly && voice->pair->intro != nullptr && voice->pair->loop != nullptr)
    {
        // The loop buffer's cursor starts at the loop point, so the attack's length is added:
        // 88200 + 44100 bytes at 176400 bytes per second are 0.75 s, or 49152. The product is
        // taken in 64 bits because it soon exceeds 32.
        bytes += voice->resource->sample.attackBytes;
    }
    return static_cast<SndReal>(static_cast<std::int64_t>(bytes * 65536 / bytesPerSecond));
}

void RDSound3D::PauseVoice(RDVoice* voice)
{
    if (voice->state == SND_C_VOICE_PLAYING && !voice->paused)
    {
        if (!Plays(Current(voice)))
        {
            // It ended before the pause: a resume must not play its buffer again from the end.
            voice->state = SND_C_VOICE_STOPPED;
        }
        else
        {
            // Read before `paused` is set, since GetVoiceStatus answers the stored position for a
            // paused voice.
            voice->pausePosition = GetVoiceStatus(voice);
            SND_CheckDS(Current(voice)->Stop(), "lpDSBufferEx->Stop()");
        }
    }
    voice->paused = 1;
}

std::int32_t RDSound3D::ResumeVoice(RDVoice* voice)
{
    voice->paused = 0;
    // A prepared voice needs no more than the cleared flag, as StartPreparedVoices will start it;
    // a stopped one stays stopped.
    if (voice->state != SND_C_VOICE_PLAYING)
    {
        return voice->state;
    }
    const SndPar converted = VoiceParams(voice->resource, voice->parameters);
    voice->state = SND_C_VOICE_STOPPED;
    DSBufferEx* attack = voice->loopOnly ? nullptr : voice->pair->intro;
    // Changes made during the pause are in the stored parameters, and the set-up applies them
    // before the sound is heard again. The buffer goes on from where Stop left its cursor.
    SetUpBuffers(attack, voice->pair->loop, converted, voice->priority, voice->resource->sample.frequency);
    if (PlayBuffers(attack, voice->pair->loop, voice->priority))
    {
        voice->state = SND_C_VOICE_PLAYING;
    }
    return voice->state;
}

std::int32_t RDSound3D::UpdateVoice(RDVoice* voice, const SndPar& par)
{
    if (!IsVoicePlaying(voice))
    {
        return 0;
    }
    voice->parameters = par;
    const SndPar converted = VoiceParams(voice->resource, par);
    // Both buffers get the values, also the one that is not playing now.
    for (DSBufferEx* buffer : {voice->pair->intro, voice->pair->loop})
    {
        if (buffer != nullptr)
        {
            ApplyParams(buffer, converted, voice->resource->sample.frequency);
        }
    }
    return 1;
}

void RDSound3D::DestroyAllVoices()
{
    while (voiceHead != nullptr)
    {
        // DestroyVoice unlinks the head each time, which is what ends this loop.
        DestroyVoice(voiceHead);
    }
}

// The handle carries either a voice or a request, and its kind tells the other overloads which. If
// neither could be made, the handle is freed at once. Test the answer against
// SND_C_INVALID_VOICE_HANDLE, as failure is not null.
SndVoiceHandle* RDSound3D::StartVoice(SndResource* resource, const SndPar& par, std::int32_t priority,
                                      std::int32_t dropWhenQuiet)
{
    SndVoiceHandle* handle;
    try
    {
        handle = static_cast<SndVoiceHandle*>(SND_fn_pvMallocSnd(sizeof(SndVoiceHandle)));
    }
    catch (const cvn::MemoryException&)
    {
        SND_fn_vDisplayError(10, "Out of Memory!");
        return SND_C_INVALID_VOICE_HANDLE;
    }
    *handle = SndVoiceHandle{SND_C_HANDLE_VOICE, nullptr, nullptr, resource};
    if (resource->sample.requests != nullptr)
    {
        handle->kind = SND_C_HANDLE_REQUEST;
        handle->request = resource->sample.requests->Add(resource, this, par, priority, dropWhenQuiet);
    }
    else
    {
        handle->voice = CreateVoice(resource, par, priority);
    }
    if (handle->voice == nullptr && handle->request == nullptr)
    {
        SND_fn_vFreeSnd(handle);
        return SND_C_INVALID_VOICE_HANDLE;
    }
    return handle;
}

std::int32_t RDSound3D::UpdateVoice(SndVoiceHandle* handle, const SndPar& par)
{
    const bool alive = handle->kind == SND_C_HANDLE_REQUEST
                           ? handle->resource->sample.requests->Update(handle->request, par)
                           : UpdateVoice(handle->voice, par) != 0;
    if (!alive)
    {
        SND_fn_vFreeSnd(handle);
    }
    return alive ? 1 : 0;
}

std::int32_t RDSound3D::IsVoicePlaying(SndVoiceHandle* handle)
{
    const bool alive = handle->kind == SND_C_HANDLE_REQUEST
                           ? handle->resource->sample.requests->IsPlaying(handle->request)
                           : IsVoicePlaying(handle->voice) != 0;
    if (!alive)
    {
        SND_fn_vFreeSnd(handle);
    }
    return alive ? 1 : 0;
}

void RDSound3D::StopVoice(SndVoiceHandle* handle)
{
    if (handle->kind == SND_C_HANDLE_REQUEST)
    {
        handle->resource->sample.requests->Stop(handle->request);
    }
    else
    {
        DestroyVoice(handle->voice);
    }
    SND_fn_vFreeSnd(handle);
}

SndReal RDSound3D::GetVoiceStatus(SndVoiceHandle* handle)
{
    return handle->kind == SND_C_HANDLE_REQUEST
               ? handle->resource->sample.requests->GetStatus(handle->request)
               : GetVoiceStatus(handle->voice);
}

void RDSound3D::PauseVoice(SndVoiceHandle* handle)
{
    if (handle->kind == SND_C_HANDLE_REQUEST)
    {
        handle->resource->sample.requests->Pause(handle->request);
    }
    else
    {
        PauseVoice(handle->voice);
    }
}

void RDSound3D::ResumeVoice(SndVoiceHandle* handle)
{
    if (handle->kind == SND_C_HANDLE_REQUEST)
    {
        handle->resource->sample.requests->Resume(handle->request);
    }
    else
    {
        ResumeVoice(handle->voice);
    }
}
