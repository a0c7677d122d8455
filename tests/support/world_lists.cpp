/*
 * Assembles an archive in memory from whole worlds, lists over them and purposely damaged items.
 * Two helpers add a world or a list together with its bin, and the rest is added item by item.
 * Keys of dependent items are worked out from the world's key, so new worlds must leave those
 * offsets free.
 */
#include "tests/support/world_lists.h"

using namespace tvm_tools;

namespace wlfix
{
namespace
{
// The order sets the positions: x is 0, 10, 20, 30 and 40, and the broken world follows at 50.
constexpr std::uint32_t kWorlds[] = {kW1, kW2, kW3, kVariantA, kVariantB};

void AddWorld(WorldArchive& archive, std::uint32_t key, float x, const Overrides& overrides = {})
{
    // World 0x0E000021 gets its object list at 0x0E000031 and its object at 0x0E000121.
    const std::uint32_t list = key + 0x10;
    WowDesc world;
    world.name = "world " + std::to_string(key & 0xFFF);
    world.objectListKey = list;
    archive.Add(key, WriteWow(world, Form::Direct, overrides), WriteWow(world, Form::Streamed, overrides));
    archive.Add(list, WriteKeyList({ObjectKey(key)}, Form::Direct), WriteKeyList({ObjectKey(key)}, Form::Streamed));
    GaoDesc box;
    box.identity = 0x1000 | 0x4000;
    box.matrix = Translation(x, 0, 0);
    // Two units wide around its position, so boxes 10 apart do not touch.
    box.volume = {Vec3{-1, -1, -1}, Vec3{1, 1, 1}};
    archive.Add(ObjectKey(key), WriteGao(box, Form::Direct), WriteGao(box, Form::Streamed));
    archive.AddWorldBin(key);
}

void AddList(WorldArchive& archive, std::uint32_t key, const std::vector<WorldListEntry>& entries)
{
    archive.Add(key, WriteWorldList(entries));
    archive.AddWorldBin(key);
}
} // namespace

std::uint32_t ObjectKey(std::uint32_t world)
{
    return world + 0x100;
}

WorldArchive WorldListArchive()
{
    WorldArchive archive;
    float x = 0;
    for (std::uint32_t key : kWorlds)
    {
        AddWorld(archive, key, x);
        x += 10;
    }
    // The wrong magic goes into both forms of the world; its object list and object stay whole.
    AddWorld(archive, kBroken, x, {{"magic", 0x21212121}});
    AddList(archive, kListA, {{kW1}, {kW2}});
    AddList(archive, kListB, {{kW2}, {kW3}, {kVariantA}, {kListC, ".wol"}, {kVariantB}});
    AddList(archive, kListC, {{kW3}, {kListB, ".wol"}});
    // Four raw bytes, added without a bin, as is the cut list below.
    archive.Add(kListShort, WrittenItem{{1, 2, 3, 4}, {}, {}});
    AddList(archive, kListSelf, {{kW1}, {kListSelf, ".wol"}});
    AddList(archive, kListMissing, {{kMissing}, {kW3}});
    AddList(archive, kListBroken, {{kBroken}, {kW1}});
    WrittenItem cut = WriteWorldList({{kW2}, {kW3}});
    // An entry takes 8 bytes, so 12 keep the first one and half of the second.
    cut.bytes.resize(12);
    archive.Add(kListCut, cut);
    // The common text list, with one block of one text.
    archive.Add(kCommonTextList, WriteTextList({{kCommonTextBlock, ".txg"}}));
    // The descriptor names the two items added next: the text table at block key + 1 and the
    // string data at + 2.
    const std::vector<TextDescriptorEntry> descriptor = {{kCommonTextBlock + 1, kCommonTextBlock + 2, kTextEntrySize}};
    archive.Add(kCommonTextBlock, WriteTextDescriptor(descriptor, 0, Form::Direct),
                WriteTextDescriptor(descriptor, 0, Form::Streamed));
    archive.Add(kCommonTextBlock + 1, WriteTextTable({{0, "OK"}}, Form::Direct),
                WriteTextTable({{0, "OK"}}, Form::Streamed));
    // The explicit length of 3 keeps the closing zero byte, which a plain literal would lose.
    archive.Add(kCommonTextBlock + 2, WriteStringData(std::string("OK\0", 3)));
    return archive;
}
} // namespace wlfix
