/*
 * Writes sound map files: a 12-byte header, a 52-byte descriptor for each map, then each map's
 * block followed by its sub-block data. LayOut works out the sizes before anything is written, and
 * both SoundMapsLayoutOf and AppendBlock rely on it for their offsets. The bytes are then appended
 * strictly in sequence, so a change to what AppendBlock writes needs the same change in LayOut or
 * DataBytes, or the stored offsets no longer match.
 */
#include "tools/sound/soundmaps.h"

#include "tools/archive/lebytes.h"

#include <stdexcept>

namespace tvm_tools
{
namespace
{
constexpr std::size_t kHeader = 12;
// Four words and a 36-byte name.
constexpr std::size_t kDescriptor = 52;
// The nine words at the start of AppendBlock.
constexpr std::size_t kBlockHeader = 36;
constexpr std::size_t kEvent = 108;
constexpr std::size_t kSubmapEntry = 20;
constexpr std::size_t kBinding = 8;
constexpr std::size_t kSubBlock = 16;

std::size_t Bytes(const std::vector<std::vector<std::uint8_t>>& records)
{
    std::size_t size = 0;
    for (const auto& record : records)
    {
        size += record.size();
    }
    return size;
}

// The first three are offsets from the start of the block; size leaves out the sub-block data that
// follows it.
struct BlockLayout
{
    std::size_t descriptors;
    std::size_t table;
    std::size_t extra;
    std::size_t size;
};

// For one event, one 132-byte descriptor, one submap with 2 bindings and 1 sub-block, and no extra
// data: descriptors at 36 + 108 = 144, table at 276, table length 20 + 16 + 16 = 52, so extra and
// size are both 328.
BlockLayout LayOut(const SoundMap& map)
{
    BlockLayout layout{};
    layout.descriptors = kBlockHeader + kEvent * map.events.size();
    layout.table = layout.descriptors + Bytes(map.descriptors);
    std::size_t table = kSubmapEntry * map.submaps.size();
    for (const SoundSubmap& submap : map.submaps)
    {
        table += kBinding * submap.bindings.size() + kSubBlock * submap.subBlocks.size();
    }
    layout.extra = layout.table + table;
    layout.size = layout.extra + map.extra.size();
    return layout;
}

// Counts the bytes actually written, not the allocation a sub-block may ask for.
std::size_t DataBytes(const SoundMap& map)
{
    std::size_t size = 0;
    for (const SoundSubmap& submap : map.submaps)
    {
        for (const SoundSubmapBlock& block : submap.subBlocks)
        {
            size += block.data.size();
        }
    }
    return size;
}

// The block's place in the file is taken from out.size(), so out must already hold everything that
// comes before it.
void AppendBlock(std::vector<std::uint8_t>& out, const SoundMap& map)
{
    const std::size_t start = out.size();
    const BlockLayout layout = LayOut(map);
    PutU32(out, 0);
    PutU32(out, kBlockHeader);
    PutU32(out, NarrowU32(map.events.size()));
    PutU32(out, NarrowU32(layout.descriptors));
    PutU32(out, NarrowU32(map.descriptors.size()));
    PutU32(out, NarrowU32(layout.table));
    PutU32(out, NarrowU32(map.submaps.size()));
    PutU32(out, NarrowU32(layout.extra));
    PutU32(out, map.extra.empty() ? 0 : 1);
    for (const auto& event : map.events)
    {
        // LayOut counts events at a fixed 108 bytes, so a record of another length would shift all
        // that follows it.
        if (event.size() != kEvent)
        {
            throw std::invalid_argument("an event record is 108 bytes");
        }
        PutBytes(out, event);
    }
    for (const auto& descriptor : map.descriptors)
    {
        PutBytes(out, descriptor);
    }
    // Entries first, then each submap's bindings and sub-block descriptors.
    std::size_t lists = kSubmapEntry * map.submaps.size();
    for (const SoundSubmap& submap : map.submaps)
    {
        PutU32(out, static_cast<std::uint32_t>(submap.id));
        // List offsets count from the start of the table. In the example of LayOut the bindings
        // lie at 20 and the sub-block descriptors at 20 + 16 = 36.
        PutU32(out, NarrowU32(lists));
        PutU32(out, NarrowU32(submap.bindings.size()));
        PutU32(out, NarrowU32(lists + kBinding * submap.bindings.size()));
        PutU32(out, NarrowU32(submap.subBlocks.size()));
        lists += kBinding * submap.bindings.size() + kSubBlock * submap.subBlocks.size();
    }
    // Unlike the block's other offsets, those of sub-block data count from the start of the file.
    // They begin right after the extra data and advance in the order the last loop writes them.
    std::size_t data = start + layout.size;
    for (const SoundSubmap& submap : map.submaps)
    {
        for (const auto& [id, offset] : submap.bindings)
        {
            PutU32(out, id);
            PutU32(out, offset);
        }
        for (const SoundSubmapBlock& block : submap.subBlocks)
        {
            PutU32(out, static_cast<std::uint32_t>(block.id));
            // An allocation of 0 stands for the data's own size.
            PutU32(out, block.allocation != 0 ? block.allocation : NarrowU32(block.data.size()));
            PutU32(out, NarrowU32(block.data.size()));
            PutU32(out, NarrowU32(data));
            data += block.data.size();
        }
    }
    PutBytes(out, map.extra);
    for (const SoundSubmap& submap : map.submaps)
    {
        for (const SoundSubmapBlock& block : submap.subBlocks)
        {
            PutBytes(out, block.data);
        }
    }
}
} // namespace

// Gives positions from the start of the file, without writing anything.
SoundMapsLayout SoundMapsLayoutOf(const std::vector<SoundMap>& maps)
{
    SoundMapsLayout layout{kHeader, {}, {}, {}};
    std::size_t at = kHeader + kDescriptor * maps.size();
    for (const SoundMap& map : maps)
    {
        const BlockLayout block = LayOut(map);
        layout.blocks.push_back(at);
        layout.submapTables.push_back(at + block.table);
        // The first submap's sub-block descriptors come after all the entries and that submap's
        // bindings. With no submaps this is simply the end of the empty table.
        std::size_t first = at + block.table + kSubmapEntry * map.submaps.size();
        if (!map.submaps.empty())
        {
            first += kBinding * map.submaps[0].bindings.size();
        }
        layout.firstSubBlocks.push_back(first);
        at += block.size + DataBytes(map);
    }
    return layout;
}

std::vector<std::uint8_t> WriteSoundMaps(const std::vector<SoundMap>& maps, std::uint32_t version)
{
    const SoundMapsLayout layout = SoundMapsLayoutOf(maps);
    std::vector<std::uint8_t> out;
    PutU32(out, version);
    PutU32(out, kHeader);
    PutU32(out, NarrowU32(maps.size()));
    for (std::size_t i = 0; i < maps.size(); ++i)
    {
        const SoundMap& map = maps[i];
        // A name of exactly 36 bytes is accepted and fills the field, leaving no zero after it;
        // shorter ones are padded with zeros.
        if (map.name.size() > 36)
        {
            throw std::length_error("a map name is at most 36 bytes");
        }
        PutU32(out, map.fixed);
        PutU32(out, static_cast<std::uint32_t>(map.id));
        PutU32(out, NarrowU32(layout.blocks[i]));
        PutU32(out, NarrowU32(LayOut(map).size));
        std::vector<std::uint8_t> name(map.name.begin(), map.name.end());
        name.resize(36, 0);
        PutBytes(out, name);
    }
    // Blocks must follow in the same order as the descriptors, since the offsets stored there were
    // added up in that order.
    for (const SoundMap& map : maps)
    {
        AppendBlock(out, map);
    }
    return out;
}

} // namespace tvm_tools
