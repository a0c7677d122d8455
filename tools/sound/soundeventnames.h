// Writes an event name table (".ET0"): the directory (its size, the map count, per map its name with a
// 16-bit length, its list's offset and event count), then each map's list of {CRC-32 of the event name,
// editor id}. Damage goes through tools/archive/patch.h; the offsets of the first map's words are given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tvm_tools
{

struct SoundEventName
{
    std::string name;
    std::uint32_t editorId = 0;
};

struct SoundEventNameMap
{
    std::string name; // at most 35 bytes
    std::vector<SoundEventName> events;
};

// zlib's CRC-32 of the name's bytes.
std::uint32_t SoundEventNameKey(const std::string& name);
std::vector<std::uint8_t> WriteSoundEventNames(const std::vector<SoundEventNameMap>& maps);

} // namespace tvm_tools
