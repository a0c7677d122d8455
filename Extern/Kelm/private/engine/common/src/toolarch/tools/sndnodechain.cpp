/*
 * Builds and runs the node chain of one playing part, in which the fade node takes its input from
 * the pan node, that from the pitch node and that from the decoder. Creation and retargeting share
 * one build step, which gives existing nodes a new format and makes the absent ones. To retarget,
 * the links must be removed first, since the build accepts only first inputs. Gains and pitch are
 * set on the finished chain, and the surround angle is kept in it from one parameter change to the
 * next.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndnodechain.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndlevels.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"
#include "Extern/Kelm/private/engine/common/src/runtime/snd3d.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tdecoder.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tfade.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tgainpan.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tpitchlinear.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"

#include <cstdio>

namespace
{
SSource** AsNode(TPitch** node)
{
    return reinterpret_cast<SSource**>(node);
}

void DestroyNodes(SndNodeChain* chain)
{
    SND_DestroyNode(&chain->decoder);
    // These fields have derived types, so they are destroyed through copies of the base type and
    // have to be cleared by hand below.
    SSource* nodes[] = {chain->pitch, chain->pan, chain->fade};
    for (SSource*& node : nodes)
    {
        SND_DestroyNode(&node);
    }
    chain->pitch = nullptr;
    chain->pan = nullptr;
    chain->fade = nullptr;
}

// Serves new and retargeted chains alike. On false the nodes made so far stay in the chain, and
// the caller has to release it.
bool Build(SndNodeChain* chain, SndResource* resource)
{
    if (chain->decoder)
    {
        if (!chain->decoder->SetFormat(chain->inputFormat))
        {
            return false;
        }
    }
    else if (Create_TDecoder(&chain->decoder, chain->inputFormat, chain->decoderType, resource) != 0)
    {
        return false;
    }
    // The pitch node changes the rate but keeps the input's channel count; the pan node changes
    // the channels. A mono 22050 Hz part for a stereo 48000 Hz output is 48000 Hz mono between the
    // two.
    SndFormat pitchFormat = chain->outputFormat;
    pitchFormat.channels = chain->inputFormat.channels;
    SSource* node = nullptr;
    if (!SND_MakeOrSetNode(chain->pitch, &node, pitchFormat, SND_CreatePitchNode))
    {
        return false;
    }
    chain->pitch = static_cast<TPitch*>(node);
    if (!SND_MakeOrSetNode(chain->pan, &node, chain->outputFormat, SND_CreateGainPan))
    {
        return false;
    }
    chain->pan = static_cast<TGainPan*>(node);
    if (!SND_MakeOrSetNode(chain->fade, &node, chain->outputFormat, SND_CreateFade))
    {
        return false;
    }
    chain->fade = static_cast<TFade*>(node);
    chain->fadeInputId = chain->fade->AddInput(chain->pan);
    chain->panInputId = chain->pan->AddInput(chain->pitch);
    chain->pitchInputId = chain->pitch->AddInput(chain->decoder);
    // A link counts only if its id is 0, so a node that is reused must arrive here with its former
    // input removed.
    return chain->fadeInputId == 0 && chain->panInputId == 0 && chain->pitchInputId == 0;
}
} // namespace

// For an existing node, *made is set even when it refuses the format; the result alone tells
// success.
bool SND_MakeOrSetNode(SSource* existing, SSource** made, const SndFormat& format,
                       int (*create)(SSource**, const SndFormat&))
{
    if (existing)
    {
        *made = existing;
        return existing->SetFormat(format);
    }
    return create(made, format) == 0;
}

SndReal SND_ClampStreamedPitch(SndReal pitch, const char* text, std::uint32_t resourceId)
{
    if (pitch <= SND_C_ONE)
    {
        return pitch;
    }
    char message[192];
    // The text is a printf format and must have exactly one conversion, for an unsigned int.
    // Longer messages are cut to 191 characters and the terminator.
    std::snprintf(message, sizeof message, text, resourceId);
    SND_fn_vDisplayErrorEx(29, message, 3);
    return SND_C_ONE;
}

bool SND_IsChainFormat(const SndFormat& format)
{
    // A rate of zero is refused as well.
    return format.tag == 1 && format.bits == 16 && (format.channels == 1 || format.channels == 2) &&
           format.rate != 0;
}

int SND_CreateNodeChain(SndNodeChain** out, const SndFormat& input, const SndFormat& output, int decoderType,
                        SndResource* resource)
{
    *out = nullptr;
    if (!SND_IsChainFormat(input) || !SND_IsChainFormat(output))
    {
        return -1;
    }
    // The memory comes without a constructor call, so each field gets its value here: null nodes
    // make Build create them, and ids of -1 mark links not yet made. The latency is read once and
    // kept through retargeting.
    auto* chain = static_cast<SndNodeChain*>(SND_fn_pvMallocSnd(sizeof(SndNodeChain)));
    *chain = SndNodeChain{input, output, decoderType, nullptr, nullptr, nullptr, nullptr, -1, -1, -1, 0,
                          SND_GetRendererLatency()};
    if (!Build(chain, resource))
    {
        SND_ReleaseNodeChain(&chain);
        return -1;
    }
    *out = chain;
    return 0;
}

// The order matters: unlink, reset, drop the nodes that do not fit, then store the new formats and
// build. A refusal can come after nodes have been unlinked or destroyed, so the chain cannot go
// back to its former part.
bool SND_RetargetNodeChain(SndNodeChain* chain, const SndFormat& input, const SndFormat& output,
                           int decoderType, SndResource* resource)
{
    // A negative id means the link was not made, so there is nothing to remove.
    if ((chain->fadeInputId >= 0 && !chain->fade->RemoveInput(chain->fadeInputId)) ||
        (chain->panInputId >= 0 && !chain->pan->RemoveInput(chain->panInputId)) ||
        (chain->pitchInputId >= 0 && !chain->pitch->RemoveInput(chain->pitchInputId)))
    {
        return false;
    }
    chain->fadeInputId = chain->panInputId = chain->pitchInputId = -1;
    // On a 64-bit platform this keeps the low 32 bits of the address: a tag to compare, not a
    // pointer to follow.
    const auto owner = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(resource));
    SSource* nodes[] = {chain->decoder, chain->pitch, chain->pan, chain->fade};
    for (SSource* node : nodes)
    {
        if (node)
        {
            node->Reset();
            node->owner = owner;
        }
    }
    // A decoder serves one decoder type; Build makes another when the field is null.
    if (chain->decoderType != decoderType)
    {
        SND_DestroyNode(&chain->decoder);
    }
    // The pitch node is replaced when the channel count changes, for instance from mono to stereo.
    // The pan and fade nodes stay and take the new format in Build.
    if (chain->inputFormat.channels != input.channels)
    {
        SND_DestroyNode(AsNode(&chain->pitch));
    }
    if (!SND_IsChainFormat(input) || !SND_IsChainFormat(output))
    {
        return false;
    }
    chain->inputFormat = input;
    chain->outputFormat = output;
    chain->decoderType = decoderType;
    // A decoder kept from the last part still refers to that part's resource; a new one gets its
    // resource when it is made.
    if (auto* decoder = static_cast<TDecoder*>(chain->decoder))
    {
        decoder->resource = resource;
    }
    return Build(chain, resource);
}

// Clears the caller's pointer, so releasing the same variable again does nothing.
void SND_ReleaseNodeChain(SndNodeChain** chain)
{
    if (*chain)
    {
        DestroyNodes(*chain);
        SND_fn_vFreeSnd(*chain);
        *chain = nullptr;
    }
}

SSource* SND_NodeChainOutput(const SndNodeChain* chain)
{
    if (chain->fade)
    {
        return chain->fade;
    }
    if (chain->pan)
    {
        return chain->pan;
    }
    return chain->decoder;
}

int SND_ConnectNodeChain(SndNodeChain* chain, SSource* byteSource)
{
    return chain->decoder ? chain->decoder->AddInput(byteSource) : -1;
}

void SND_ComputeChainGains(const PrivSndPar& params, std::uint32_t outputChannels, std::int32_t& surroundAngle,
                           SndReal& left, SndReal& right)
{
    const SndReal amplitude = SND_fn_rDbToAmplitudeSnd(params.volume);
    // Pan and angle have no effect on a mono output.
    if (outputChannels == 1)
    {
        left = right = amplitude;
    }
    else if (params.mode == SND_C_MODE_ANGLE)
    {
        // The new angle is worked out from the previous one, so the caller must keep surroundAngle
        // between calls; a chain holds it in its own field.
        surroundAngle = SND_fn_lSoundAngleToDolbyAngle(surroundAngle, params.angle);
        // The coefficient is brought to 16.16 before the fixed-point product: 0.5 becomes 32768.
        left = SND_fn_rMulRealRealSnd(static_cast<SndReal>(SND_fn_fGetDolbyLtCoef(surroundAngle) * 65536.0f),
                                      amplitude);
        right = SND_fn_rMulRealRealSnd(static_cast<SndReal>(SND_fn_fGetDolbyRtCoef(surroundAngle) * 65536.0f),
                                       amplitude);
    }
    else
    {
        SndReal leftLevel = 0;
        SndReal rightLevel = 0;
        // Volume and pan are first combined into one level per side in decibels, and each is then
        // converted to an amplitude.
        SND_fn_vVolPanToVolLR(params.volume, params.pan, &leftLevel, &rightLevel);
        left = SND_fn_rDbToAmplitudeSnd(leftLevel);
        right = SND_fn_rDbToAmplitudeSnd(rightLevel);
    }
}

void SND_ApplyNodeChainParams(SndNodeChain* chain, const PrivSndPar& params)
{
    if (chain->pan)
    {
        SndReal left = 0;
        SndReal right = 0;
        SND_ComputeChainGains(params, chain->outputFormat.channels, chain->surroundAngle, left, right);
        chain->pan->SetGains(left, right);
    }
    if (chain->pitch)
    {
        chain->pitch->SetDynamicPitch(params.pitch);
    }
}

SndReal SND_NodeChainPosition(const SndNodeChain* chain)
{
    if (!chain || !chain->decoder)
    {
        return SND_kPositionUnknown;
    }
    const SndReal position = chain->decoder->GetPosition();
    // Tested before the latency is taken off, because the clamp below would turn these negative
    // values into position 0.
    if (position == SND_kPositionUnknown || position == SND_kPositionEnded)
    {
        return position;
    }
    // With a latency of 0.1 s, a decoder at 0.25 s answers 0.15 s and one at 0.05 s answers 0.
    return position > chain->latency ? position - chain->latency : 0;
}

void SND_PauseNodeChain(SndNodeChain* chain)
{
    SSource* nodes[] = {chain->decoder, chain->pitch, chain->pan, chain->fade};
    for (SSource* node : nodes)
    {
        if (node)
        {
            node->Pause();
        }
    }
}

void SND_ResumeNodeChain(SndNodeChain* chain)
{
    SSource* nodes[] = {chain->decoder, chain->pitch, chain->pan, chain->fade};
    for (SSource* node : nodes)
    {
        if (node)
        {
            node->Resume();
        }
    }
}
