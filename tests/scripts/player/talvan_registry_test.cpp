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
    for (std::uint32_t key : {kGroundMoveKey, kOrientToObjectKey, kWallingKey})
    {
        EXPECT_EQ(keys.count(key), 0u) << "a first-half key comes with its own rows";
    }
}
