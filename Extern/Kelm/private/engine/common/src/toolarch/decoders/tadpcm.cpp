/*
 * Decodes block ADPCM into interleaved 16-bit frames on demand. ReadFrames drives the work: it
 * reads the header once, carries out a pending seek, then hands out waiting frames and, when they
 * run out, gathers a state record or a block and decodes it. Gather keeps a partly read unit in
 * carry_, so a call that stops for lack of input resumes at the same byte. The two sample decoders
 * change the channel state they are given, so codes must pass through them in stream order.
 * SetPosition only rewinds the input and notes the target for the next ReadFrames.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tadpcm.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// The step and weight tables are indexed by the code's distance from its middle value, 0 to 7 here
// and 0 to 31 for 6 bits. The step is added to the scale y to size the difference, and the weight
// moves y for the next sample.
constexpr std::int32_t kStep4[8] = {0, 8, 269, 425, 545, 645, 745, 850};
constexpr std::int32_t kWeight4[8] = {-1536, 2314, 5243, 8192, 14336, 25354, 45445, 143626};
constexpr std::int32_t kStep6[32] = {0,   -369, -245, -133, -33,  56,   135,  207,  275,  338, 395,
                                     448, 499,  548,  593,  635,  676,  717,  755,  791,  825, 858,
                                     889, 919,  948,  975,  1003, 1029, 1054, 1078, 1103, 1132};
constexpr std::int32_t kWeight6[32] = {1800,  1800,  1800,  2048,  3072,  4096,  5000,  5056,  5184,   5240,  6144,
                                       6880,  9624,  12880, 14952, 18040, 20480, 22920, 25600, 28040,  32560, 35840,
                                       40960, 45832, 51200, 56320, 63488, 67704, 75776, 89088, 102400, 0};
constexpr std::int32_t kMantissa[32] = {1024, 1031, 1053, 1076, 1099, 1123, 1148, 1172, 1198, 1224, 1251,
                                        1278, 1306, 1334, 1363, 1393, 1423, 1454, 1485, 1518, 1551, 1584,
                                        1619, 1654, 1690, 1726, 1764, 1802, 1841, 1881, 1922, 1964};
constexpr std::uint32_t kLeadBytes = 8;
constexpr std::uint32_t kHeaderBytes = 48;
constexpr std::uint32_t kStateBytes = 52;
constexpr std::uint32_t kVersion = 8;
// Far more than any sound needs; a larger block comes from damaged data.
constexpr std::uint32_t kMostSamplesPerBlock = 1u << 16;

std::int16_t Low16(std::int32_t value)
{
    return static_cast<std::int16_t>(value);
}

std::int32_t Saturate16(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -32768, 32767));
}

std::int32_t Sign(std::int64_t value)
{
    return value < 0 ? -1 : 1;
}

// Turns a logarithmic step into a signed difference: the bits above the low 8 are a power of two,
// and the top 5 of the low 8 pick the mantissa. With dql 279 the shift is 1 and the index 2, so
// 1053 << 1 >> 10 gives 2; the negative gives -3, because the right shift rounds down. Below 256
// the result is 0, which also keeps a negative dql away from the table and the shift.
std::int32_t Quantised(std::int32_t m, std::int32_t i, std::int32_t dql)
{
    if (i == 0 || dql < 256)
    {
        return 0;
    }
    const std::int32_t mantissa = kMantissa[(dql & 255) >> 3];
    return ((m < 0 ? -mantissa : mantissa) << (dql >> 8)) >> 10;
}

std::uint32_t Word(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}
} // namespace

SndAdpcmState SND_FreshAdpcmState()
{
    SndAdpcmState state{};
    state.y = 5;
    return state;
}

// Predicts the sample from the last two outputs and the last four differences, adds the decoded
// difference, then adapts the coefficients and the scale for the next code. In a fresh state code
// 14 gives i = 7 and a step of 850 + 5 = 855, hence a difference and sample of 9, and y becomes
// (246 * 5 + 143626) >> 8 = 565.
std::int16_t SND_DecodeAdpcm4(std::uint32_t code, SndAdpcmState& s)
{
    // A state record read from the file can hold any values: the sums are wide enough for all of them.
    const auto sep = static_cast<std::int32_t>((std::int64_t{s.a1} * s.sr1 + std::int64_t{s.a2} * s.sr2) >> 10);
    const auto sez = static_cast<std::int32_t>((std::int64_t{s.b[0]} * s.dq[0] + std::int64_t{s.b[1]} * s.dq[1] +
                                                std::int64_t{s.b[2]} * s.dq[2] + std::int64_t{s.b[3]} * s.dq[3]) >>
                                               10);
    const std::int32_t m = static_cast<std::int32_t>(code) - 7;
    // Code 15 lies past the tables: it counts as their last entry.
    const std::int32_t i = std::min(m < 0 ? -m : m, 7);
    const std::int32_t dq = Quantised(m, i, kStep4[i] + s.y);
    const std::int32_t sr = sez + dq + sep;
    // Saved before the history shifts: each b[k] must be adapted with the difference it was
    // multiplied by above, not with the one that takes its place.
    const std::int16_t oldDq[4] = {s.dq[0], s.dq[1], s.dq[2], s.dq[3]};
    s.sr2 = s.sr1;
    s.sr1 = Low16(sr);
    s.dq5 = s.dq[3];
    s.dq[3] = s.dq[2];
    s.dq[2] = s.dq[1];
    s.dq[1] = s.dq[0];
    s.dq[0] = Low16(dq);
    const std::int32_t dqsez = Low16(sez + dq);
    std::int32_t a1;
    std::int32_t a2;
    if (dqsez != 0)
    {
        const std::int32_t p0 = Sign(dqsez);
        // After the shift dq[1] and dq[2] belong to the previous two samples, and s.sez and s.sez2
        // still hold the matching predictions because they are updated only at the end. The signs
        // thus compare this sample with the last two.
        const std::int32_t p1 = Sign(Saturate16(std::int64_t{s.dq[1]} + s.sez));
        const std::int32_t p2 = Sign(Saturate16(std::int64_t{s.dq[2]} + s.sez2));
        // Each step decays a1 by 1/256 and moves it by 12 up or down. From zero with all signs
        // alike, a1 becomes 12, f is 48 and a2 becomes 2 * (1024 - 48) >> 8 = 7.
        a1 = (255 * s.a1 + 3072 * p0 * p1) >> 8;
        const std::int32_t f = std::clamp(4 * a1, -2048, 2048);
        a2 = (254 * s.a2 + 2 * (1024 * p0 * p2 - f * p0 * p1)) >> 8;
    }
    else
    {
        a1 = (255 * s.a1) >> 8;
        a2 = (254 * s.a2) >> 8;
    }
    const std::int32_t sdq = Sign(dq);
    for (int k = 0; k < 4; ++k)
    {
        const std::int32_t t = Low16(255 * s.b[k]);
        s.b[k] = Low16(Saturate16(t + 2048 * sdq * Sign(oldDq[k])) >> 8);
    }
    s.y = std::clamp((246 * s.y + kWeight4[i]) >> 8, 271, 2560);
    // These limits keep the two-pole filter stable: a2 stays within 768 and a1 within 960 - a2 in
    // either direction, so with a2 at 768 a1 is held to 192. The final a1 bound uses the limited
    // a2, so a2 must be stored first.
    a1 = std::min(a1, 960 - a2);
    s.a2 = Low16(std::clamp(a2, -768, 768));
    s.a1 = Low16(std::clamp(a1, -(960 - s.a2), 960 - s.a2));
    s.sez2 = s.sez;
    s.sez = sez;
    return Low16(sr);
}

// Counts each difference twice: once when it is decoded and again with the next code. From a fresh
// state code 62 gives a difference of 21 and the sample 21; code 31 then adds 0 but carries the
// old 21, giving 42.
std::int16_t SND_DecodeAdpcm6(std::uint32_t code, SndAdpcmState& s)
{
    const std::int32_t m = static_cast<std::int32_t>(code) - 31;
    // Code 63 lies past the tables: it counts as their last entry.
    const std::int32_t i = std::min(m < 0 ? -m : m, 31);
    const std::int32_t dq = Quantised(m, i, kStep6[i] + s.y);
    std::int32_t x;
    std::int32_t previous;
    // The integrator is 32 bits wide and spans sr1 and sr2, the previous difference dq[0] and
    // dq[1]. The sum is unsigned so that it wraps without undefined overflow.
    std::memcpy(&x, &s.sr1, sizeof x);
    std::memcpy(&previous, &s.dq[0], sizeof previous);
    x = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(previous) +
                                  static_cast<std::uint32_t>(dq));
    std::memcpy(&s.sr1, &x, sizeof x);
    std::memcpy(&s.dq[0], &dq, sizeof dq);
    s.y = std::clamp((246 * s.y + kWeight6[i]) >> 8, 271, 2560);
    return Low16(x);
}

bool TAdpcm::SetFormat(const SndFormat& candidate)
{
    if (!TDecoder::SetFormat(candidate))
    {
        return false;
    }
    bytesPerFrame = 2 * candidate.channels;
    return true;
}

void TAdpcm::Reset()
{
    state = SND_kNodeRunning;
    if (input)
    {
        input = nullptr;
        --inputCount;
    }
    headerRead = false;
    statesLoaded = false;
    blockIndex = 0;
    blocksSinceRecord = 0;
    framesOut = 0;
    seekPending = false;
    framesToSkip = 0;
    carry_.clear();
    waiting_.clear();
    waitingAt_ = 0;
    nearEnd_ = false;
    firstFramePending_ = false;
}

// Goes back to byte 0 so the header is read again, which also rearms the loading of a state
// record. framesOut takes the target at once, so GetPosition counts from it before a sample is
// decoded.
void TAdpcm::SetPosition(SndReal seconds)
{
    if (!input)
    {
        return;
    }
    input->SetPosByte(0);
    seekPending = true;
    framesToSkip = framesOut =
        static_cast<std::uint32_t>(std::max(0, SND_fn_rMulRealRealSnd(seconds, static_cast<SndReal>(format.rate))));
    headerRead = false;
    carry_.clear();
    waiting_.clear();
    waitingAt_ = 0;
}

SndReal TAdpcm::GetPosition()
{
    if (state == SND_kNodeEnded || std::uint64_t{framesOut} > std::uint64_t{info.frameCount} * bytesPerFrame)
    {
        return SND_kPositionEnded;
    }
    return PositionOf(framesOut);
}

// A false return leaves the bytes read so far in carry_: with 20 of 56 in hand, the next call asks
// for the remaining 36. Callers therefore repeat the same need until it succeeds, and clear carry_
// after using the unit.
bool TAdpcm::Gather(std::uint32_t need, int& status)
{
    status = SND_kReadMore;
    while (carry_.size() < need)
    {
        const std::size_t have = carry_.size();
        carry_.resize(need);
        SndReadRequest request{need - static_cast<std::uint32_t>(have), carry_.data() + have};
        std::uint32_t got = 0;
        status = input->ReadBytes(request, got, this);
        carry_.resize(have + std::min(got, request.count));
        if (status == SND_kReadNearEnd)
        {
            nearEnd_ = true;
        }
        if (got == 0 || (status != SND_kReadMore && status != SND_kReadNearEnd))
        {
            // The last bytes may arrive together with an end or not-ready status. The unit is
            // complete, so it is used, and the callers do not pass that status on.
            if (carry_.size() == need && (status == SND_kReadEndNow || status == SND_kReadNotReady))
            {
                return true;
            }
            return false;
        }
    }
    return true;
}

int TAdpcm::ReadHeader()
{
    int status = SND_kReadMore;
    if (!Gather(kLeadBytes + kHeaderBytes, status))
    {
        if (status == SND_kReadEndNow || status == SND_kReadEnded)
        {
            state = SND_kNodeEnded;
            return SND_kReadEndNow;
        }
        return status == SND_kReadMore || status == SND_kReadNearEnd ? SND_kReadNotReady : status;
    }
    const std::uint8_t* h = carry_.data() + kLeadBytes;
    info.version = Word(h);
    info.frameCount = Word(h + 4);
    info.blocks = Word(h + 8);
    info.lastSamples = Word(h + 12);
    info.samplesPerBlock = Word(h + 16);
    info.blocksPerGroup = Word(h + 20);
    info.midSide = Word(h + 28);
    info.bits = Word(h + 36);
    info.coding = Word(h + 40);
    info.channels = Word(h + 44);
    carry_.clear();
    char text[256];
    if (info.version != kVersion)
    {
        const bool named = resource && resource->sample.block.fileName[0] != '\0';
        std::snprintf(text, sizeof text,
                      "ADPCM file used by ResId %x (file=%.*s) is too old.\n\n Please recompress the original wave "
                      "file with SoundEditor",
                      resource ? resource->id : 0u,
                      named ? static_cast<int>(sizeof resource->sample.block.fileName) : 7,
                      named ? resource->sample.block.fileName : "unknown");
        SND_fn_vDisplayError(13, text);
        state = SND_kNodeEnded;
        return SND_kReadEnded;
    }
    const std::uint32_t c = info.channels;
    if (c != 1 && c != 2 && c != 4 && c != 6)
    {
        SND_fn_vDisplayError(0, "Adpcm allows only sound files with 1, 2, 4 and 6 channels");
        state = SND_kNodeEnded;
        return SND_kReadError;
    }
    if ((c == 4 || c == 6) && (info.coding != 1 || info.midSide != 0))
    {
        SND_fn_vDisplayError(0, "Only adpcm 4 Bits Separate work with sounds having more than 2 channels");
        state = SND_kNodeEnded;
        return SND_kReadError;
    }
    // The states exist for the output's channels only, and every size must fit the resource's bytes.
    const bool sizesValid = (info.bits == 4 || info.bits == 6) && info.samplesPerBlock > 0 &&
                            info.samplesPerBlock <= kMostSamplesPerBlock && info.lastSamples > 0 &&
                            info.lastSamples <= info.samplesPerBlock && info.blocksPerGroup > 0 && info.blocks > 0;
    std::uint64_t total = 0;
    if (sizesValid)
    {
        // Example in stereo with 4 bits, 1000 samples per block, 10 blocks in groups of 4 and 200
        // samples in the last: 3 groups, rounded up, give 56 + 3 * 2 * 52 = 368 bytes; nine blocks
        // of 501 and a last one of 101 bring the total to 4978. The checks in sizesValid keep the
        // division and the subtraction valid.
        const std::uint64_t groups = (std::uint64_t{info.blocks} + info.blocksPerGroup - 1) / info.blocksPerGroup;
        total = kLeadBytes + kHeaderBytes + groups * c * kStateBytes +
                (std::uint64_t{info.blocks} - 1) * BlockBytes(info.samplesPerBlock) + BlockBytes(info.lastSamples);
    }
    const bool fits = !resource || resource->type != 1 || total <= resource->sample.block.sizeBytes;
    if (c != format.channels || !sizesValid || !fits)
    {
        std::snprintf(text, sizeof text, "ADPCM resource 0x%x has a header that its data does not match.",
                      resource ? resource->id : 0u);
        SND_fn_vDisplayError(13, text);
        state = SND_kNodeEnded;
        return SND_kReadError;
    }
    for (std::uint32_t k = 0; k < c; ++k)
    {
        states[k] = SND_FreshAdpcmState();
    }
    // A full count makes ReadFrames gather a state record before the first block, both at the
    // start and after a seek.
    blocksSinceRecord = info.blocksPerGroup;
    statesLoaded = false;
    headerRead = true;
    return SND_kReadMore;
}

void TAdpcm::DecodeBlock(const std::uint8_t* bytes, std::uint32_t samples)
{
    // The codes: a bit stream of 32-bit little-endian words, each from its top bit down.
    codes_.resize(samples);
    const std::uint32_t size = BlockBytes(samples);
    // Code n starts at bit n * bits. With 6 bits, code 5 covers bits 30 to 35: the last two of the
    // first word and the top four of the second. A block may end inside a word; bytes past its end
    // read as 0, so the buffer is not overrun.
    auto bit = [&](std::uint64_t position) -> std::uint32_t
    {
        const std::uint64_t word = position / 32;
        std::uint8_t w[4] = {};
        for (std::uint32_t k = 0; k < 4; ++k)
        {
            const std::uint64_t at = word * 4 + k;
            w[k] = at < size ? bytes[at] : 0;
        }
        return (Word(w) >> (31 - position % 32)) & 1;
    };
    for (std::uint32_t n = 0; n < samples; ++n)
    {
        std::uint32_t code = 0;
        for (std::uint32_t b = 0; b < info.bits; ++b)
        {
            code = code << 1 | bit(std::uint64_t{n} * info.bits + b);
        }
        codes_[n] = code;
    }
    auto decode = [&](std::uint32_t code, SndAdpcmState& s)
    { return info.coding == 1 ? SND_DecodeAdpcm4(code, s) : SND_DecodeAdpcm6(code, s); };
    const std::size_t start = waiting_.size();
    if (info.channels == 1)
    {
        for (std::uint32_t n = 0; n < samples; ++n)
        {
            waiting_.push_back(decode(codes_[n], states[0]));
        }
    }
    else
    {
        // Codes alternate between the two states. Of 20 codes the first 16 do so, and the last 4
        // all go through states[0].
        const std::uint32_t grouped = samples / 8 * 8;
        for (std::uint32_t n = 0; n < samples; n += 2)
        {
            // A last group of fewer than 8 codes goes through the first channel's state.
            const bool rest = n >= grouped;
            const std::int32_t first = decode(codes_[n], states[0]);
            // A code without a partner changes the state but yields no sample, so the pairs in
            // waiting_ stay aligned.
            if (n + 1 >= samples)
            {
                break;
            }
            const std::int32_t second = decode(codes_[n + 1], states[rest ? 0 : 1]);
            if (info.midSide == 1)
            {
                waiting_.push_back(static_cast<std::int16_t>(Saturate16(first + second)));
                waiting_.push_back(static_cast<std::int16_t>(Saturate16(first - second)));
            }
            else
            {
                waiting_.push_back(static_cast<std::int16_t>(first));
                waiting_.push_back(static_cast<std::int16_t>(second));
            }
        }
    }
    // The first frame after a start or a seek is replaced by the values stored in the record; the
    // decoder state is not touched.
    if (firstFramePending_ && waiting_.size() > start)
    {
        for (std::uint32_t k = 0; k < info.channels; ++k)
        {
            waiting_[start + k] = Low16(firstFrame_[k]);
        }
        firstFramePending_ = false;
    }
}

int TAdpcm::ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*)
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
    if (!headerRead)
    {
        const int status = ReadHeader();
        if (!headerRead)
        {
            return status;
        }
    }
    // Runs after the header, whose sizes it needs. With the stereo example in ReadHeader a group
    // is 2000 frames and 2 * 52 + 4 * 501 = 2108 bytes; frame 4500 lies in group 2, at byte 56 +
    // 4216 = 4272, with blockIndex 8 and 500 frames left to decode and discard.
    if (seekPending)
    {
        seekPending = false;
        const std::uint64_t framesPerGroup = std::uint64_t{info.blocksPerGroup} * info.samplesPerBlock / info.channels;
        const std::uint64_t group = framesToSkip / framesPerGroup;
        if (group * info.blocksPerGroup >= info.blocks)
        {
            state = SND_kNodeEnded;
            return SND_kReadEndNow;
        }
        const std::uint64_t groupBytes = std::uint64_t{info.channels} * kStateBytes +
                                         std::uint64_t{info.blocksPerGroup} * BlockBytes(info.samplesPerBlock);
        input->SetPosByte(static_cast<std::uint32_t>(kLeadBytes + kHeaderBytes + group * groupBytes));
        blockIndex = static_cast<std::uint32_t>(group * info.blocksPerGroup);
        framesToSkip = static_cast<std::uint32_t>(framesToSkip - group * framesPerGroup);
    }
    auto* out = static_cast<std::int16_t*>(request.buffer);
    const std::uint32_t channels = info.channels;
    int status = SND_kReadMore;
    // Each pass drops frames owed to a seek, copies what fits and only then reads more, so a
    // satisfied request takes no further input.
    for (;;)
    {
        const std::size_t waitingFrames = waiting_.size() / channels - waitingAt_;
        const std::size_t skip = std::min<std::size_t>(framesToSkip, waitingFrames);
        waitingAt_ += skip;
        framesToSkip -= static_cast<std::uint32_t>(skip);
        const std::size_t take = std::min<std::size_t>(waitingFrames - skip, request.count - produced);
        std::copy_n(waiting_.begin() + static_cast<std::ptrdiff_t>(waitingAt_ * channels), take * channels,
                    out + std::size_t{produced} * channels);
        waitingAt_ += take;
        produced += static_cast<std::uint32_t>(take);
        if (waitingAt_ * channels == waiting_.size())
        {
            waiting_.clear();
            waitingAt_ = 0;
        }
        if (produced == request.count)
        {
            break;
        }
        if (blockIndex >= info.blocks)
        {
            state = SND_kNodeEnded;
            break;
        }
        if (blocksSinceRecord == info.blocksPerGroup)
        {
            if (!Gather(channels * kStateBytes, status))
            {
                break;
            }
            for (std::uint32_t k = 0; k < channels; ++k)
            {
                SndAdpcmState record;
                std::memcpy(&record, carry_.data() + k * kStateBytes, kStateBytes);
                // Only the first record after a header sets the states, and only for codings 1 and
                // 3; others keep the fresh state. Later records are read to step over their bytes,
                // and the states run on from block to block.
                if (!statesLoaded)
                {
                    if (info.coding == 1 || info.coding == 3)
                    {
                        // A scale past the table's top would shift the step out of range.
                        record.y = std::clamp(record.y, 0, 2560);
                        states[k] = record;
                    }
                    firstFrame_[k] = record.sez;
                }
            }
            // Must be taken before statesLoaded changes, or the first frame would never be
            // replaced.
            firstFramePending_ = !statesLoaded;
            statesLoaded = true;
            carry_.clear();
            status = SND_kReadMore;
            blocksSinceRecord = 0;
        }
        const std::uint32_t samples = blockIndex + 1 == info.blocks ? info.lastSamples : info.samplesPerBlock;
        if (!Gather(BlockBytes(samples), status))
        {
            break;
        }
        DecodeBlock(carry_.data(), samples);
        carry_.clear();
        // The source's end with the last block's bytes: the frames of that block still go out.
        status = SND_kReadMore;
        // Both counts move only after a whole block, so a call cut short in Gather comes back to
        // the same block.
        ++blockIndex;
        ++blocksSinceRecord;
    }
    // Frames can accompany any result below, an end included, so the caller must use produced
    // whatever is returned.
    framesOut += produced;
    if (state == SND_kNodeEnded || status == SND_kReadEndNow || status == SND_kReadEnded)
    {
        state = SND_kNodeEnded;
        return SND_kReadEndNow;
    }
    if (status == SND_kReadNotReady || status == SND_kReadPaused || status == SND_kReadError)
    {
        if (status == SND_kReadError)
        {
            state = SND_kNodeEnded;
        }
        return status;
    }
    if (nearEnd_)
    {
        nearEnd_ = false;
        return SND_kReadNearEnd;
    }
    return SND_kReadMore;
}
