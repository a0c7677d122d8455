// The spawner manager over two respawning spawners: the request rule under the alive and kill limits, the
// five offers of a refused wave, the progress message sent once, the stop at the kill limit with 111 to
// the spawners, the saved word, the alive limit raised later and the group sums.
#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/airecord.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/coordination/enemies_spawnermanager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace enemies_spawnermanager_test
{
using namespace combat_manager_fixture;
namespace M = scripts::Enemies_SpawnerManager;
namespace S = scripts::Enemies_Spawner;

// Offers counts diagnostics equal to this text, so it must match the spawner's wording exactly.
constexpr const char* kRefusal =
    "Cannot request an Actor Generation. The Spawner IS NOT controlled by a Spawner Manager";

// Builds a manager over two spawners that aren't marked as controlled by a manager. They refuse
// each request with a diagnostic, which lets the tests count offers without generating actors.
class SpawnerManagerTest : public CombatManagerTest
{
protected:
    void SetUp() override
    {
        // Set before the base set-up, which builds the scene these models have to be part of.
        extraModels = {&M::kModel, &S::kModel};
        CombatManagerTest::SetUp();
        for (OBJ_GameObject*& spawner : spawners)
        {
            // Created without start-up events, so that the fields below can be filled in first.
            spawner = Actor(S::kModel, false);
            AI_Instance* s = AI_InstanceOfObject(spawner);
            Set(s, S::mi_RespawnZone, 1);
            Set(s, S::mi_ManagerReady, 1);
            for (std::int64_t f = 0; f < 5; ++f)
            {
                // Five templates in layout 0 for each spawner.
                SetAt(s, S::mao_Templates, {f, 0}, RefOf(Plain()));
            }
        }
        managerObject = Actor(M::kModel, false);
        m = AI_InstanceOfObject(managerObject);
        for (std::int32_t i = 0; i < 2; ++i)
        {
            SetAt(m, M::mao_Spawners, i, RefOf(spawners[static_cast<std::size_t>(i)]));
        }
        Set(m, M::mi_WaveMin, 2);
        Set(m, M::mi_WaveMax, 3);
        // Equal bounds make the drawn delay a fixed 0.5 s.
        Set(m, M::mf_RequestDelayMin, 0.5f);
        Set(m, M::mf_RequestDelayMax, 0.5f);
        Set(m, M::mf_WaveDelayMin, 5.0f);
        Set(m, M::mf_WaveDelayMax, 10.0f);
        Set(m, M::mi_AliveLimit, 2);
        Set(m, M::mi_InstanceKey, -1);
        Set(m, M::mi_RosterValue, -1);
        // Raised only now, because the initialisation counts the spawners and draws the wave size
        // from the fields set above.
        AI_RaiseEvent(managerObject, scripts::kEventInit);
        AI_RaiseEvent(managerObject, scripts::kEventStart);
        receiver = Receiver();
    }
    AI_Instance* Spawner(int i) { return AI_InstanceOfObject(spawners[static_cast<std::size_t>(i)]); }
    // Live children and kills of each spawner.
    void Group(std::int32_t live0, std::int32_t live1, std::int32_t kills0, std::int32_t kills1)
    {
        // Only the counters are written; no actor exists behind them. The manager works from these
        // numbers alone.
        Set(Spawner(0), S::mi_ChildCount, live0);
        Set(Spawner(1), S::mi_ChildCount, live1);
        Set(Spawner(0), S::mi_KillCount, kills0);
        Set(Spawner(1), S::mi_KillCount, kills1);
    }
    // One run of the main track with the request timer out; the refusals it drew (each one offer).
    long Offers()
    {
        // An expired timer lets the manager ask in this very frame instead of after the 0.5 s
        // delay.
        Set(m, M::mf_RequestTimer, 0.0f);
        // Cleared so that the count covers this one frame.
        m_diagnostics.clear();
        Frame();
        return std::count(m_diagnostics.begin(), m_diagnostics.end(), kRefusal);
    }

    std::array<OBJ_GameObject*, 2> spawners{};
    OBJ_GameObject* managerObject = nullptr;
    AI_Instance* m = nullptr;
    OBJ_GameObject* receiver = nullptr;
};

TEST_F(SpawnerManagerTest, TheInitialisationCountsTheSpawnersAndTheSumsAddThemUp)
{
    EXPECT_EQ(Get(m, M::mi_SpawnerCount), 2);
    EXPECT_EQ(Get(m, M::mi_WaveSize), 2);
    EXPECT_EQ(Get(m, M::mo_CurrentSpawner), RefOf(spawners[1])) << "the last one walked, with room";
    Group(1, 2, 3, 4);
    std::int32_t live = 0;
    std::int32_t kills = 0;
    M::fni_GetAliveCount(RefOf(managerObject), &live);
    M::fni_GetKillCount(RefOf(managerObject), &kills);
    EXPECT_EQ(live, 3);
    EXPECT_EQ(kills, 7);
    // Without spawners the sums give large fixed values and not 0, so an empty group doesn't look
    // like one with room to spare.
    Set(m, M::mi_SpawnerCount, 0);
    M::fni_GetAliveCount(RefOf(managerObject), &live);
    M::fni_GetKillCount(RefOf(managerObject), &kills);
    EXPECT_EQ(live, 999999);
    EXPECT_EQ(kills, 9999);
}

// A wave needs live <= alive limit - wave size, and wave + live + kills <= kill limit. Both bounds
// are inclusive: 2 living fit under 6 - 4 = 2, and 3 + 2 + 15 = 20 just fits under 20. The first
// two rows have a kill limit of 0 and are not held back by it, so 0 means no limit.
TEST_F(SpawnerManagerTest, AWaveIsOfferedOnlyWithRoomUnderBothLimitsAndARefusedRestAtMostFiveTimes)
{
    struct Case
    {
        std::int32_t aliveLimit;
        std::int32_t killLimit;
        std::int32_t wave;
        std::int32_t live;
        std::int32_t kills;
        long offers;
    };
    const Case cases[] = {
        {6, 0, 4, 3, 0, 0},                         // 3 > 6 - 4
        {6, 0, 4, 2, 0, 5},                         // room: the unattached spawners refuse it five times
        {99, 20, 4, 2, 15, 0},                      // 4 + 2 + 15 > 20
        {99, 20, 3, 2, 15, 5}, {99, 0, 0, 0, 0, 0}, // no wave of 0
    };
    M::fn_Start(RefOf(managerObject));
    for (const Case& c : cases)
    {
        // Packs the row into one number for the failure output: 542 is five offers, a wave of 4
        // and 2 living.
        SCOPED_TRACE(c.offers * 100 + c.wave * 10 + c.live);
        Set(m, M::mi_AliveLimit, c.aliveLimit);
        Set(m, M::mi_KillLimit, c.killLimit);
        Set(m, M::mi_WaveSize, c.wave);
        // Keeps the wave timer from running out during the tested frame, so that the wave size set
        // above is the one used.
        Set(m, M::mf_WaveTimer, 100.0f);
        Group(c.live, 0, c.kills, 0);
        EXPECT_EQ(Offers(), c.offers);
    }
}

TEST_F(SpawnerManagerTest, TheKillLimitStopsTheGroupAfterTheProgressMessageWentOnce)
{
    Set(m, M::mi_KillLimit, 4);
    // The message is due at 2 kills, below the kill limit of 4, so it can be seen before the stop
    // begins.
    SetAt(m, M::mai_ProgressThreshold, 0, 2);
    SetAt(m, M::mao_ProgressReceivers, {0, 0}, RefOf(receiver));
    SetAt(m, M::mai_ProgressKind, {0, 0}, 9);
    // The set-up leaves the key at -1; a real one is needed here to find the saved record.
    Set(m, M::mi_InstanceKey, 0x5C00E0A1);
    M::fn_Start(RefOf(managerObject));
    // The kills are summed over the group: 1 + 1 reaches the threshold although neither spawner
    // does so alone.
    Group(2, 0, 1, 1);
    for (int i = 0; i < 10; ++i)
    {
        Offers();
    }
    // Counts the whole log again on each call, so the last check also covers the frames of the
    // stop.
    auto progress = [&]
    {
        return std::count_if(Received().begin(), Received().end(),
                             [&](const ReceivedMessage& r)
                             { return r.receiver == receiver && r.message.id == 2 && r.message.i1 == 9; });
    };
    EXPECT_EQ(progress(), 1) << "once at 2 kills, whatever the frames";
    // Message 7 with the value 1 makes the manager save itself in the next frame. At this point
    // the saved word holds the running bit only.
    AI_Msg_SendFull(managerObject, 7, Plain(), nullptr, {}, {}, 0.0f, 0.0f, 1, 0);
    Frame();
    ASSERT_NE(AI_InstRec_Find(0x5C00E0A1), 0);
    EXPECT_EQ(AI_InstRec_GetValue(), M::kSavedRunning);
    // 2 + 2 kills reach the limit of 4, and nobody is left alive.
    Group(0, 0, 2, 2);
    Offers();
    EXPECT_NE(Get(m, M::mi_Flags) & M::kStopping, 0) << "stopping at 4 kills";
    EXPECT_NE(Get(m, M::mi_Flags) & M::kKillLimitReached, 0);
    M::MemSave(RefOf(managerObject));
    // Found again, because the value read next belongs to the record last found.
    ASSERT_NE(AI_InstRec_Find(0x5C00E0A1), 0);
    EXPECT_EQ(AI_InstRec_GetValue(), M::kSavedRunning | M::kSavedKillLimit);
    // 110 frames of 0.1 s make 11 s, enough to outlast the stop's delay.
    Frames(110, 0.1f);
    EXPECT_NE(Get(m, M::mi_Flags) & M::kStopped, 0) << "the stop's ten seconds";
    EXPECT_EQ(Get(m, M::mi_Flags) & M::kRunning, 0);
    EXPECT_EQ(progress(), 1);
}

TEST_F(SpawnerManagerTest, TheAliveLimitGrowsAtOnceOrWhenItsDelayRunsOut)
{
    M::fn_Start(RefOf(managerObject));
    // With no delay the 3 is added at once to the limit of 2 from the set-up. The second call has
    // a delay, so its 2 is held as pending and the limit stays at 5 until then.
    M::fn_AliveLimit_Add(RefOf(managerObject), 3, 0.0f);
    EXPECT_EQ(Get(m, M::mi_AliveLimit), 5);
    M::fn_AliveLimit_Add(RefOf(managerObject), 2, 0.5f);
    EXPECT_EQ(Get(m, M::mi_AliveLimit), 5);
    // Ten living actors exceed both 5 and 7, so no wave is offered while the delay runs.
    Group(5, 5, 0, 0);
    Frames(40);
    EXPECT_EQ(Get(m, M::mi_AliveLimit), 7);
    EXPECT_EQ(Get(m, M::mi_PendingAliveLimit), 0);
}

TEST_F(SpawnerManagerTest, TheSelectionNeverLooksPastADeactivatedSpawner)
{
    // The initialisation had already chosen the second spawner; clearing that choice makes the
    // result come from the call below.
    Set(m, M::mo_CurrentSpawner, kNoObject);
    // Sets the control flag on the first spawner only. The second still has room, but the search
    // ends at the first and leaves no spawner selected.
    AI_Obj_ChangeControlFlags(spawners[0], 0x400000, 0);
    M::fn_SelectCurrentSpawner(RefOf(managerObject));
    EXPECT_EQ(Get(m, M::mo_CurrentSpawner), kNoObject);
    EXPECT_EQ(Get(m, M::mi_ActorInCurrent), 0);
}

} // namespace enemies_spawnermanager_test
