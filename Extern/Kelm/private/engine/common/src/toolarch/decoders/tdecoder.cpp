/*
 * Holds what the decoders share: one encoded input, 16-bit output, the conversion of frame counts
 * to time, and the factory that builds a decoder for a given type. The factory attaches the
 * resource and sets the output format before handing the node out; an input is linked separately
 * through AddInput or ReplaceInput.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tdecoder.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tadpcm.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/timaadpcm.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/toggvorbis.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tpcmdecoder.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/sbytesource.h"

int TDecoder::AddInput(SSource* in)
{
    return SND_AddSingleInput(this, input, in);
}

// The old input has to go first because a decoder takes a single one, so it is kept aside and
// linked again if the new one is refused.
bool TDecoder::ReplaceInput(SSource* in, int id)
{
    SSource* old = input;
    RemoveInput(id);
    if (AddInput(in) == 0)
    {
        return true;
    }
    if (old)
    {
        AddInput(old);
    }
    return false;
}

bool TDecoder::RemoveInput(int id)
{
    return SND_RemoveSingleInput(this, input, id);
}

bool TDecoder::IsFormatCompatible(const SndFormat& candidate)
{
    return candidate.tag == SND_kFormatEncoded;
}

bool TDecoder::SetFormat(const SndFormat& candidate)
{
    return candidate.bits == 16 && SSource::SetFormat(candidate);
}

// The result is in seconds as 16.16 fixed point: 66150 frames at 44100 Hz give 98304, which is
// 1.5. The frame count is 64 bits wide so that the shift has room.
SndReal TDecoder::PositionOf(std::uint64_t frames) const
{
    if (state == SND_kNodeEnded)
    {
        return SND_kPositionEnded;
    }
    if (format.rate == 0)
    {
        return SND_kPositionUnknown;
    }
    return static_cast<SndReal>((frames << 16) / format.rate);
}

SndReal SND_StreamBufferDuration()
{
    RDSound3D* renderer = SND_GetRenderer();
    return renderer ? renderer->GetStreamBufferDuration() : SND_C_ONE * 2 / 5;
}

int Create_TDecoder(SSource** out, const SndFormat& outputFormat, int type, SndResource* resource)
{
    *out = nullptr;
    TDecoder* decoder = nullptr;
    switch (type)
    {
    case SND_kDecoderPcm:
        decoder = new TPcmDecoder;
        break;
    case SND_kDecoderAdpcm:
        decoder = new TAdpcm;
        break;
    case SND_kDecoderImaAdpcm:
        decoder = new TImaAdpcm;
        break;
    case SND_kDecoderOggVorbis:
        decoder = new TOggVorbis;
        break;
    default:
        SND_fn_vDisplayError(24, "Create_TDecoder : Invalid decoder type");
        return -1;
    }
    decoder->resource = resource;
    SSource* made = decoder;
    // A refused format destroys the new decoder here, and the caller's pointer stays null as set
    // at the top.
    if (!decoder->SetFormat(outputFormat))
    {
        SND_DestroyNode(&made);
        return -1;
    }
    *out = made;
    return 0;
}
