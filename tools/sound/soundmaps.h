// Writes a Maps file ("MAPS.SM0" common, "MAPS.LM0" localised): the 12-byte header (version, descriptor
// table offset, count), the 52-byte map descriptors {fixed, id, block offset, block size, name 36}, then
// each map's block followed by its submaps' data. A block: 36 bytes of {0, events offset, count,
// descriptors offset, count, submap table offset, count, extra offset, extra present}, the 108-byte event
// records, the 132-byte descriptors, the submap table (20-byte entries {id, bindings offset, count,
// sub-block descriptors offset, count}, offsets from the table's start, then every submap's 8-byte
// bindings {binary id, data offset} and 16-byte sub-block descriptors {id, allocation size, bytes to read,
// file offset}) and the extra data. Damage goes through tools/archive/patch.h at the offsets of the layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tvm_tools
{

constexpr std::uint32_t kSoundMapsVersion = 0x00120009;

struct SoundSubmapBlock
{
    std::int32_t id = 0; // memory kind
    std::vector<std::uint8_t> data;
    std::uint32_t allocation = 0; // 0: the data's size
};

struct SoundSubmap
{
    std::int32_t id = 0;                                           // -1: the map's submap fix
    std::vector<std::pair<std::uint32_t, std::uint32_t>> bindings; // {binary id (-2 none), data offset}
    std::vector<SoundSubmapBlock> subBlocks;
};

struct SoundMap
{
    std::string name; // at most 36 bytes
    std::uint32_t fixed = 0;
    std::int32_t id = 0;
    std::vector<std::vector<std::uint8_t>> events;      // 108 bytes each
    std::vector<std::vector<std::uint8_t>> descriptors; // 132 bytes each
    std::vector<SoundSubmap> submaps;
    std::vector<std::uint8_t> extra; // present when not empty
};

struct SoundMapsLayout
{
    std::size_t descriptors;                 // the table
    std::vector<std::size_t> blocks;         // each map's block
    std::vector<std::size_t> submapTables;   // each map's submap table
    std::vector<std::size_t> firstSubBlocks; // each map's first sub-block descriptor (of its first submap)
};

SoundMapsLayout SoundMapsLayoutOf(const std::vector<SoundMap>& maps);
std::vector<std::uint8_t> WriteSoundMaps(const std::vector<SoundMap>& maps, std::uint32_t version = kSoundMapsVersion);

} // namespace tvm_tools
