// The chain of one playing part: decoder, pitch node (to the output rate), pan node (to the output
// channels, with left and right gains) and fade node. Its output is the fade node.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"

struct PrivSndPar;
struct SndFadeState;
struct SndResource;
class TFade;
class TGainPan;
class TPitch;

struct SndNodeChain
{
    SndFormat inputFormat;
    SndFormat outputFormat;
    int decoderType;
    SSource* decoder;
    TPitch* pitch;
    TGainPan* pan;
    TFade* fade;
    int fadeInputId;
    int pitchInputId;
    int panInputId;
    std::int32_t surroundAngle;
    SndReal latency;
};

// 0 and the chain in *out, or -1 with nothing left made.
int SND_CreateNodeChain(SndNodeChain** out, const SndFormat& input, const SndFormat& output, int decoderType,
                        SndResource* resource);
// For the next part: keeps the nodes that still fit; false leaves the chain unusable (release it).
bool SND_RetargetNodeChain(SndNodeChain* chain, const SndFormat& input, const SndFormat& output,
                           int decoderType, SndResource* resource);
void SND_ReleaseNodeChain(SndNodeChain** chain);
SSource* SND_NodeChainOutput(const SndNodeChain* chain);
// The byte source becomes the decoder's input; the id, -1 when refused.
int SND_ConnectNodeChain(SndNodeChain* chain, SSource* byteSource);
void SND_ApplyNodeChainParams(SndNodeChain* chain, const PrivSndPar& params);
// Decoder position less the chain's latency, not below 0; -1.0 and -2.0 unchanged.
SndReal SND_NodeChainPosition(const SndNodeChain* chain);
void SND_PauseNodeChain(SndNodeChain* chain);
void SND_ResumeNodeChain(SndNodeChain* chain);
// Both gains of the pan node as left and right gains for a volume and a pan, or the amplitude for mono.
void SND_ComputeChainGains(const PrivSndPar& params, std::uint32_t outputChannels, std::int32_t& surroundAngle,
                           SndReal& left, SndReal& right);
// A pitch above 1.0 cannot be streamed: reported (code 29, level 3) with the text, which names the
// resource's id, and answered as 1.0.
SndReal SND_ClampStreamedPitch(SndReal pitch, const char* text, std::uint32_t resourceId);
// An existing node takes the format; else `create` makes one in *made. False when either fails.
bool SND_MakeOrSetNode(SSource* existing, SSource** made, const SndFormat& format,
                       int (*create)(SSource**, const SndFormat&));
// Whether a format is one a chain can carry: tag 1, 16 bits, 1 or 2 channels.
bool SND_IsChainFormat(const SndFormat& format);
