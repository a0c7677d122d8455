/*
 * Reads a sample's words from fixed byte offsets of a stored descriptor into a plain struct, and
 * judges them in a separate step. Reading accepts any value, so the check has to pass before the
 * words serve as sizes, offsets or shifts. The check stops at its first fault and sends one report
 * with the resource's number and group.
 */
#include "Extern/Kelm/private/engine/common/src/resources/sndsamplewords.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"

#include <cstdio>

namespace
{
// Byte offsets of the sample's words in the descriptor.
constexpr std::size_t kAttackBytes = 8;
constexpr std::size_t kAttackFrames = 16;
constexpr std::size_t kTotalBytes = 24;
constexpr std::size_t kTotalFrames = 28;
constexpr std::size_t kFrequency = 32;
constexpr std::size_t kStreamed = 36;
constexpr std::size_t kDataOffset = 40;
constexpr std::size_t kInKind1 = 44;
constexpr std::size_t kFileName = 48;
constexpr std::size_t kBits = 88;
constexpr std::size_t kChannels = 92;
constexpr std::size_t kFlags = 96;
constexpr std::size_t kPan = 100;
constexpr std::size_t kReverb = 104;
constexpr std::size_t kPairs = 108;
constexpr std::size_t kVoiceLimit = 112;
constexpr std::size_t kDecoder = 116;
constexpr std::size_t kSampleShift = 120;

constexpr std::uint32_t kFlagLooping = 1;
constexpr std::uint32_t kFlag3D = 2;
constexpr std::uint32_t kFlagSoftware = 4;

constexpr std::uint32_t kLowestFrequency = 100;
constexpr std::uint32_t kHighestFrequency = 200000;

void Refuse(const SndResDescriptor& descriptor, const char* what)
{
    char text[160];
    std::snprintf(text, sizeof text, "Resource %u from the group %u: %s", SND_ResourceNumber(descriptor.Id()),
                  SND_ResourceGroup(descriptor.Id()), what);
    SND_fn_vDisplayErrorEx(24, text, 3);
}
}

SndSampleWords SND_GetSampleWords(const SndResDescriptor& d)
{
    SndSampleWords w{};
    w.attackBytes = d.Word(kAttackBytes);
    w.attackFrames = d.Word(kAttackFrames);
    w.totalBytes = d.Word(kTotalBytes);
    w.totalFrames = d.Word(kTotalFrames);
    w.frequency = d.Word(kFrequency);
    w.streamed = d.Word(kStreamed) != 0;
    w.dataOffset = d.Word(kDataOffset);
    w.inKind1 = d.Word(kInKind1) != 0;
    // The name's bytes as stored, cut at the limit (the terminator stays).
    for (std::size_t i = 0; i < SND_C_SAMPLE_FILE_NAME_LIMIT; ++i)
    {
        // Picks the word that holds byte i and shifts that byte down, lowest byte first. For i = 6
        // it reads the word at 48 + 4 = 52 and shifts by 16, which yields that word's third byte.
        w.fileName[i] = static_cast<char>(d.Word(kFileName + i / 4 * 4) >> (8 * (i % 4)));
    }
    w.bits = d.Word(kBits);
    w.channels = d.Word(kChannels);
    // One word carries three switches: a value of 5 means looping and software, but not 3-D.
    const std::uint32_t flags = d.Word(kFlags);
    w.looping = (flags & kFlagLooping) != 0;
    w.is3D = (flags & kFlag3D) != 0;
    w.software = (flags & kFlagSoftware) != 0;
    w.pan = d.Word(kPan);
    w.reverb = d.Word(kReverb);
    w.pairs = d.Word(kPairs);
    // The signed cast turns a stored 0xFFFFFFFF into -1, the value for no limit.
    w.voiceLimit = static_cast<std::int32_t>(d.Word(kVoiceLimit));
    w.decoder = d.Word(kDecoder);
    w.sampleShift = d.Word(kSampleShift);
    return w;
}

bool SND_CheckSampleWords(const SndResDescriptor& descriptor, const SndSampleWords& w, std::uint64_t blockSize)
{
    const char* fault = nullptr;
    if (w.frequency < kLowestFrequency || w.frequency > kHighestFrequency)
    {
        fault = "frequency out of range";
    }
    else if (w.bits != 8 && w.bits != 16)
    {
        fault = "bits per sample not 8 or 16";
    }
    else if (w.channels != 1 && w.channels != 2)
    {
        fault = "channel count not 1 or 2";
    }
    else if (w.attackBytes > w.totalBytes || w.attackFrames > w.totalFrames)
    {
        fault = "attack longer than the sample";
    }
    else if (w.pairs > SND_C_SAMPLE_MAX_PAIRS)
    {
        fault = "too many buffer pairs";
    }
    else if (!w.streamed && std::uint64_t{w.dataOffset} + w.totalBytes > blockSize)
    {
        // The sum is made in 64 bits, since offset 0xFFFFFFF0 plus 0x20 bytes would wrap to 0x10
        // in 32 bits and pass. Data that ends exactly at blockSize is accepted. Streamed samples
        // skip the test because their offset points into their own file.
        fault = "data outside its block";
    }
    else if (w.inKind1 && w.sampleShift > 31)
    {
        // C++ leaves the shift of a 32-bit value by 32 or more undefined. The word is tested only
        // when inKind1 is set.
        fault = "sample shift above 31";
    }
    if (fault)
    {
        Refuse(descriptor, fault);
        return false;
    }
    return true;
}
