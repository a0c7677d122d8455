/*
 * Turns a byte stream of 4-bit codes into 16-bit frames. ReadFrames works out how many bytes fill
 * the request, reads them from the input into inBuffer and passes them to Consume, which takes
 * them as header, plain frames and codes in that order. Whatever is cut off by the end of a read
 * stays in the members for the next call: header bytes, part of a plain frame, the channel states,
 * or one mono sample. When the input ends, Finish adds the held sample and the header's final one,
 * over a further call if there is no room. SetFormat has to come before the first read, since the
 * frame size depends on channels.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/timaadpcm.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Step sizes by step index, 0 to 88; each code's difference is a multiple of an eighth of the
// current step.
constexpr std::int16_t kSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Movement of the step index by the code's low three bits: small codes lower it by one, large ones
// raise it by up to 8. The sign bit has no part in it.
constexpr std::int8_t kIndexSteps[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr std::uint8_t kVersion = 5;

// Reads a little-endian 16-bit value byte by byte, so the address needs no alignment.
std::int16_t Word16(const std::uint8_t* at)
{
    return static_cast<std::int16_t>(at[0] | at[1] << 8);
}
} // namespace

namespace
{
// Every (step index, code) pair's signed difference and next index, so a code costs a load and an add on
// the chain of predictors and a load on the chain of indices.
struct ImaTables
{
    std::int32_t difference[89][16];
    std::uint8_t nextIndex[89][16];
    // The index after two codes of a channel, the first in the high nibble of the key: a pair of codes
    // costs one load on the chain.
    std::uint8_t nextIndexOfPair[89][256];
};

constexpr ImaTables MakeImaTables()
{
    ImaTables t{};
    for (int index = 0; index < 89; ++index)
    {
        for (int code = 0; code < 16; ++code)
        {
            // The magnitude is (2m + 1) / 8 of the step, rounded down once. At index 0 (step 7),
            // code 7 gives 7 * 15 >> 3 = 13. The sign is applied after the shift, so code 15 gives
            // exactly -13.
            const std::int32_t diff = (kSteps[index] * (2 * (code & 7) + 1)) >> 3;
            t.difference[index][code] = (code & 8) ? -diff : diff;
            // The clamp keeps each stored index a valid row of the tables: index 87 with code 7
            // would be 95 and becomes 88.
            t.nextIndex[index][code] =
                static_cast<std::uint8_t>(std::clamp(index + kIndexSteps[code & 7], 0, 88));
        }
    }
    for (int index = 0; index < 89; ++index)
    {
        for (int pair = 0; pair < 256; ++pair)
        {
            // Looks up the high code first and the low code from the row it leads to. From index 0
            // the pair 0x70 goes to 8 and then to 7.
            t.nextIndexOfPair[index][pair] = t.nextIndex[t.nextIndex[index][pair >> 4]][pair & 15];
        }
    }
    return t;
}

constexpr ImaTables kIma = MakeImaTables();

// The predictor after adding a difference. Saturation is rare in sound, so a branch the processor predicts
// keeps the clamp off the chain from one sample to the next, where compares and conditional moves would sit.
inline std::int32_t Saturated(std::int32_t sum)
{
    // One unsigned compare covers both ends: 32768 becomes 65536, and -32769 wraps round to
    // 4294967295, both above 65535.
    if (static_cast<std::uint32_t>(sum + 32768) > 65535u) [[unlikely]]
    {
        return sum < 0 ? -32768 : 32767;
    }
    return sum;
}

// One channel's state held in registers over a run of codes, written back once at the end of the run.
struct ImaChannel
{
    // The index goes into the tables without a check, so the state must hold 0 to 88. Consume
    // clamps the values from the header, and the tables lead to no others.
    explicit ImaChannel(const SndImaState& state)
        : predictor(state.predictor), index(static_cast<std::uint8_t>(state.index))
    {
    }

    std::int16_t Decode(std::uint32_t nibble)
    {
        // The difference belongs to the index before this code, so it is added before the index
        // moves on.
        predictor = Saturated(predictor + kIma.difference[index][nibble & 15]);
        index = kIma.nextIndex[index][nibble & 15];
        return static_cast<std::int16_t>(predictor);
    }

    // Two codes, the first in the high nibble of the pair; their samples go stride apart. The second code's
    // difference comes from the index between the two, which is off the chain of indices.
    void DecodePair(std::uint32_t pair, std::int16_t* out, std::size_t stride)
    {
        // The pair must be below 256: the high code is not masked before it selects a column.
        const std::uint32_t first = pair >> 4;
        const std::uint32_t second = pair & 15;
        const std::uint32_t middle = kIma.nextIndex[index][first];
        predictor = Saturated(predictor + kIma.difference[index][first]);
        out[0] = static_cast<std::int16_t>(predictor);
        predictor = Saturated(predictor + kIma.difference[middle][second]);
        out[stride] = static_cast<std::int16_t>(predictor);
        // Gives the same index as stepping from middle with the second code, without waiting for
        // that load.
        index = kIma.nextIndexOfPair[index][pair];
    }

    // Both casts keep the value: the predictor was saturated to 16 bits and the index is at most
    // 88.
    void Store(SndImaState& state) const
    {
        state.predictor = static_cast<std::int16_t>(predictor);
        state.index = static_cast<std::int8_t>(index);
    }

    // Wider than a sample, so that the sum can leave the 16-bit range before it is clamped.
    std::int32_t predictor;
    std::uint32_t index;
};
} // namespace

// Loads and stores the state around a single code. The table lookup masks the code, so its upper
// four bits are ignored.
std::int16_t SND_DecodeImaNibble(std::uint8_t nibble, SndImaState& state)
{
    ImaChannel channel(state);
    const std::int16_t sample = channel.Decode(nibble);
    channel.Store(state);
    return sample;
}

void SND_DecodeImaAdpcm(const std::uint8_t* codes, std::int16_t* output, std::uint32_t count, bool stereo,
                        SndImaState* state)
{
    if (stereo)
    {
        ImaChannel left(state[0]);
        ImaChannel right(state[1]);
        // Two frames a step: the left codes of both bytes make one pair, the right codes the other.
        std::size_t i = 0;
        for (; i + 2 <= count; i += 2)
        {
            const std::uint32_t a = codes[i];
            const std::uint32_t b = codes[i + 1];
            // Regroups the nibbles by channel: bytes 0x12 and 0x34 give the left pair 0x13 and the
            // right pair 0x24. The stride of 2 leaves the places between for the other channel.
            left.DecodePair((a & 0xF0) | (b >> 4), output + 2 * i, 2);
            right.DecodePair((a & 15) << 4 | (b & 15), output + 2 * i + 1, 2);
        }
        // An odd count leaves one frame, which is one byte with a code for each channel.
        if (i < count)
        {
            output[2 * i] = left.Decode(codes[i] >> 4);
            output[2 * i + 1] = right.Decode(codes[i] & 15);
        }
        left.Store(state[0]);
        right.Store(state[1]);
        return;
    }
    ImaChannel mono(state[0]);
    std::uint32_t i = 0;
    for (; i + 2 <= count; i += 2)
    {
        mono.DecodePair(codes[i / 2], output + i, 1);
    }
    // For an odd count just the high nibble of the last byte is decoded; its low nibble does not
    // reach the state. A count of 5 ends on the high nibble of codes[2].
    if (i < count)
    {
        output[i] = mono.Decode(codes[i / 2] >> 4);
    }
    mono.Store(state[0]);
}

TImaAdpcm::TImaAdpcm() = default;

TImaAdpcm::~TImaAdpcm()
{
    SND_fn_vFreeSnd(inBuffer);
}

bool TImaAdpcm::SetFormat(const SndFormat& candidate)
{
    // The base class decides first, so a refused format leaves channels and stereo as they were.
    if (!TDecoder::SetFormat(candidate))
    {
        return false;
    }
    channels = candidate.channels;
    stereo = channels != 1;
    return true;
}

// Prepares the node for another stream. The input is let go, not destroyed, and inBuffer stays for
// reuse. The header bytes and channel states need no clearing, because a complete new header
// overwrites them before codes are decoded.
void TImaAdpcm::Reset()
{
    state = SND_kNodeRunning;
    if (input)
    {
        input = nullptr;
        --inputCount;
    }
    // The frame size is computed from channels, so SetFormat has to be called again before the
    // next read.
    channels = 0;
    framesOut = 0;
    hasPending = false;
    headerRead = false;
    finishPending = false;
    rawFramesLeft = SND_kImaRawFrames;
    headerGot_ = 0;
    partialGot_ = 0;
}

std::uint32_t TImaAdpcm::GetInputBlockSize()
{
    const auto frames =
        static_cast<std::uint32_t>(SND_fn_rMulRealRealSnd(SND_StreamBufferDuration(), static_cast<SndReal>(format.rate)));
    // Four bits a sample is a quarter of the 16-bit size, and the extra byte makes up for the
    // division's rounding: 17640 stereo frames give 70560 / 4 + 1 = 17641 bytes.
    return frames * format.channels * 2 / 4 + 1;
}

bool TImaAdpcm::GrowBuffer(std::uint32_t bytes)
{
    // The buffer grows but does not shrink, so requests of a steady size allocate once.
    if (bytes <= inBufferSize && inBuffer)
    {
        return true;
    }
    // The old contents are dropped rather than copied. That works because Consume uses up all the
    // bytes of a read or moves them into members before the next one.
    SND_fn_vFreeSnd(inBuffer);
    inBuffer = static_cast<std::uint8_t*>(SND_fn_pvMallocSnd(bytes));
    inBufferSize = inBuffer ? bytes : 0;
    return inBuffer != nullptr;
}

// The caller must not pass more bytes than the plan in ReadFrames allows, because the plain frames
// and the stereo codes are written without checking room.
int TImaAdpcm::Consume(const std::uint8_t* bytes, std::uint32_t count, std::int16_t* out, std::uint32_t room,
                       std::uint32_t& produced)
{
    std::uint32_t at = 0;
    if (!headerRead)
    {
        // The header may arrive in pieces: after 20 bytes the next call takes 8 and decoding goes
        // on from there.
        const std::uint32_t take = std::min(count, SND_kImaHeaderBytes - headerGot_);
        std::memcpy(header + headerGot_, bytes, take);
        headerGot_ += take;
        at += take;
        if (headerGot_ < SND_kImaHeaderBytes)
        {
            return 0;
        }
        char text[96];
        const std::uint32_t id = resource ? resource->id : 0;
        if (header[0] != kVersion)
        {
            std::snprintf(text, sizeof text, "TImaAdpcm: IMA-ADPCM version seems to be too old (res id 0x%x).", id);
            SND_fn_vDisplayError(8, text);
            return -1;
        }
        // The stereo flag must agree with the output format, since the nibbles of a byte are two
        // channels in one case and two successive samples in the other.
        if (static_cast<std::int8_t>(header[12]) != (stereo ? 1 : 0))
        {
            std::snprintf(text, sizeof text, "TImaAdpcm: Incoherency in IMA-ADPCM resource header (res id 0x%x).",
                          id);
            SND_fn_vDisplayError(8, text);
            return -1;
        }
        // Starting predictor and index of each channel. The index byte is signed and clamped so
        // that it can't leave the tables: 0xFF reads as -1 and becomes 0, 100 becomes 88.
        adpcmState[0] = {Word16(header + 16), static_cast<std::int8_t>(std::clamp<int>(static_cast<std::int8_t>(header[18]), 0, 88)), 0};
        adpcmState[1] = {Word16(header + 20), static_cast<std::int8_t>(std::clamp<int>(static_cast<std::int8_t>(header[22]), 0, 88)), 0};
        headerRead = true;
    }
    const std::uint32_t frameBytes = channels * 2;
    while (rawFramesLeft > 0 && at < count)
    {
        // A plain frame is put together in partialFrame_ and copied out once whole, so a read that
        // stops inside a frame doesn't count it as produced.
        const std::uint32_t take = std::min(count - at, frameBytes - partialGot_);
        std::memcpy(partialFrame_ + partialGot_, bytes + at, take);
        partialGot_ += take;
        at += take;
        if (partialGot_ == frameBytes)
        {
            std::memcpy(out + std::size_t{produced} * channels, partialFrame_, frameBytes);
            ++produced;
            --rawFramesLeft;
            partialGot_ = 0;
        }
    }
    if (stereo)
    {
        // One byte is one frame here. If the plain frames took all the bytes, the count is 0 and
        // the states stay as they are.
        SND_DecodeImaAdpcm(bytes + at, out + std::size_t{produced} * 2, count - at, true, adpcmState);
        produced += count - at;
        return 0;
    }
    // Mono: two samples a byte while both have room; a second sample without room waits for the next call.
    const std::uint32_t whole = std::min(count - at, (room - std::min(room, produced)) / 2);
    SND_DecodeImaAdpcm(bytes + at, out + produced, 2 * whole, false, adpcmState);
    produced += 2 * whole;
    // At most one byte is left for this loop, as ReadFrames asks for (codeRoom + 1) / 2 bytes.
    // With room for 5 samples, two bytes fill 4, the third byte's first sample fills the fifth
    // place and its second is held.
    for (at += whole; at < count; ++at)
    {
        // Both nibbles are decoded even when one sample has no place, so the state stands at a
        // byte boundary for the next call.
        const std::int16_t first = SND_DecodeImaNibble(bytes[at] >> 4, adpcmState[0]);
        const std::int16_t second = SND_DecodeImaNibble(bytes[at] & 15, adpcmState[0]);
        out[produced++] = first;
        if (produced < room)
        {
            out[produced++] = second;
        }
        else
        {
            pendingSample = second;
            hasPending = true;
        }
    }
    return 0;
}

bool TImaAdpcm::Finish(std::int16_t* out, std::uint32_t room, std::uint32_t& produced)
{
    // The held sample comes before the final one in time. Its flag is cleared as soon as it is
    // written, so a repeated call doesn't write it twice: with room for 1, the first call writes
    // it and answers false, the next writes the final sample.
    if (hasPending)
    {
        if (produced >= room)
        {
            return false;
        }
        out[produced++] = pendingSample;
        hasPending = false;
    }
    // The headerRead test keeps bytes left from an earlier stream, or an incomplete header, from
    // adding a sample.
    if (header[24] == 1 && headerRead)
    {
        if (produced >= room)
        {
            return false;
        }
        // The header holds a single value, which goes to each channel of the last frame.
        for (std::uint32_t c = 0; c < channels; ++c)
        {
            out[std::size_t{produced} * channels + c] = Word16(header + 26);
        }
        ++produced;
    }
    return true;
}

int TImaAdpcm::ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    produced = 0;
    if (state == SND_kNodeEnded || state == SND_kNodePaused)
    {
        return state;
    }
    if (request.count == 0)
    {
        return SND_kReadMore;
    }
    if (!input)
    {
        return SND_kReadError;
    }
    auto* out = static_cast<std::int16_t*>(request.buffer);
    const std::uint32_t room = request.count;
    // The input has already reported its end, so it is not read again; this branch repeats until
    // the last samples have fitted.
    if (finishPending)
    {
        if (!Finish(out, room, produced))
        {
            framesOut += produced;
            return SND_kReadMore;
        }
        finishPending = false;
        state = SND_kNodeEnded;
        framesOut += produced;
        return SND_kReadEndNow;
    }
    // Plan: the header's rest, the plain frames' rest, then codes for what room is left; a mono sample
    // held back takes one place, and an odd mono count asks one byte more (its second sample is held).
    const std::uint32_t frameBytes = channels * 2;
    const std::uint32_t rawFrames = std::min(room, rawFramesLeft);
    // Bytes already held from an earlier short read are not asked for again. A first stereo
    // request of 100 frames needs 28 + 10 * 4 + 90 = 158 bytes, a mono one 28 + 20 + 45 = 93.
    std::uint32_t bytes = (headerRead ? 0 : SND_kImaHeaderBytes - headerGot_) + rawFrames * frameBytes -
                          (rawFrames > 0 ? partialGot_ : 0);
    const std::uint32_t codeRoom = room - rawFrames - (hasPending ? 1 : 0);
    // Codes are asked for once the remaining plain frames all fit in this request. The last test
    // refuses a codeRoom that wrapped below zero.
    if (rawFramesLeft <= room && codeRoom > 0 && codeRoom <= room)
    {
        bytes += stereo ? codeRoom : (codeRoom + 1) / 2;
    }
    // The lower limit is 512 bytes for mono and 1024 for stereo, so small first requests don't
    // lead to repeated growing.
    if (!GrowBuffer(std::max(bytes, (1024u << channels) / 4)))
    {
        SND_fn_vDisplayError(10, "IMA input buffer is not valid.");
        state = SND_kNodeEnded;
        return SND_kReadError;
    }
    // The held sample precedes whatever the new codes give, so it has to go out before Consume
    // appends to the buffer.
    if (hasPending && rawFramesLeft == 0)
    {
        out[produced++] = pendingSample;
        hasPending = false;
    }
    int status = SND_kReadMore;
    // Nothing is read when the held sample alone filled the request; the answer is then that more
    // can be read.
    if (bytes > 0)
    {
        SndReadRequest forwarded{bytes, inBuffer};
        std::uint32_t got = 0;
        status = input->ReadBytes(forwarded, got, this);
        got = std::min(got, bytes);
        if (Consume(inBuffer, got, out, room, produced) != 0)
        {
            state = SND_kNodeEnded;
            framesOut += produced;
            return SND_kReadError;
        }
        switch (status)
        {
        case SND_kReadMore:
        case SND_kReadNearEnd:
        case SND_kReadNotReady:
            break;
        case SND_kReadEndNow:
            if (Finish(out, room, produced))
            {
                state = SND_kNodeEnded;
            }
            else
            {
                // The end is kept from the caller until the last samples are out; otherwise it
                // would have no cause to ask for them.
                finishPending = true;
                status = SND_kReadMore;
            }
            break;
        default:
            state = SND_kNodeEnded;
            break;
        }
    }
    framesOut += produced;
    return status;
}

