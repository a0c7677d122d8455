/*
 * Plays a resource of several interleaved tracks through one node graph. A byte source feeds a
 * shared reader, each track's decoder chain pulls its own data from that reader, and each chain
 * runs through a track fade into a mixer, followed by pitch, pan and an overall fade that is the
 * output. SetUp both builds the graph and refits an existing one, reusing the nodes it finds.
 * StartNextPart therefore disconnects and resets the nodes, attaches the new data and calls SetUp
 * again. A failure in either releases the whole graph and leaves a track count of 0, which the
 * other methods treat as nothing to play.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/ctoolmultitrack.h"

#include "Extern/Kelm/private/engine/common/src/playback/sndconvert.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndlevels.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tdecoder.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanager.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tfade.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tgainpan.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmixer.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tpitchlinear.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/sbytesource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/tmultitrack.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndnodechain.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndtoolfactory.h"

#include <algorithm>
#include <new>

namespace
{
constexpr std::uint32_t kLowestFrequency = 100;
constexpr std::uint32_t kHighestFrequency = 200000;

// Views a typed node pointer as the base pointer that SND_DestroyNode takes. The stored address is
// used unchanged, so the SSource base has to lie at the start of the node class.
SSource** AsNode(auto** node)
{
    return reinterpret_cast<SSource**>(node);
}

// Makes or re-formats a node of the type the factory makes, and connects its one input; false on failure.
template <class Node>
bool MakeAndConnect(Node*& node, const SndFormat& format, int (*create)(SSource**, const SndFormat&), SSource* in,
                    int& inputId)
{
    SSource* made = nullptr;
    if (!SND_MakeOrSetNode(node, &made, format, create))
    {
        return false;
    }
    node = static_cast<Node*>(made);
    inputId = node->AddInput(in);
    // These nodes have a single input, so any id but 0 counts as failure. An earlier input must be
    // disconnected first, which RemoveInputs does before a rebuild.
    return inputId == 0;
}

void PauseOrResume(SSource* node, bool pause)
{
    if (!node)
    {
        return;
    }
    if (pause)
    {
        node->Pause();
    }
    else
    {
        node->Resume();
    }
}
} // namespace

// Checks what SetUp later relies on without checking again: the track count fits the fixed track
// array, an entry exists for each track, and each entry's format and decoder type can be used as
// they are.
bool SND_IsPlayableMultiTrack(const SndResource& resource)
{
    const SndMultiTrack& mt = resource.multiTrack;
    // The count is signed in the resource, so the lower bound also rejects negative values before
    // SetUp casts it to unsigned.
    if (mt.trackCount < 2 || mt.trackCount > static_cast<std::int32_t>(SND_C_MAX_TRACKS) || !mt.tracks ||
        mt.trackEntryCount < mt.trackCount)
    {
        return false;
    }
    for (std::int32_t t = 0; t < mt.trackCount; ++t)
    {
        const SndTrack& track = mt.tracks[t];
        // A rate of 0 would divide the pitch ratio by zero.
        if (track.frequency < kLowestFrequency || track.frequency > kHighestFrequency || track.word1 != 16 ||
            (track.channels != 1 && track.channels != 2) || track.word3 < SND_kDecoderPcm ||
            track.word3 > SND_kDecoderOggVorbis)
        {
            return false;
        }
    }
    return true;
}

CToolMultiTrack::CToolMultiTrack()
{
    destroy = SND_DestroyToolOf<CToolMultiTrack>;
    // An id of -1 means not connected, and the final true marks a track whose start level has yet
    // to be set.
    std::fill(std::begin(tracks), std::end(tracks), Track{nullptr, nullptr, -1, -1, -1, true});
}

CToolMultiTrack::~CToolMultiTrack()
{
    ReleaseAll();
}

void CToolMultiTrack::ReleaseTrack(Track& track)
{
    SND_ReleaseNodeChain(&track.chain);
    SND_DestroyNode(AsNode(&track.fade));
    // Going back to the initial state makes the start level pending again, so a track built here
    // later gets its channel's level afresh.
    track = Track{nullptr, nullptr, -1, -1, -1, true};
}

// Works on a graph built only in part, since SetUp calls it after a failure at any step; members
// may still be null. The reader and sources go after the track chains, whose decoders read through
// them.
void CToolMultiTrack::ReleaseAll()
{
    for (Track& track : tracks)
    {
        ReleaseTrack(track);
    }
    SND_DestroyNode(AsNode(&fade));
    SND_DestroyNode(AsNode(&pan));
    SND_DestroyNode(AsNode(&pitch));
    SND_DestroyNode(&mixer);
    SND_DestroyNode(AsNode(&reader));
    SND_DestroyNode(&source);
    SND_DestroyNode(&nextSource);
    readerInputId = pitchInputId = panInputId = fadeInputId = -1;
    // With a count of 0, GetPosition, GetGains and TrackFade answer without touching the chains
    // just destroyed.
    trackCount = 0;
}

bool CToolMultiTrack::SetUp()
{
    if (!resource || !SND_IsPlayableMultiTrack(*resource))
    {
        ReleaseAll();
        return false;
    }
    const SndMultiTrack& mt = resource->multiTrack;
    const auto n = static_cast<std::uint32_t>(mt.trackCount);
    // A new part may have fewer tracks than the last: going from 4 to 2 releases tracks 2 and 3,
    // while 0 and 1 keep their nodes and are refitted below.
    for (std::uint32_t t = n; t < SND_C_MAX_TRACKS; ++t)
    {
        ReleaseTrack(tracks[t]);
    }
    trackCount = n;
    channelId = mt.channelId;
    largestFrequency = 0;
    for (std::uint32_t t = 0; t < n; ++t)
    {
        largestFrequency = std::max(largestFrequency, mt.tracks[t].frequency);
    }
    // Tracks are mixed at the highest rate among them, so tracks of 22050 and 44100 Hz both leave
    // their chains at 44100. The pitch node after the mixer then delivers the output format.
    const SndFormat mixFormat{format.tag, format.bits, format.channels, largestFrequency};
    // From here `built` carries the first failure forward: each later step is skipped once it is
    // false, and the release happens in one place below.
    bool built = (source || SND_CreateByteSource(&source, part, resource) == 0) &&
                 (reader || SND_CreateMultiTrack(&reader, n) == 0);
    if (built && readerInputId < 0)
    {
        readerInputId = reader->AddInput(source);
        built = readerInputId == 0;
    }
    std::uint32_t largestRequest = 0;
    for (std::uint32_t t = 0; built && t < n; ++t)
    {
        Track& track = tracks[t];
        const SndTrack& entry = mt.tracks[t];
        const SndFormat input{1, entry.word1, entry.channels, entry.frequency};
        const auto decoderType = static_cast<int>(entry.word3);
        // A chain kept from the previous part is changed to the new formats; retargeting reports
        // success as true, creation as 0.
        built = track.chain ? SND_RetargetNodeChain(track.chain, input, mixFormat, decoderType, resource)
                            : SND_CreateNodeChain(&track.chain, input, mixFormat, decoderType, resource) == 0;
        if (built)
        {
            track.chainInputId = SND_ConnectNodeChain(track.chain, reader);
            built = track.chainInputId == 0 &&
                    MakeAndConnect(track.fade, mixFormat, SND_CreateFade, SND_NodeChainOutput(track.chain),
                                   track.fadeInputId);
        }
        if (built)
        {
            // The reader serves all the decoders, so it is told the largest input block that any
            // of them asks for, plus 8 bytes.
            largestRequest =
                std::max(largestRequest, static_cast<TDecoder*>(track.chain->decoder)->GetInputBlockSize() + 8);
        }
    }
    if (built)
    {
        reader->largestTrackRequest = largestRequest;
        SSource* made = nullptr;
        built = SND_MakeOrSetNode(mixer, &made, mixFormat, SND_CreateMixer);
        mixer = made;
    }
    for (std::uint32_t t = 0; built && t < n; ++t)
    {
        tracks[t].mixerInputId = mixer->AddInput(tracks[t].fade);
        // The mixer takes one input per track, so any id except -1 is good here, unlike the
        // single-input nodes that must give 0.
        built = tracks[t].mixerInputId != -1;
    }
    built = built && MakeAndConnect(pitch, format, SND_CreatePitchNode, mixer, pitchInputId) &&
            MakeAndConnect(pan, format, SND_CreateGainPan, pitch, panInputId) &&
            MakeAndConnect(fade, format, SND_CreateFade, pan, fadeInputId);
    for (std::uint32_t t = 0; built && t < n; ++t)
    {
        // The reader tells tracks apart by the calling decoder, so each decoder is registered
        // under its track index, which is possible only once all chains exist.
        built = reader->SetTrackKey(tracks[t].chain->decoder, t);
    }
    if (!built)
    {
        ReleaseAll();
        return false;
    }
    // Needed on each run, because the pan node may be new and the resource's own volume may differ
    // from the previous part's.
    ApplyOutputLevels();
    const SndMttChannelState* levels = SND_fn_pstGetMttChannelState(channelId);
    for (std::uint32_t t = 0; t < n; ++t)
    {
        Track& track = tracks[t];
        // Only a track that is new since the last release gets the channel's level. One that
        // continues from the previous part keeps its current level, so a volume set during play
        // survives the change of part.
        if (track.startLevelPending)
        {
            // The channel state may be missing or list fewer tracks than the resource has; those
            // tracks start at 0.
            const SndReal level = levels && t < levels->count ? levels->targets[t] : 0;
            track.chain->fade->SetLevel(level);
            track.fade->SetLevel(0);
        }
        // Unlike the start level, these come from the track's entry in the resource and are
        // applied for each part, as word4 can change with it.
        const PrivSndPar own{SND_C_ONE, static_cast<SndReal>(mt.tracks[t].word4), SND_C_MODE_PAN, 64, 0, 0};
        SND_ApplyNodeChainParams(track.chain, own);
        track.startLevelPending = false;
    }
    return true;
}

void CToolMultiTrack::ApplyOutputLevels()
{
    // A pan node exists only after SetUp has accepted a resource, so this test also covers the
    // uses of `resource` below.
    if (!pan)
    {
        return;
    }
    PrivSndPar q = params;
    // The sum of the caller's and the resource's volume is kept from falling below the silence
    // level.
    q.volume = std::max(params.volume + resource->volume, SND_C_SILENCE_DB);
    std::uint32_t channels = 0;
    for (std::uint32_t t = 0; t < trackCount; ++t)
    {
        channels = std::max(channels, resource->multiTrack.tracks[t].channels);
    }
    // A single stereo track is enough to override the caller's pan with the fixed 64; the pan
    // asked for counts only when all tracks are mono.
    if (channels >= 2)
    {
        q.pan = 64;
    }
    SndReal left = 0;
    SndReal right = 0;
    SND_ComputeChainGains(q, format.channels, surroundAngle, left, right);
    pan->SetGains(left, right);
}

void CToolMultiTrack::SetParams(const SndPar& given)
{
    PrivSndPar q{};
    SND_fn_vBestConvertionForSndParToPrivSndPar(&given, &q, SND_GetManager().GetConversionMode(), resource);
    // Needs a resource to be set, as its id is passed along with the message.
    q.pitch = SND_ClampStreamedPitch(
        q.pitch, "Pitch factor cannot be greater than 1.0 for MultiTrack resources.\nPitch ratio will be clamp to 1.0)",
        resource->id);
    // Kept even when no nodes exist yet, since SetUp takes volume and pan from here through
    // ApplyOutputLevels.
    params = q;
    if (pitch)
    {
        pitch->SetDynamicPitch(q.pitch);
    }
    ApplyOutputLevels();
    // Only the first call sets the overall fade's level; later parameter changes leave it alone
    // and so do not cut off a fade in progress.
    if (!paramsSet && fade)
    {
        fade->SetLevel(0);
    }
    paramsSet = true;
}

// Goes from the output end back to the data, with reader and source last, so the nodes that pull
// data stop before those that supply it. Resume follows exactly the reverse order.
void CToolMultiTrack::Pause()
{
    for (SSource* node : {static_cast<SSource*>(pan), static_cast<SSource*>(fade), static_cast<SSource*>(pitch), mixer})
    {
        PauseOrResume(node, true);
    }
    for (std::uint32_t t = 0; t < trackCount; ++t)
    {
        if (tracks[t].chain)
        {
            SND_PauseNodeChain(tracks[t].chain);
        }
    }
    for (std::uint32_t t = 0; t < trackCount; ++t)
    {
        PauseOrResume(tracks[t].fade, true);
    }
    PauseOrResume(reader, true);
    PauseOrResume(source, true);
}

void CToolMultiTrack::Resume()
{
    PauseOrResume(source, false);
    PauseOrResume(reader, false);
    // Counts down without letting the unsigned index wrap into the body: 3 tracks give 2, 1, 0,
    // and a count of 0 gives no pass.
    for (std::uint32_t t = trackCount; t-- > 0;)
    {
        PauseOrResume(tracks[t].fade, false);
    }
    for (std::uint32_t t = trackCount; t-- > 0;)
    {
        if (tracks[t].chain)
        {
            SND_ResumeNodeChain(tracks[t].chain);
        }
    }
    for (SSource* node : {mixer, static_cast<SSource*>(pitch), static_cast<SSource*>(fade), static_cast<SSource*>(pan)})
    {
        PauseOrResume(node, false);
    }
}

void CToolMultiTrack::SetPosition(SndReal)
{
}

// The callback and its argument are ignored, so the end of the fade is not reported through them.
void CToolMultiTrack::FadeVolume(SndReal duration, int curve, SndReal target, void (*)(void*), void*)
{
    if (fade)
    {
        fade->StartFade(duration, curve, target);
    }
}

void CToolMultiTrack::SetVolume(SndReal level)
{
    if (fade)
    {
        fade->SetLevel(level);
    }
}

SndReal CToolMultiTrack::GetPosition()
{
    // Track 0 speaks for all, since the tracks are played together from the same interleaved data.
    return trackCount > 0 ? SND_NodeChainPosition(tracks[0].chain) : SND_kPositionUnknown;
}

void CToolMultiTrack::GetGains(SndReal& left, SndReal& right)
{
    left = right = SND_C_ONE;
    if (trackCount == 0)
    {
        return;
    }
    // Summed in 64 bits so that adding up several tracks cannot overflow SndReal before the
    // division.
    std::int64_t sumLeft = 0;
    std::int64_t sumRight = 0;
    for (std::uint32_t t = 0; t < trackCount; ++t)
    {
        SndReal l = SND_C_ONE;
        SndReal r = SND_C_ONE;
        if (tracks[t].chain && tracks[t].chain->pan)
        {
            tracks[t].chain->pan->GetGains(l, r);
        }
        sumLeft += l;
        sumRight += r;
    }
    SndReal outLeft = SND_C_ONE;
    SndReal outRight = SND_C_ONE;
    if (pan)
    {
        pan->GetGains(outLeft, outRight);
    }
    left = SND_fn_rMulRealRealSnd(static_cast<SndReal>(sumLeft / trackCount), outLeft);
    right = SND_fn_rMulRealRealSnd(static_cast<SndReal>(sumRight / trackCount), outRight);
}

SSource* CToolMultiTrack::GetOutput()
{
    return fade;
}

// Finds one of a track's two fades, or null when the command does not apply. The owner pointer is
// not followed: its low 32 bits are compared with the channel id, so a command meant for another
// channel is dropped.
TFade* CToolMultiTrack::TrackFade(int track, void* owner, bool ofChain) const
{
    if (track < 0 || static_cast<std::uint32_t>(track) >= trackCount || !tracks[track].chain ||
        static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(owner)) != channelId)
    {
        return nullptr;
    }
    // The two fades lie one behind the other, so FadeTrackVolume and FadeTrackOther can each run a
    // fade on the same track without replacing the other's.
    return ofChain ? tracks[track].chain->fade : tracks[track].fade;
}

void CToolMultiTrack::FadeTrackVolume(SndReal target, SndReal duration, int curve, int track, void* owner)
{
    if (TFade* node = TrackFade(track, owner, true))
    {
        node->StartFade(duration, curve, target);
    }
}

void CToolMultiTrack::FadeTrackOther(SndReal target, SndReal duration, SndReal curve, int track, void* owner)
{
    if (TFade* node = TrackFade(track, owner, false))
    {
        node->StartFade(duration, static_cast<int>(curve), target);
    }
}

void CToolMultiTrack::GetFadeState(SndFadeState& out)
{
    out = SndFadeState{};
    if (fade)
    {
        fade->GetFadeState(out);
    }
}

void CToolMultiTrack::SetFadeState(const SndFadeState& in)
{
    if (fade)
    {
        fade->SetFadeState(in);
    }
}

std::int32_t CToolMultiTrack::PrepareNextPart(const void* descriptor, SndResource* next)
{
    // Works on a separate source, so the current one can go on feeding the reader until
    // StartNextPart swaps them. A null `next` means the part belongs to the current resource.
    return SND_PrepareNextByteSource(source, nextSource, part, descriptor, next ? next : resource);
}

bool CToolMultiTrack::RemoveInputs()
{
    // A negative id means never connected and counts as removed. After the first failure the
    // remaining inputs are not disconnected although their ids are cleared, so on false the caller
    // has to release the graph, as StartNextPart does.
    bool removed = readerInputId < 0 || reader->RemoveInput(readerInputId);
    for (std::uint32_t t = 0; t < trackCount; ++t)
    {
        Track& track = tracks[t];
        removed = removed && (track.chainInputId < 0 || track.chain->decoder->RemoveInput(track.chainInputId)) &&
                  (track.mixerInputId < 0 || mixer->RemoveInput(track.mixerInputId)) &&
                  (track.fadeInputId < 0 || track.fade->RemoveInput(track.fadeInputId));
        track.chainInputId = track.mixerInputId = track.fadeInputId = -1;
    }
    removed = removed && (pitchInputId < 0 || pitch->RemoveInput(pitchInputId)) &&
              (panInputId < 0 || pan->RemoveInput(panInputId)) && (fadeInputId < 0 || fade->RemoveInput(fadeInputId));
    // Clearing the reader's id matters most: SetUp connects the source to the reader only while
    // that id is negative.
    readerInputId = pitchInputId = panInputId = fadeInputId = -1;
    return removed;
}

void CToolMultiTrack::StartNextPart(const void* descriptor, SndResource* next)
{
    const auto& block = *static_cast<const SndDataBlock*>(descriptor);
    SndResource* owner = next ? next : resource;
    // The old inputs come off before anything is reset or replaced. `descriptor` must not be null,
    // while a null `next` continues with the current resource.
    if (!RemoveInputs() || !owner || !SND_IsPlayableMultiTrack(*owner))
    {
        ReleaseAll();
        return;
    }
    const auto ownerWord = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(owner));
    for (SSource* node : {mixer, static_cast<SSource*>(pitch), static_cast<SSource*>(pan), static_cast<SSource*>(fade),
                          static_cast<SSource*>(reader)})
    {
        if (node)
        {
            node->Reset();
            node->owner = ownerWord;
        }
    }
    for (std::uint32_t t = 0; t < trackCount; ++t)
    {
        // The reader refuses a key for a track that already has one, so the old decoders are taken
        // out before SetUp registers the decoders again. It also keeps no pointer to the decoder
        // of a track that SetUp then drops.
        reader->RemoveTrackKey(tracks[t].chain->decoder);
        tracks[t].fade->Reset();
        tracks[t].fade->owner = ownerWord;
    }
    // A source made ready by PrepareNextPart takes over here; without one, the current source is
    // attached to the new block instead.
    if (nextSource)
    {
        SND_DestroyNode(&source);
        source = nextSource;
        nextSource = nullptr;
    }
    // Setting the count also clears the reader's keys and makes it read from the start of the
    // data, so it follows the attach.
    if (!source || !static_cast<SByteSource*>(source)->Attach(block, owner) ||
        !reader->SetTrackCount(static_cast<std::uint32_t>(owner->multiTrack.trackCount)))
    {
        ReleaseAll();
        return;
    }
    // Both must be set before SetUp, which reads the track table from `resource`.
    resource = owner;
    part = block;
    // The result needs no check, as SetUp has already released everything when it fails.
    SetUp();
}

int SND_CreateMultiTrackTool(CTool** out, const SndDataBlock& part, const SndFormat& format, SndResource* resource,
                             const SndPar& params)
{
    return SND_CreatePartTool<CToolMultiTrack>(out, part, format, resource, params);
}
