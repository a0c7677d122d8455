// The player's registered functions as the later player folders will enter them: inside the player's
// positions, each position and key once, and the two "wall run" functions kept apart.
#include "scripts/player/talvan_registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace scripts::Talvan;

TEST(TalvanRegistry, PositionsAndKeysAreTheirsOnce)
{
    std::set<std::uint32_t> positions;
    std::set<std::uint32_t> keys;
    std::set<std::string> names;
    std::uint32_t previous = 0;
    for (const RegisteredFunction& f : kRegisteredFunctions)
    {
        SCOPED_TRACE(f.name);
        EXPECT_GE(f.position, kFirstPosition);
        EXPECT_LE(f.position, kLastPosition);
        EXPECT_GT(f.position, previous) << "in position order";
        previous = f.position;
        EXPECT_TRUE(positions.insert(f.position).second);
        EXPECT_TRUE(keys.insert(f.key).second);
        EXPECT_TRUE(names.insert(f.name).second);
    }
    EXPECT_EQ(keys.count(kWallRunKey), 1u);
    EXPECT_NE(kWallingKey, kWallRunKey);
}

TEST(TalvanRegistry, TheFirstHalfsBehavioursStandAtTheirPositions)
{
    const struct
    {
        std::uint32_t key;
        std::uint32_t position;
    } cases[] = {
        {kGroundMoveKey, 946}, {kOrientToObjectKey, 947}, {0xBB000016, 949}, {0xBB000019, 951},
        {kWallingKey, 953},    {kWallRunKey, 961},        {0xBB00002F, 959}, {0xBB000030, 960},
        {0x057CCA46, 965},     {0x3D000444, 939},         {0x3300F1AC, 935}, {0x057CCBAF, 937},
    };
    for (const auto& c : cases)
    {
        const RegisteredFunction* found = nullptr;
        for (const RegisteredFunction& f : kRegisteredFunctions)
        {
            found = f.key == c.key ? &f : found;
        }
        ASSERT_NE(found, nullptr) << std::hex << c.key;
        EXPECT_EQ(found->position, c.position) << found->name;
    }
    std::size_t firstHalf = 0;
    for (const RegisteredFunction& f : kRegisteredFunctions)
    {
        firstHalf += f.position <= 965;
    }
    // 932 to 965 less the positions no one gives a function.
    EXPECT_EQ(firstHalf, 25u);
}
