// Writes a sound bank file (".SB0"): the 28-byte header (version, event count, resource count, sub-block
// count, extra data size, 8 bytes of allocation parameters), the 108-byte event records, the 132-byte
// resource descriptors, the extra data, the sub-block table of {id, size} and each sub-block's data, one
// section after the other. Records are written in the given order (the library expects events sorted by
// editor id). Damage goes through tools/archive/patch.h: the header words are at their offsets below and
// SoundBankLayoutOf gives where every section starts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tvm_tools
{

namespace bank_word
{
constexpr std::size_t kVersion = 0;
constexpr std::size_t kEventCount = 4;
constexpr std::size_t kResourceCount = 8;
constexpr std::size_t kSubBlockCount = 12;
constexpr std::size_t kExtraSize = 16;
constexpr std::size_t kAllocation = 20; // 8 bytes
constexpr std::size_t kHeaderSize = 28;
} // namespace bank_word

constexpr std::uint32_t kSoundBankVersion = 0x00120009;
constexpr std::size_t kSoundEventSize = 108;

// Event record words by byte offset: 0 editor id, 4 kind, 72 bound flag (written 0); references at 8, 12
// and 16 are binary ids (-1 none), kind 11's case table offset and count at 20 and 24.
std::vector<std::uint8_t> WriteSoundEvent(std::uint32_t editorId, std::int32_t kind,
                                          const std::vector<std::pair<std::size_t, std::uint32_t>>& words);

struct SoundSubBlock
{
    std::int32_t id = 0; // the memory kind: 0 and 1 stay loaded, 2 is released after the load
    std::vector<std::uint8_t> data;
};

struct SoundBank
{
    std::uint32_t version = kSoundBankVersion;
    std::array<std::uint8_t, 8> allocation{};
    std::vector<std::vector<std::uint8_t>> events;      // 108 bytes each
    std::vector<std::vector<std::uint8_t>> descriptors; // 132 bytes each
    std::vector<std::uint8_t> extra;
    std::vector<SoundSubBlock> subBlocks;
};

struct SoundBankLayout
{
    std::size_t events;
    std::size_t descriptors;
    std::size_t extra;
    std::size_t subBlockTable;
    std::size_t data; // the first sub-block's bytes
    std::size_t size;
};

SoundBankLayout SoundBankLayoutOf(const SoundBank& bank);
std::vector<std::uint8_t> WriteSoundBank(const SoundBank& bank);

} // namespace tvm_tools
