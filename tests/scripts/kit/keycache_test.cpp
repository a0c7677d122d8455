/*
 * Checks how keys are resolved to run-time words, first one at a time and then through a KeyCache
 * that fills again after ENG_WorldGeneration changes. The fixture's scene lists two keys and maps
 * an object to one of them, which gives a loaded, a listed but objectless and an unlisted key to
 * compare. Fill work is measured as a difference of KeyFillCount, and the tests raise the
 * generation by hand to force a refill.
 */
#include "engine/world/engglobals.h"
#include "scripts/kit/keycache.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace keycache_test
{
constexpr std::uint32_t kListedObject = 0x5C00F001;
constexpr std::uint32_t kListedNotLoaded = 0x5C00F002;
constexpr std::uint32_t kUnlisted = 0x5C00F003;

class KeyCacheTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({}, {kListedObject, kListedNotLoaded});
        object = Plain();
        MapObject(kListedObject, object);
    }
    OBJ_GameObject* object = nullptr;
};

TEST_F(KeyCacheTest, TheCheckedFillGivesZeroForKeysThatNameNothing)
{
    struct Case
    {
        const char* name;
        KeySpec spec;
        std::uint32_t expected;
    };
    // The two slot words come back unchanged although nothing here puts an object in either slot:
    // they name a slot, not a key to look up.
    const Case cases[] = {
        {"loaded object", {type::Object, kListedObject}, RefOf(object)},
        {"listed, not loaded", {type::Object, kListedNotLoaded}, 0},
        {"unlisted object", {type::Object, kUnlisted}, 0},
        {"unlisted function", {type::Function, kUnlisted}, 0},
        {"unlisted model", {type::Model, kUnlisted}, 0},
        {"main actor", {type::Object, kMainActor}, kMainActor},
        {"second slot", {type::Object, kSecondSlot}, kSecondSlot},
        {"sound event keeps the resolver's answer", {type::SoundEvent, 0xF0000012}, 0xF0000012},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolveChecked(c.spec), c.expected);
    }
}

TEST_F(KeyCacheTest, ACacheFillsOncePerWorldGeneration)
{
    KeyCache cache({KeySpec{type::Object, kListedObject}, KeySpec{type::Object, kUnlisted}});
    const std::uint64_t before = KeyFillCount();
    EXPECT_TRUE(cache.Refresh());
    // An unlisted key costs a resolve too, so two specs add 2.
    EXPECT_EQ(KeyFillCount() - before, 2u);
    EXPECT_EQ(cache.Object(0), object);
    EXPECT_EQ(cache[1], 0u);
    EXPECT_FALSE(cache.Refresh());
    EXPECT_EQ(KeyFillCount() - before, 2u) << "a second call in the same generation resolves nothing";
    ++ENG_WorldGeneration;
    EXPECT_TRUE(cache.Refresh());
    EXPECT_EQ(KeyFillCount() - before, 4u);
}

// A track function with its own cache: every instance that runs it shares it.
int g_seen = 0;
int CachingTrack()
{
    // Being static, the cache keeps its words between runs; an ordinary local would resolve the
    // key again on each call.
    static KeyCache keys({KeySpec{type::Object, kListedObject}});
    keys.Refresh();
    g_seen += keys.Object(0) != nullptr ? 1 : 0;
    return 1000;
}

TEST_F(KeyCacheTest, InstancesOfOneFunctionShareOneFillPerGeneration)
{
    g_seen = 0;
    for (int i = 0; i < 2; ++i)
    {
        List(Object(Tracks({Compiled(CachingTrack)})));
    }
    const std::uint64_t before = KeyFillCount();
    Frames(3);
    EXPECT_EQ(KeyFillCount() - before, 1u) << "two instances, three frames, one generation";
    // Two instances over three frames make 6 non-null reads; two more frames after the new
    // generation add 4.
    EXPECT_EQ(g_seen, 6);
    ++ENG_WorldGeneration;
    Frames(2);
    EXPECT_EQ(KeyFillCount() - before, 2u);
    EXPECT_EQ(g_seen, 10);
}

} // namespace keycache_test
