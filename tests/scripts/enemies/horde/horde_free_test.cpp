// The Horde's free behaviour, one frame at a time by its state: the start, the wall holds and the taunts'
// ends, and the hand-over to the fight behaviour.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/coordination/enemies_navigation_horde_model.h"
#include "scripts/enemies/horde/horde_displace.h"
#include "scripts/kit/procedure.h"

#include <gtest/gtest.h>

namespace horde_free_test
{
using namespace horde_fixture;

namespace P = scripts::Enemies_Navigation_Horde;

// Runs single frames of the free behaviour on an actor tied to a spawn point, and checks which
// action or behaviour comes next. State, spawn mode, wall side and the action just played select
// the outcome, while the spawn point's entry kind supplies the entry actions. The entry lookup is
// also called on its own, with valid kinds, unknown kinds and unsuitable spawn points.
class HordeFreeTest : public EngagedHordeTest
{
protected:
    // The actor comes from a Horde spawn point of entry kind 1.
    void SetUp() override
    {
        // Added before the base set-up, as the Horde's own model is; the lines after it need the
        // block b, which the base set-up fills.
        extraModels.push_back(&P::kModel);
        EngagedHordeTest::SetUp();
        point = Actor(P::kModel, false);
        // The spawn point's model loaded after the first frames: the key caches fill again.
        ++ENG_WorldGeneration;
        Set(AI_InstanceOfObject(point), P::mi_EntryKind, 1);
        Set(b, H::mo_SpawnPoint, RefOf(point));
    }
    // Calls the behaviour directly instead of waiting for the actor's track, with a Procedure for
    // the actor alive around the call, since bhv_Free takes no arguments.
    void Free(std::int32_t state, std::int32_t action, bool ended)
    {
        Playing(state, action, ended);
        scripts::Procedure frame(horde, H::kModel);
        H::bhv_Free();
    }
    OBJ_GameObject* point = nullptr;
};

TEST_F(HordeFreeTest, WallHoldsAndTauntsEndInTheirNextAction)
{
    struct Case
    {
        const char* what;
        std::int32_t state;
        std::int32_t action;
        std::int32_t spawnMode;
        std::int32_t wallSide;
        std::int32_t expected;
    };
    // In spawn mode 1 the wall side picks the way off the wall: action 5 on side 1 leads to 40. In
    // mode 2 the hold leads to an idle instead, so action 5 on side 2 gives 25.
    const Case cases[] = {
        {"a hold on side 1 leaves the wall", 20, 5, 1, 1, 40},
        {"a hold on side 2 leaves the wall", 20, 6, 1, 2, 37},
        {"the third hold stays", 20, 9, 1, 3, 9},
        {"on a spot, after 5 the side 2 idle", 20, 5, 2, 2, 25},
        {"on a spot, after 8 the side 1 idle", 20, 8, 2, 1, 24},
        {"on a spot, after another the ground idle", 20, 10, 2, 0, 23},
        {"a wall taunt on side 1", 60, 29, 1, 1, 24},
        {"a wall taunt on side 2", 60, 30, 1, 2, 25},
        {"a ground taunt", 61, 27, 1, 0, 23},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(b, H::mi_SpawnMode, c.spawnMode);
        Set(b, H::mi_WallSide, c.wallSide);
        // Only the ground taunt stands on surface 1. The last hold has side 0 but surface 2, and
        // still ends in the ground idle.
        Set(b, H::mi_Surface, c.state == 61 ? 1 : 2);
        Free(c.state, c.action, true);
        EXPECT_EQ(Action(), c.expected);
    }
    // The mode and side of the first case again, but with the action still playing: 5 stays where
    // the ended hold gave 40.
    Set(b, H::mi_SpawnMode, 1);
    Set(b, H::mi_WallSide, 1);
    Free(20, 5, false);
    EXPECT_EQ(Action(), 5) << "nothing while the hold plays";
}

TEST_F(HordeFreeTest, TheStartPlaysTheEntryActionAndStateFiftyTwoHandsOverToTheFight)
{
    Set(b, H::mf_Idle_Delay, 1.0f);
    Free(0, 2, false);
    EXPECT_EQ(Action(), 2) << "the start waits for its delay";
    // Same state as before, with action 1 in place of 2; the 15 is the second action of entry kind
    // 1, set on the point in SetUp.
    Free(0, 1, false);
    EXPECT_EQ(Action(), 15) << "after the start action the entry kind's second action";
    Set(b, H::mo_Target, kMainActor);
    Free(52, 23, false);
    EXPECT_TRUE(Runs(2, H::bhv_Fight));
}

TEST_F(HordeFreeTest, TheSpawnPointsEntryKindGivesTheEntryActionAndAnotherModelNone)
{
    // The three arrays are read in step, so an entry kind added to one needs its place in the
    // others. Kind 1 gives 7 first and 15 second; kinds 7 and -1 give -1 for both.
    const std::int32_t firsts[] = {23, 7, 8, 5, 6, 9, 23, -1, -1};
    const std::int32_t seconds[] = {23, 15, 16, 13, 14, 17, 23, -1, -1};
    const std::int32_t kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, -1};
    for (std::size_t i = 0; i < std::size(kinds); ++i)
    {
        SCOPED_TRACE(kinds[i]);
        Set(AI_InstanceOfObject(point), P::mi_EntryKind, kinds[i]);
        // Starts at 0, which no row expects, so a lookup that wrote nothing would fail the first
        // check.
        std::int32_t action = 0;
        H::fni_Entry_GetAction(horde, &action, 0);
        EXPECT_EQ(action, firsts[i]);
        H::fni_Entry_GetAction(horde, &action, 1);
        EXPECT_EQ(action, seconds[i]);
    }
    // Emptied so that the count of one below belongs to the lookup with the plain object alone.
    m_diagnostics.clear();
    Set(b, H::mo_SpawnPoint, RefOf(Plain()));
    std::int32_t action = 0;
    H::fni_Entry_GetAction(horde, &action, 0);
    EXPECT_EQ(action, -1);
    EXPECT_EQ(m_diagnostics.size(), 1u) << "a spawn point without the Horde's spawn-point model is reported";
    Set(b, H::mo_SpawnPoint, kNoObject);
    H::fni_Entry_GetAction(horde, &action, 0);
    EXPECT_EQ(action, -1);
}

} // namespace horde_free_test
