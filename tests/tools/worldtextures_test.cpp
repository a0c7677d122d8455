// The texture section of a world's bin: the texture pass reads every used texture's header in ascending
// key order, then every image in that order with a font's FONTDESC block right after its image, and stops
// at the end marker.
#include "tools/archive/worldwriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace tvm_tools;

namespace worldtextures_test
{
constexpr uint32_t kWorld = 0x0E000002;
constexpr uint32_t kList = 0x0E000012;

WrittenItem Bytes(uint8_t value)
{
    return WrittenItem{{value, value, value, value}, {}, {}};
}

std::vector<uint32_t> BinKeys(const BigArchive& archive)
{
    std::vector<uint32_t> keys;
    for (const auto& file : archive.bins.at(0).files)
    {
        keys.push_back(file.key);
    }
    return keys;
}

TEST(WorldTextures, TheBinHoldsHeadersThenImagesInKeyOrderBeforeTheEndMarker)
{
    WowDesc world;
    world.objectListKey = kList;
    WorldArchive archive;
    archive.Add(kWorld, WriteWow(world, Form::Direct), WriteWow(world, Form::Streamed));
    archive.Add(kList, WriteKeyList({}, Form::Direct), WriteKeyList({}, Form::Streamed));
    for (uint32_t key : {0x4D000003u, 0x4D000001u, 0x4D0F0000u, 0x4D000002u})
    {
        archive.Add(key, Bytes(static_cast<uint8_t>(key)));
    }
    // Added out of order, one a font with its FONTDESC block; a texture twice counts once.
    archive.AddWorldTexture(kWorld, 0x4D000003);
    archive.AddWorldTexture(kWorld, 0x4D000001, 0x4D0F0000);
    archive.AddWorldTexture(kWorld, 0x4D000002);
    archive.AddWorldTexture(kWorld, 0x4D000003);
    archive.AddWorldBin(kWorld);
    EXPECT_EQ(BinKeys(archive.Build()),
              (std::vector<uint32_t>{kWorld, kList, 0x4D000001, 0x4D000002, 0x4D000003, 0x4D000001, 0x4D0F0000,
                                     0x4D000002, 0x4D000003, kStreamTexturesEnd}));
}

TEST(WorldTextures, ABinWithoutTexturesEndsWithTheMarkerAlone)
{
    WowDesc world;
    WorldArchive archive;
    archive.Add(kWorld, WriteWow(world, Form::Direct), WriteWow(world, Form::Streamed));
    archive.AddWorldBin(kWorld);
    EXPECT_EQ(BinKeys(archive.Build()), (std::vector<uint32_t>{kWorld, kStreamTexturesEnd}));
}

} // namespace worldtextures_test
