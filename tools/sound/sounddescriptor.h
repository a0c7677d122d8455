// Writes the sound library's 132-byte resource descriptors: the common header (id, type, array offset,
// volume) and the type's own words. Damage goes through tools/archive/patch.h (U32Patch at any offset).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tvm_tools
{

constexpr std::size_t kSoundDescriptorSize = 132;

// The sample's words: where each lives in the descriptor, by byte offset. Words 0, 4, 12, 20, 36, 44, 124
// and 128 have their fixed meanings; the rest are placed here once, and the library reads them from the
// same places.
namespace sample_word
{
constexpr std::size_t kAttackBytes = 8;
constexpr std::size_t kAttackFrames = 16;
constexpr std::size_t kTotalBytes = 24;
constexpr std::size_t kTotalFrames = 28;
constexpr std::size_t kFrequency = 32;
constexpr std::size_t kStreamed = 36;
constexpr std::size_t kDataOffset = 40; // in its sub-block, or in its own file when streamed
constexpr std::size_t kInKind1 = 44;
constexpr std::size_t kFileName = 48; // 40 bytes: at most 37 characters and their NUL
constexpr std::size_t kFileNameBytes = 40;
constexpr std::size_t kBits = 88;
constexpr std::size_t kChannels = 92;
constexpr std::size_t kFlags = 96; // bit 0 looping, bit 1 3-D, bit 2 software mixing
constexpr std::size_t kPan = 100;  // the word before the reverb word
constexpr std::size_t kReverb = 104;
constexpr std::size_t kPairs = 108;      // buffer pairs made when the sample loads
constexpr std::size_t kVoiceLimit = 112; // -1: none
constexpr std::size_t kDecoder = 116;
constexpr std::size_t kSampleShift = 120;
constexpr std::size_t kKind2Left = 124;
constexpr std::size_t kKind2Right = 128;

constexpr std::uint32_t kFlagLooping = 1;
constexpr std::uint32_t kFlag3D = 2;
constexpr std::uint32_t kFlagSoftware = 4;
} // namespace sample_word

// The theme's words by byte offset: 12 (its part array), 40, 44 and the two transition pairs at 48 to 60
// have their fixed meanings; the other scalars are placed here once, and the library reads them from the
// same places. A part entry is five words {child id, section start, section end, section repeat, spare}.
namespace theme_word
{
constexpr std::size_t kStartIndex = 24;
constexpr std::size_t kPartCount = 28;
constexpr std::size_t kRepeatCount = 32; // 0: the theme loops
constexpr std::size_t kDuration = 36;
constexpr std::size_t kEntryCount = 40;
constexpr std::size_t kExtraOffset = 44; // bytes from the part array; -1 none
constexpr std::size_t kFadeInTime = 48;  // -1.0: the project's default pair
constexpr std::size_t kFadeInCurve = 52;
constexpr std::size_t kFadeOutTime = 56;
constexpr std::size_t kFadeOutCurve = 60;
constexpr std::size_t kTrackMask = 64;
constexpr std::size_t kTransitionMode = 68;
constexpr std::size_t kImmediateFadeOut = 72;
constexpr std::size_t kCopied = 76;
} // namespace theme_word

// The synth's words by byte offset: 12 (its slot table) and 92 (the slot count) have their fixed meanings,
// as do 32 (the 3-D flag) and 84 (the channel count); the rest are placed here once, and the library reads
// them from the same places. Reals are 32-bit floats. A slot entry is five words {key (-1 free), offset of
// its modes (frequency, amplitude, decay triples of floats), mode count, offset of its coefficients
// (floats), coefficient count}, offsets from the start of the extra data block.
namespace synth_word
{
constexpr std::size_t kFrequency = 24;
constexpr std::size_t kBits = 28;
constexpr std::size_t k3D = 32;
constexpr std::size_t kBurstVoice = 36; // an impact also drives a burst voice
constexpr std::size_t kLowPass = 40;    // rolling goes through a low-pass filter
constexpr std::size_t kDampingOffset = 44;
constexpr std::size_t kMaxSpeed = 48;
constexpr std::size_t kObjectGain = 52;
constexpr std::size_t kBurstLevel = 56; // dB
constexpr std::size_t kNoiseDecay = 60;
constexpr std::size_t kBurstGain = 64;
constexpr std::size_t kGrainMaxLevel = 68;
constexpr std::size_t kRollingLevel = 72; // attenuation in dB
constexpr std::size_t kLowFrequency = 76;
constexpr std::size_t kHighFrequency = 80;
constexpr std::size_t kChannels = 84;
constexpr std::size_t kScrapingLevel = 88; // attenuation in dB
constexpr std::size_t kSlotCount = 92;
} // namespace synth_word

constexpr std::size_t kSampleFileNameLimit = 37;

struct SoundSampleDescriptor
{
    std::uint32_t id = 0;
    std::int32_t volume = 0; // dB, 16.16
    std::uint32_t attackBytes = 0;
    std::uint32_t attackFrames = 0;
    std::uint32_t totalBytes = 0;
    std::uint32_t totalFrames = 0;
    std::uint32_t frequency = 44100;
    bool streamed = false;
    std::uint32_t dataOffset = 0;
    bool inKind1 = false;
    std::string fileName; // cut to kSampleFileNameLimit
    std::uint32_t bits = 16;
    std::uint32_t channels = 1;
    bool looping = false;
    bool is3D = false;
    bool software = false;
    std::uint32_t pan = 0;
    std::uint32_t reverb = 0;
    std::uint32_t pairs = 0;
    std::int32_t voiceLimit = -1;
    std::uint32_t decoder = 0;
    std::uint32_t sampleShift = 0;
    std::uint32_t kind2Left = 0;
    std::uint32_t kind2Right = 0;
};

struct SoundSynthMode
{
    float frequency = 440.0f;
    float amplitude = 1.0f;
    float decay = -10.0f; // per second
};

struct SoundSynthSlot
{
    std::int32_t key = -1;
    std::vector<SoundSynthMode> modes;
    std::vector<float> coefficients;
};

struct SoundSynthDescriptor
{
    std::uint32_t id = 0;
    std::int32_t volume = 0; // dB, 16.16
    std::uint32_t frequency = 22050;
    std::uint32_t bits = 16;
    std::uint32_t channels = 1;
    bool is3D = false;
    bool burstVoice = false;
    bool lowPass = false;
    float dampingOffset = 0.0f;
    float maxSpeed = 10.0f;
    float objectGain = 1.0f;
    float burstLevel = 0.0f;
    float noiseDecay = -20.0f;
    float burstGain = 0.5f;
    float grainMaxLevel = 1.0f;
    float rollingLevel = 0.0f;
    float lowFrequency = 200.0f;
    float highFrequency = 4000.0f;
    float scrapingLevel = 0.0f;
    std::vector<SoundSynthSlot> slots;
};

// A synth's descriptor and its part of an extra data block: the slot table, then every slot's modes and
// coefficients. `blockOffset` is where that part starts in the block (the table's offset).
struct SoundSynthWritten
{
    std::vector<uint8_t> descriptor;
    std::vector<uint8_t> extra;
};
SoundSynthWritten WriteSynthDescriptor(const SoundSynthDescriptor& synth, std::uint32_t blockOffset);
// The bits of a float, for descriptor words.
std::uint32_t SoundFloatWord(float value);

// Any type: the header and the given words ({byte offset, value}), the rest zero.
std::vector<uint8_t> WriteSoundDescriptor(std::uint32_t id, std::int32_t type, std::uint32_t arrayOffset,
                                          std::int32_t volume,
                                          const std::vector<std::pair<std::size_t, std::uint32_t>>& words);
std::vector<uint8_t> WriteSampleDescriptor(const SoundSampleDescriptor& sample);
// Part of an extra data block: the words little-endian, one after another (sequence ids, switch entries
// {id, key}, random entries {id, weight, may repeat, played}).
std::vector<uint8_t> WriteSoundWords(const std::vector<std::uint32_t>& words);

} // namespace tvm_tools
