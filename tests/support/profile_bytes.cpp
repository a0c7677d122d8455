/*
 * Builds profile file bytes in memory, little-endian whatever the host's order. ChunkBodyBytes
 * makes a body from a version and words, for which the two video functions supply the field
 * values, and ProfileFileBytes joins magic, name and chunks, calling ProfileCheck where no check
 * is given.
 */
#include "tests/support/profile_bytes.h"

namespace
{
void PutWord(std::string& bytes, std::uint32_t word)
{
    // Lowest byte first: 0x12345678 is appended as 78 56 34 12.
    for (int shift = 0; shift < 32; shift += 8)
    {
        bytes += static_cast<char>((word >> shift) & 0xFF);
    }
}
} // namespace

std::string ChunkBodyBytes(std::uint16_t version, const std::vector<std::uint32_t>& words)
{
    std::string bytes;
    bytes += static_cast<char>(version & 0xFF);
    bytes += static_cast<char>(version >> 8);
    for (std::uint32_t word : words)
    {
        PutWord(bytes, word);
    }
    return bytes;
}

std::uint32_t ProfileCheck(const std::string& body)
{
    // There is no final inversion, so an empty body gives 0xFFFFFFFF.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : body)
    {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
        {
            crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0u);
        }
    }
    return crc;
}

std::string ProfileFileBytes(const std::u16string& name, const std::vector<ProfileChunk>& chunks,
                             const std::string& magic)
{
    std::string bytes = magic;
    // The name field is fixed at 11 units: shorter names are padded with zeros, longer ones cut,
    // and one of exactly 11 has no terminator.
    for (std::size_t i = 0; i < 11; ++i)
    {
        const char16_t unit = i < name.size() ? name[i] : u'\0';
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    for (const ProfileChunk& chunk : chunks)
    {
        PutWord(bytes, chunk.type);
        // Negative means unset, so a size of 0 can still be forced on a chunk with a body.
        PutWord(bytes, chunk.size >= 0 ? static_cast<std::uint32_t>(chunk.size)
                                       : static_cast<std::uint32_t>(chunk.body.size()));
        PutWord(bytes, chunk.check >= 0 ? static_cast<std::uint32_t>(chunk.check) : ProfileCheck(chunk.body));
        bytes += chunk.body;
    }
    return bytes;
}

std::vector<std::uint32_t> VideoChunkWords261(const std::int32_t (&fields)[30], std::uint32_t shadowsEnabled)
{
    std::vector<std::uint32_t> words(fields, fields + 10);
    words.push_back(shadowsEnabled);
    for (int field : {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28, 29, 26})
    {
        words.push_back(static_cast<std::uint32_t>(fields[field]));
    }
    return words;
}

void DefaultVideoFields(std::int32_t (&fields)[30], std::int32_t vsyncOff)
{
    const std::int32_t head[10] = {800, 600, 1, 100, 100, 100, 2, 2, 2, 2};
    for (int field = 0; field < 30; ++field)
    {
        fields[field] = field < 10 ? head[field] : 1;
    }
    // Has to follow the loop, which sets fields 10 to 29 to 1.
    fields[19] = vsyncOff;
}
