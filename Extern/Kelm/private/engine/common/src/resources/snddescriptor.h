// The stored resource descriptor: 132 bytes of little-endian 32-bit words, read word by word.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t SND_C_DESCRIPTOR_SIZE = 132;
inline constexpr std::size_t SND_C_DESCRIPTOR_WORDS = SND_C_DESCRIPTOR_SIZE / 4;

enum SndResourceType : std::int32_t
{
    SND_C_RES_SAMPLE = 1,
    SND_C_RES_SEQUENCE = 2,
    SND_C_RES_SWITCH = 3,
    SND_C_RES_RANDOM = 4,
    SND_C_RES_THEME = 5,
    SND_C_RES_MULTITRACK = 6,
    SND_C_RES_MULTILAYER = 7,
    SND_C_RES_SILENCE = 8,
    SND_C_RES_SYNTH = 9,
};

// The descriptor's words; a field is named by its byte offset, as the stored form defines it.
struct SndResDescriptor
{
    std::array<std::uint32_t, SND_C_DESCRIPTOR_WORDS> words{};

    std::uint32_t Word(std::size_t offset) const { return words[offset / 4]; }
    std::uint32_t Id() const { return Word(0); }
    std::int32_t Type() const { return static_cast<std::int32_t>(Word(4)); }
    std::uint32_t ArrayOffset() const { return Word(12); }
    std::int32_t VolumeOffset() const { return static_cast<std::int32_t>(Word(20)); }
};

// False when fewer than 132 bytes are given.
bool SND_ReadDescriptor(const std::uint8_t* bytes, std::size_t size, SndResDescriptor* out);
// The resource number (low half of the id) and its group (high half).
inline std::uint32_t SND_ResourceNumber(std::uint32_t id) { return id & 0xFFFF; }
inline std::uint32_t SND_ResourceGroup(std::uint32_t id) { return id >> 16; }

// Which sub-block holds a non-streamed resource's data: 0, 1 or 2; -2 with error 24 when there is none.
std::int32_t SND_DescriptorSubBlockKind(const SndResDescriptor& descriptor);
