/*
 * Serialises event name tables in two passes over the maps. The first writes the directory with a
 * zero in place of each list offset and remembers where that word lies; the second appends the
 * event lists and fills the offsets in through SetU32.
 */
#include "tools/sound/soundeventnames.h"

#include <stdexcept>

namespace tvm_tools
{
namespace
{
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Overwrites four bytes that must already exist; it does not grow the vector.
void SetU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}
} // namespace

std::uint32_t SoundEventNameKey(const std::string& name)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : name)
    {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
        {
            // The subtraction turns the low bit into a mask of all ones or all zeros, so the
            // polynomial is applied only when a 1 is shifted out.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::vector<std::uint8_t> WriteSoundEventNames(const std::vector<SoundEventNameMap>& maps)
{
    std::vector<std::uint8_t> out(8, 0);
    std::vector<std::size_t> offsetWords;
    for (const SoundEventNameMap& map : maps)
    {
        // The limit also keeps the length within the low byte; the high byte is written as a
        // constant 0.
        if (map.name.size() > 35)
        {
            throw std::invalid_argument("event name table map name too long: " + map.name);
        }
        out.push_back(static_cast<std::uint8_t>(map.name.size()));
        out.push_back(0);
        out.insert(out.end(), map.name.begin(), map.name.end());
        offsetWords.push_back(out.size());
        PutU32(out, 0);
        PutU32(out, static_cast<std::uint32_t>(map.events.size()));
    }
    // Taken before any list is appended, so it covers the directory alone: one map named "abc"
    // gives 8 + 2 + 3 + 8 = 21, which is also where its list starts.
    SetU32(out, 0, static_cast<std::uint32_t>(out.size()));
    SetU32(out, 4, static_cast<std::uint32_t>(maps.size()));
    for (std::size_t m = 0; m < maps.size(); ++m)
    {
        SetU32(out, offsetWords[m], static_cast<std::uint32_t>(out.size()));
        for (const SoundEventName& event : maps[m].events)
        {
            PutU32(out, SoundEventNameKey(event.name));
            PutU32(out, event.editorId);
        }
    }
    return out;
}

} // namespace tvm_tools
