// Profile files written from the format: "TVM4", the 22-byte UTF-16 name, then chunks {type, size, check}
// and their bodies; knobs set any header field, flip bytes and cut the file. Chunk bodies: a 16-bit version
// then 32-bit little-endian words (floats as their IEEE single bits), cut after any number of words.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

inline std::uint32_t FloatWord(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

std::string ChunkBodyBytes(std::uint16_t version, const std::vector<std::uint32_t>& words);

// The profile chunk check computed bit by bit: the complement of the common CRC-32 ("abc" gives 0xCADBBE3D).
std::uint32_t ProfileCheck(const std::string& body);

struct ProfileChunk
{
    std::uint32_t type;
    std::string body;
    // Overrides of the header fields; when unset, the body's size and check.
    std::int64_t size = -1;
    std::int64_t check = -1;
};

std::string ProfileFileBytes(const std::u16string& name, const std::vector<ProfileChunk>& chunks,
                             const std::string& magic = "TVM4");

// The 31 words of a version-261 video chunk from the 30 record fields in record order (mode, gamma,
// contrast, brightness, four levels, toggles 0..19): fields 0..9, the shadows-enabled word, fields 10..25,
// then 27, 28, 29 and 26.
std::vector<std::uint32_t> VideoChunkWords261(const std::int32_t (&fields)[30], std::uint32_t shadowsEnabled);
// The record fields of the video settings' defaults, with VSync off (field 19) as given.
void DefaultVideoFields(std::int32_t (&fields)[30], std::int32_t vsyncOff = 0);
