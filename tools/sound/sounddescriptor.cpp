/*
 * Builds 132-byte sound descriptors and the extra data a synth needs, as little-endian words in
 * byte vectors. WriteSampleDescriptor and WriteSynthDescriptor turn their struct into a list of
 * offset and value pairs and hand it to WriteSoundDescriptor, which zero-fills the record and
 * stores the words through PutWord. For a synth, the slot table and its arrays are first gathered
 * as 32-bit words, then turned into bytes by WriteSoundWords. No state outlives a call.
 */
#include "tools/sound/sounddescriptor.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tvm_tools
{

namespace
{
// Stores the low byte first whatever the host's byte order, so 0x01020304 becomes 04 03 02 01. The
// offset must be a multiple of 4 and leave room for the whole word: in a 132-byte descriptor 128
// is accepted, while 130 and 132 throw.
void PutWord(std::vector<uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    if (offset % 4 != 0 || offset + 4 > bytes.size())
    {
        throw std::out_of_range("descriptor word outside the descriptor");
    }
    for (int i = 0; i < 4; ++i)
    {
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}
} // namespace

// The given words are written after the header and in list order, so a pair at offset 0, 4, 12 or
// 20 replaces the header's value, and of two pairs with the same offset the later one stays.
std::vector<uint8_t> WriteSoundDescriptor(std::uint32_t id, std::int32_t type, std::uint32_t arrayOffset,
                                          std::int32_t volume,
                                          const std::vector<std::pair<std::size_t, std::uint32_t>>& words)
{
    std::vector<uint8_t> bytes(kSoundDescriptorSize, 0);
    PutWord(bytes, 0, id);
    PutWord(bytes, 4, static_cast<std::uint32_t>(type));
    PutWord(bytes, 12, arrayOffset);
    // The cast keeps the two's complement bits, so a volume of -1 is stored as 0xFFFFFFFF.
    PutWord(bytes, 20, static_cast<std::uint32_t>(volume));
    for (const auto& [offset, value] : words)
    {
        PutWord(bytes, offset, value);
    }
    return bytes;
}

// Writes a type 1 descriptor with array offset 0. The scalars go through the word list; the file
// name is bytes rather than words, so it is copied in afterwards, over a range the list leaves at
// zero.
std::vector<uint8_t> WriteSampleDescriptor(const SoundSampleDescriptor& s)
{
    namespace w = sample_word;
    // The flags share one word: a looping, software-mixed sample that is not 3-D gives 1 + 4 = 5.
    const std::uint32_t flags =
        (s.looping ? w::kFlagLooping : 0) | (s.is3D ? w::kFlag3D : 0) | (s.software ? w::kFlagSoftware : 0);
    std::vector<uint8_t> bytes = WriteSoundDescriptor(s.id, 1, 0, s.volume,
                                                      {{w::kAttackBytes, s.attackBytes},
                                                       {w::kAttackFrames, s.attackFrames},
                                                       {w::kTotalBytes, s.totalBytes},
                                                       {w::kTotalFrames, s.totalFrames},
                                                       {w::kFrequency, s.frequency},
                                                       {w::kStreamed, s.streamed ? 1u : 0u},
                                                       {w::kDataOffset, s.dataOffset},
                                                       {w::kInKind1, s.inKind1 ? 1u : 0u},
                                                       {w::kBits, s.bits},
                                                       {w::kChannels, s.channels},
                                                       {w::kFlags, flags},
                                                       {w::kPan, s.pan},
                                                       {w::kReverb, s.reverb},
                                                       {w::kPairs, s.pairs},
                                                       {w::kVoiceLimit, static_cast<std::uint32_t>(s.voiceLimit)},
                                                       {w::kDecoder, s.decoder},
                                                       {w::kSampleShift, s.sampleShift},
                                                       {w::kKind2Left, s.kind2Left},
                                                       {w::kKind2Right, s.kind2Right}});
    // A name of 40 characters keeps its first 37, which fill bytes 48 to 84. Bytes 85 to 87 stay
    // zero and end the string before the bits word at 88; a higher limit could lose that
    // terminator.
    const std::size_t length = std::min(s.fileName.size(), kSampleFileNameLimit);
    std::copy_n(s.fileName.begin(), length, bytes.begin() + w::kFileName);
    return bytes;
}

std::uint32_t SoundFloatWord(float value)
{
    std::uint32_t word;
    // Copying the bytes keeps the bit pattern, where a cast would convert the number: 1.0f must
    // give 0x3F800000, not 1.
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// Writes a type 9 descriptor and the matching extra bytes. The offsets in the slot table already
// include blockOffset, so the caller must place the extra bytes at exactly that position in the
// block; moving them later would leave the descriptor and the table pointing elsewhere.
SoundSynthWritten WriteSynthDescriptor(const SoundSynthDescriptor& s, std::uint32_t blockOffset)
{
    namespace w = synth_word;
    const auto f = SoundFloatWord;
    const auto count = static_cast<std::uint32_t>(s.slots.size());
    SoundSynthWritten out;
    out.descriptor = WriteSoundDescriptor(s.id, 9, blockOffset, s.volume,
                                          {{w::kFrequency, s.frequency},
                                           {w::kBits, s.bits},
                                           {w::k3D, s.is3D ? 1u : 0u},
                                           {w::kBurstVoice, s.burstVoice ? 1u : 0u},
                                           {w::kLowPass, s.lowPass ? 1u : 0u},
                                           {w::kDampingOffset, f(s.dampingOffset)},
                                           {w::kMaxSpeed, f(s.maxSpeed)},
                                           {w::kObjectGain, f(s.objectGain)},
                                           {w::kBurstLevel, f(s.burstLevel)},
                                           {w::kNoiseDecay, f(s.noiseDecay)},
                                           {w::kBurstGain, f(s.burstGain)},
                                           {w::kGrainMaxLevel, f(s.grainMaxLevel)},
                                           {w::kRollingLevel, f(s.rollingLevel)},
                                           {w::kLowFrequency, f(s.lowFrequency)},
                                           {w::kHighFrequency, f(s.highFrequency)},
                                           {w::kChannels, s.channels},
                                           {w::kScrapingLevel, f(s.scrapingLevel)},
                                           {w::kSlotCount, count}});
    // The arrays follow the table.
    std::vector<std::uint32_t> table;
    // Kept apart from the table while looping, because the slot entries must lie side by side with
    // no float data between them.
    std::vector<std::uint32_t> arrays;
    // The first array starts after the whole table, at 20 bytes (five words) a slot. With
    // blockOffset 100 and two slots that is 140.
    std::uint32_t next = blockOffset + count * 20;
    for (const SoundSynthSlot& slot : s.slots)
    {
        const auto modes = static_cast<std::uint32_t>(slot.modes.size());
        const auto coefficients = static_cast<std::uint32_t>(slot.coefficients.size());
        // Continuing from 140, a slot with 2 modes and 3 coefficients has its modes at 140 and its
        // coefficients at 140 + 24 = 164. An empty slot still gets an entry, with zero counts and
        // both offsets equal to next.
        table.insert(table.end(), {static_cast<std::uint32_t>(slot.key), next, modes, next + modes * 12, coefficients});
        for (const SoundSynthMode& mode : slot.modes)
        {
            arrays.insert(arrays.end(), {f(mode.frequency), f(mode.amplitude), f(mode.decay)});
        }
        for (float c : slot.coefficients)
        {
            arrays.push_back(f(c));
        }
        // Must advance by just what the loops above appended, three floats a mode and one a
        // coefficient, or the later slots' offsets drift. In the example next becomes 140 + 24 +
        // 12 = 176.
        next += modes * 12 + coefficients * 4;
    }
    table.insert(table.end(), arrays.begin(), arrays.end());
    out.extra = WriteSoundWords(table);
    return out;
}

// The vector is sized at four bytes a word beforehand, so each offset passes PutWord's checks. An
// empty list gives an empty result.
std::vector<uint8_t> WriteSoundWords(const std::vector<std::uint32_t>& words)
{
    std::vector<uint8_t> bytes(words.size() * 4, 0);
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        PutWord(bytes, i * 4, words[i]);
    }
    return bytes;
}

} // namespace tvm_tools
