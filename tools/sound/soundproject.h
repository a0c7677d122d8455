// Writes a sound project file (".SP0"): the 204-byte header and, right after it, the data block with the
// reverb, occlusion-material, MultiTrack-channel, sound-texture and bank-set tables, the bank sets' member
// lists, the table of contents and the renderer data. Damage goes through tools/archive/patch.h: every
// header word is at its offset below, so any count, offset, size or version can be replaced and the file
// cut at any byte.
#pragma once

#include "tools/sound/soundtoc.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tvm_tools
{

namespace project_word
{
constexpr std::size_t kVersion = 0;
constexpr std::size_t kNameLength = 4;
constexpr std::size_t kLoadType = 8; // 8 bytes
constexpr std::size_t kLocalised = 16;
constexpr std::size_t kMaxStreams = 24;
constexpr std::size_t kObstructionRatio = 28;
constexpr std::size_t kDataOffset = 56;
constexpr std::size_t kDataSize = 60;
constexpr std::size_t kStreamTime = 64;
constexpr std::size_t kReverbs = 68; // each table: offset, then count
constexpr std::size_t kOcclusions = 76;
constexpr std::size_t kChannels = 84;
constexpr std::size_t kTextures = 92;
constexpr std::size_t kBankSets = 100;
constexpr std::size_t kTocPresent = 108;
constexpr std::size_t kTocOffset = 112;
constexpr std::size_t kRendererKind = 116;
constexpr std::size_t kRendererPairs = 120; // two {offset, present}
constexpr std::size_t kDefaultTimes = 136;
constexpr std::size_t kDefaultWords = 160;
constexpr std::size_t kRollOff = 184;
constexpr std::size_t kEventNames = 200;
constexpr std::size_t kHeaderSize = 204;
} // namespace project_word

constexpr std::uint32_t kSoundProjectVersion = 0x00120009;

struct SoundReverb
{
    std::int32_t id = 0;
    std::vector<std::uint8_t> properties; // zero-padded to 232 bytes
};

struct SoundOcclusion
{
    std::int32_t id = 0;
    std::int32_t occlusion = 0;
    float lowFrequencyRatio = 0;
    float roomRatio = 0;
    float directRatio = 0;
};

struct SoundTexture
{
    std::int32_t id = 0;
    std::uint32_t editorId = 0;
    float rate = 0;
    float damping = 0;
};

struct SoundChannel
{
    std::string name;
    std::int32_t id = 0;
};

struct SoundBankSet
{
    std::string name;                 // at most 36 bytes
    std::vector<std::string> members; // bank names, at most 36 bytes each
};

struct SoundProject
{
    std::uint32_t version = kSoundProjectVersion;
    std::uint32_t nameLength = 32;
    std::string loadType = "BANK"; // at most 8 bytes
    std::uint32_t localised = 0;
    std::array<std::uint32_t, 10> settings{}; // header words 20 to 52 (24 and 28 below win)
    std::uint32_t maxStreams = 0;
    float obstructionRatio = 0;
    std::uint32_t streamTime = 0;
    std::vector<SoundReverb> reverbs;
    std::vector<SoundOcclusion> occlusions;
    std::vector<SoundChannel> channels;
    std::vector<SoundTexture> textures;
    std::vector<SoundBankSet> bankSets;
    std::uint32_t tocPresent = 1;
    std::vector<SoundTocEntry> toc;
    std::uint32_t rendererKind = 0;
    std::array<std::vector<std::uint8_t>, 2> rendererData; // present when not empty
    std::array<std::int32_t, 6> defaultTimes{};            // 16.16
    std::array<std::int32_t, 6> defaultWords{};
    std::array<std::int32_t, 4> rollOff{65536, -1, -1, -1}; // 16.16, -1 not set (the first always)
    std::uint32_t eventNames = 0;
};

// The stored tables alone, as the data block holds them.
struct SoundProjectTables
{
    std::vector<std::uint8_t> reverbs;
    std::vector<std::uint8_t> occlusions;
    std::vector<std::uint8_t> channels;
    std::vector<std::uint8_t> textures;
};

SoundProjectTables WriteSoundProjectTables(const SoundProject& project);
std::vector<std::uint8_t> WriteSoundProject(const SoundProject& project);

} // namespace tvm_tools
