/*
 * Decodes an Ogg Vorbis byte stream into interleaved 16-bit frames. ReadFrames first gets the
 * three headers through ReadHeaders, then loops: it hands out finished samples, decodes the next
 * packet, takes the next page, and reads more bytes through Feed when nothing is left to decode.
 * Each stage keeps its progress in members, so a source that isn't ready can interrupt the work
 * and a later call resumes it. The stream's state is separate from the decoding set-up, which is
 * kept by Reset and released by the destructor or when different headers arrive. nearEnd and
 * inputState carry the source's end from Feed to ReadFrames.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/toggvorbis.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/options/sndsystem.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <emmintrin.h>

namespace
{
constexpr std::uint32_t kFeedBytes = 512;
constexpr int kCode = 13;

inline std::int16_t Saturated(float scaled)
{
    // A value outside the 16-bit range (or not a number) must not reach the conversion.
    if (!(scaled > -32768.0f))
    {
        // The negated compare above is also true for not a number, which becomes silence here
        // instead of the lowest value.
        return std::isnan(scaled) ? 0 : -32768;
    }
    return scaled >= 32767.0f ? 32767 : static_cast<std::int16_t>(scaled);
}

// Four frames of one channel for the packed path: clamped to [-1, 1] (not a number gives 0), scaled and
// truncated to 32 bits.
inline __m128i Grouped(const float* x)
{
    const __m128 read = _mm_loadu_ps(x);
    // The mask zeroes lanes that are not a number. Without it the maximum below would return its
    // second operand, -1.0, and such a sample would come out as -32767.
    const __m128 known = _mm_and_ps(read, _mm_cmpord_ps(read, read));
    const __m128 clamped = _mm_min_ps(_mm_max_ps(known, _mm_set1_ps(-1.0f)), _mm_set1_ps(1.0f));
    // The clamp comes before the scaling, so the lowest result is -32767: an input of -1.5 gives
    // that here and -32768 in the one-by-one path.
    return _mm_cvttps_epi32(_mm_mul_ps(clamped, _mm_set1_ps(32767.0f)));
}
} // namespace

void SND_ConvertVorbisFrames(float** channels, int channelCount, std::uint32_t frames, std::int16_t* out,
                             bool packed)
{
    // The groups of four frames four at a time in vector registers (the values are within 16 bits, so the
    // saturating packs change nothing), the frames after them one by one.
    const std::size_t grouped = packed ? frames / 4 * 4 : 0;
    for (std::size_t f = 0; f < grouped; f += 4)
    {
        if (channelCount == 1)
        {
            const __m128i mono = Grouped(channels[0] + f);
            // Stores the low 8 bytes alone, which are the four samples; the upper half of the
            // packed register is a copy.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + f), _mm_packs_epi32(mono, mono));
        }
        else
        {
            const __m128i left = Grouped(channels[0] + f);
            const __m128i right = Grouped(channels[1] + f);
            // Interleaves the low halves into L0 R0 L1 R1 and so on, 16 bytes for four frames.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * f),
                             _mm_unpacklo_epi16(_mm_packs_epi32(left, left), _mm_packs_epi32(right, right)));
        }
    }
    // Of 10 frames, 8 go through the groups and 2 through here; without the packed flag all of
    // them do.
    for (std::size_t f = grouped; f < frames; ++f)
    {
        for (int c = 0; c < channelCount; ++c)
        {
            out[f * channelCount + c] = Saturated(channels[c][f] * 32767.0f);
        }
    }
}

TOggVorbis::TOggVorbis()
{
    packed_ = SND_Is_SSE_Supported() != 0;
}

// ClearLibraries leaves the decoding set-up alone, so it has to be released separately.
TOggVorbis::~TOggVorbis()
{
    ReleaseSetup();
    ClearLibraries();
}

void TOggVorbis::ReleaseSetup()
{
    if (dspReady_)
    {
        // The block refers to the DSP state and the DSP state to the info, so they are cleared in
        // this order.
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
        vorbis_info_clear(&setup_);
        setupBytes_.clear();
        dspReady_ = false;
    }
}

void TOggVorbis::UseSetup()
{
    // Equal bytes mean equal codebooks and block sizes, so it is enough to restart the synthesis.
    // info_ then stays with the stream, and ClearLibraries frees it.
    if (dspReady_ && headerBytes_ == setupBytes_)
    {
        vorbis_synthesis_restart(&dsp_);
        return;
    }
    ReleaseSetup();
    // The set-up takes the headers' info over; the stream's own is left empty.
    setup_ = info_;
    // The copy above shares the codec set-up pointer. Emptying info_ leaves setup_ as the one
    // owner; otherwise ClearLibraries would free memory the DSP state still uses.
    info_ = vorbis_info{};
    setupBytes_.swap(headerBytes_);
    // The DSP state keeps a pointer to setup_, which must therefore stay in place and alive until
    // ReleaseSetup.
    vorbis_synthesis_init(&dsp_, &setup_);
    vorbis_block_init(&dsp_, &block_);
    dspReady_ = true;
}

void TOggVorbis::ClearLibraries()
{
    // ReadHeaders initialises the stream, the comments and the info together, and this one flag
    // stands for all three.
    if (streamReady_)
    {
        ogg_stream_clear(&stream_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
        streamReady_ = false;
    }
    // The sync layer is initialised before the first page is found, so it is cleared under its own
    // condition even when streamReady_ was never set.
    if (started || headersInProgress || headersDone)
    {
        ogg_sync_clear(&sync_);
    }
    started = false;
    headersInProgress = false;
    headersDone = false;
    headersRead_ = 0;
    headerBytes_.clear();
}

// Lets the input go without destroying it and returns to the state before the headers. The
// decoding set-up survives for UseSetup to compare.
void TOggVorbis::Reset()
{
    ClearLibraries();
    state = SND_kNodeRunning;
    if (input)
    {
        input = nullptr;
        --inputCount;
    }
    nearEnd = 0;
    inputState = 0;
    bytesIn = 0;
    framesOut = 0;
}

void TOggVorbis::SetPosition(SndReal)
{
    if (input)
    {
        input->SetPosByte(0);
    }
}

// The text is used as a format string and must contain exactly one conversion, for the resource
// id.
void TOggVorbis::Report(const char* text) const
{
    char message[160];
    std::snprintf(message, sizeof message, text, resource ? resource->id : 0u);
    SND_fn_vDisplayError(kCode, message);
}

int TOggVorbis::Feed(std::uint32_t& got)
{
    // The buffer belongs to the sync layer. The source writes straight into it, and ogg_sync_wrote
    // below then makes the bytes count.
    char* buffer = ogg_sync_buffer(&sync_, kFeedBytes);
    SndReadRequest request{kFeedBytes, buffer};
    got = 0;
    const int status = input->ReadBytes(request, got, this);
    // Keeps a source's count from exceeding the space that was reserved.
    got = std::min(got, kFeedBytes);
    started = true;
    // nearEnd is 1 while the notice still has to be passed on and 2 when there is none left to
    // give.
    if (status == SND_kReadNearEnd)
    {
        nearEnd = 1;
    }
    else if (status == SND_kReadEndNow || status == SND_kReadEnded || status == SND_kReadError)
    {
        // An end without earlier notice suppresses the notice, while one still waiting at 1 is
        // kept.
        nearEnd = nearEnd == 0 ? 2 : nearEnd;
        // 1 means that no more bytes will come, though buffered pages and packets may remain;
        // ReadFrames sets 2 once those are used up.
        inputState = 1;
    }
    ogg_sync_wrote(&sync_, static_cast<long>(got));
    bytesIn += got;
    return status;
}

// Can be left with NotReady and called again: headersRead_ and the library states say where to go
// on.
TOggVorbis::Step TOggVorbis::ReadHeaders()
{
    if (!headersInProgress)
    {
        ogg_sync_init(&sync_);
        headersInProgress = true;
        headersRead_ = 0;
    }
    if (headersRead_ == 0)
    {
        std::uint32_t got = 0;
        if (Feed(got) == SND_kReadNotReady)
        {
            return Step::NotReady;
        }
        // The first page has to be complete after this single read. Failure is reported as a wrong
        // format only when all 512 bytes came; a shorter read fails without a message.
        if (ogg_sync_pageout(&sync_, &page_) != 1)
        {
            if (got == kFeedBytes)
            {
                SND_fn_vDisplayError(kCode, "Input does not appear to be an Ogg bitstream.");
            }
            return Step::Failed;
        }
        ogg_stream_init(&stream_, ogg_page_serialno(&page_));
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
        streamReady_ = true;
        if (ogg_stream_pagein(&stream_, &page_) < 0)
        {
            SND_fn_vDisplayError(kCode, "Error reading first page of Ogg bitstream data.");
            return Step::Failed;
        }
        if (ogg_stream_packetout(&stream_, &packet_) != 1)
        {
            SND_fn_vDisplayError(kCode, "Error reading initial header packet.");
            return Step::Failed;
        }
        if (vorbis_synthesis_headerin(&info_, &comment_, &packet_) < 0)
        {
            SND_fn_vDisplayError(kCode, "This Ogg bitstream does not contain Vorbis audio data.");
            return Step::Failed;
        }
        // Starts the key that UseSetup compares; the set-up header's bytes are added further down.
        headerBytes_.assign(packet_.packet, packet_.packet + packet_.bytes);
        headersRead_ = 1;
    }
    while (headersRead_ < 3)
    {
        int taken;
        // The second and third headers may share a page or spread over several, so packets are
        // drained before another page is taken, and pages before more bytes are read.
        while (headersRead_ < 3 && (taken = ogg_stream_packetout(&stream_, &packet_)) != 0)
        {
            // The comments do not change the decoding.
            if (taken > 0 && headersRead_ == 2)
            {
                headerBytes_.insert(headerBytes_.end(), packet_.packet, packet_.packet + packet_.bytes);
            }
            // A set-up kept from the same header bytes is not read again: unpacking its codebooks at every
            // loop of a short sample is wasted work.
            const bool kept = taken > 0 && headersRead_ == 2 && dspReady_ && headerBytes_ == setupBytes_;
            // A negative result is a gap in the data. Header packets can't be skipped like sound
            // packets, so it ends the attempt.
            if (taken < 0 || (!kept && vorbis_synthesis_headerin(&info_, &comment_, &packet_) < 0))
            {
                Report("Corrupt secondary header in OggVorbis resource 0x%x.");
                return Step::Failed;
            }
            ++headersRead_;
        }
        if (headersRead_ == 3)
        {
            break;
        }
        if (ogg_sync_pageout(&sync_, &page_) == 1)
        {
            ogg_stream_pagein(&stream_, &page_);
            continue;
        }
        std::uint32_t got = 0;
        if (Feed(got) == SND_kReadNotReady)
        {
            return Step::NotReady;
        }
        // No bytes and no complete page means that the headers can't be finished.
        if (got == 0)
        {
            SND_fn_vDisplayError(kCode, "End of file before finding all Vorbis headers!");
            return Step::Failed;
        }
    }
    // The output buffer is laid out for format.channels, so another count would misplace the
    // samples. The check precedes UseSetup, so a refused stream leaves the kept set-up untouched.
    if (info_.channels != static_cast<int>(format.channels))
    {
        char message[160];
        std::snprintf(message, sizeof message,
                      "OggVorbis resource 0x%x has %d channels where %u are played: it is not played.",
                      resource ? resource->id : 0u, info_.channels, format.channels);
        SND_fn_vDisplayError(kCode, message);
        return Step::Failed;
    }
    UseSetup();
    headersInProgress = false;
    headersDone = true;
    return Step::Done;
}

bool TOggVorbis::TakePcm(std::int16_t* out, std::uint32_t count, std::uint32_t& produced)
{
    float** pcm = nullptr;
    int available;
    while (produced < count && (available = vorbis_synthesis_pcmout(&dsp_, &pcm)) > 0)
    {
        const auto k = std::min(static_cast<std::uint32_t>(available), count - produced);
        SND_ConvertVorbisFrames(pcm, setup_.channels, k, out + std::size_t{produced} * format.channels,
                                packed_);
        // Tells the DSP state how much was taken. With 1024 frames available and room for 300, the
        // other 724 stay for the next call.
        vorbis_synthesis_read(&dsp_, static_cast<int>(k));
        produced += k;
        framesOut += k;
    }
    return produced == count;
}

int TOggVorbis::ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    produced = 0;
    if (state == SND_kNodeEnded || state == SND_kNodePaused)
    {
        return state;
    }
    if (!input)
    {
        return SND_kReadError;
    }
    if (!headersDone)
    {
        const Step step = ReadHeaders();
        if (step == Step::NotReady)
        {
            return SND_kReadNotReady;
        }
        if (step == Step::Failed)
        {
            state = SND_kNodeEnded;
            return SND_kReadError;
        }
    }
    auto* out = static_cast<std::int16_t*>(request.buffer);
    const std::uint32_t count = request.count;
    for (;;)
    {
        if (TakePcm(out, count, produced))
        {
            // The near-end notice goes out once, with a full request, in place of the usual
            // answer.
            if (nearEnd == 1)
            {
                nearEnd = 2;
                return SND_kReadNearEnd;
            }
            return SND_kReadMore;
        }
        // Everything buffered has been decoded. The request may be partly filled, and produced
        // says how many frames count.
        if (inputState == 2)
        {
            state = SND_kNodeEnded;
            return SND_kReadEndNow;
        }
        // Packets of the current page first, then the next page.
        bool decoded = false;
        while ((packetState = ogg_stream_packetout(&stream_, &packet_)) != 0)
        {
            // Gaps and packets that the decoder refuses are passed over, and the search goes on
            // with the next packet.
            if (packetState > 0 && vorbis_synthesis(&block_, &packet_) == 0)
            {
                vorbis_synthesis_blockin(&dsp_, &block_);
                decoded = true;
                // One packet at a time: its samples are taken at the top of the loop before
                // another is decoded.
                break;
            }
        }
        if (decoded)
        {
            continue;
        }
        const int paged = ogg_sync_pageout(&sync_, &page_);
        // The sync layer has skipped damaged bytes and may hold a good page behind them, so the
        // loop tries again.
        if (paged < 0)
        {
            Report("Corrupt or missing data in OggVorbis bitstream (resource 0x%x).");
            continue;
        }
        if (paged > 0)
        {
            ogg_stream_pagein(&stream_, &page_);
            continue;
        }
        if (inputState != 0)
        {
            inputState = 2;
            continue;
        }
        std::uint32_t got = 0;
        const int status = Feed(got);
        // Frames already written stay counted in produced, so a short request can be handed back
        // with this answer.
        if (status == SND_kReadNotReady)
        {
            return SND_kReadNotReady;
        }
        if (got == 0 && status == SND_kReadPaused)
        {
            return SND_kReadPaused;
        }
        // An error that still brought bytes doesn't stop here: inputState is 1 by then, and what
        // came is decoded first.
        if (got == 0 && status == SND_kReadError)
        {
            state = SND_kNodeEnded;
            return SND_kReadError;
        }
    }
}
