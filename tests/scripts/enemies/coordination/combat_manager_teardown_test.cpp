/*
 * Checks what the combat manager leaves behind when it goes away and what it resets when a rewind
 * is restored. Some tests raise the removal or start event on the manager's object and look at the
 * universe flag, the probes and the listener table afterwards. Others call a behaviour directly,
 * which needs the current object and instance set by hand first. The rewind test runs under a
 * local recorder installed as the engine's global one.
 */
#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/world/engglobals.h"
#include "engine/world/recorder.h"
#include "scripts/kit/trackend.h"

#include <gtest/gtest.h>

using namespace scripts;
using combat_manager_fixture::CombatManagerTest;

namespace combat_manager_teardown_test
{
using namespace scripts::Combat_Manager;

// A rewind recorder in the given state for the test's length.
class RecorderScope
{
public:
    // Puts the member recorder in the global pointer once its state is set. The destructor sets
    // that pointer to null instead of restoring an earlier one, so two scopes must not overlap.
    explicit RecorderScope(int state)
    {
        VCR_Init(&m_recorder);
        m_recorder.state = state;
        ENG_Recorder = &m_recorder;
    }
    ~RecorderScope()
    {
        // The global pointer goes first, so it never points at a recorder that has been destroyed.
        ENG_Recorder = nullptr;
        VCR_Destroy(&m_recorder);
    }

private:
    VCR_Recorder m_recorder{};
};
constexpr int kRewindFinishing = 5;

// Null counts as not live, so a reference that no longer resolves to an object passes the same
// check as a destroyed one.
bool IsLive(OBJ_GameObject* object)
{
    return object && !AI_Obj_WasDestroyed(object);
}

TEST_F(CombatManagerTest, RemovalLowersThePresentFlagFirstAndDestroysEachProbeOnce)
{
    StartWithProbes();
    Frame();
    std::vector<OBJ_GameObject*> probes;
    for (std::int32_t j = 0; j < 4; ++j)
    {
        probes.push_back(ObjectOf(GetAt(Self(), mao_SlotProbe, {j, 0})));
        ASSERT_NE(probes.back(), nullptr);
    }
    // The rows of another target hold copies of the same probes.
    for (std::int32_t j = 0; j < 4; ++j)
    {
        SetAt(Self(), mao_SlotProbe, {j, 5}, RefOf(probes[j]));
    }
    ASSERT_EQ(Get(universe, kUniversePresent), 1);

    AI_RaiseEvent(managerObject, kEventRemoval);

    EXPECT_EQ(Get(universe, kUniversePresent), 0);
    for (OBJ_GameObject* probe : probes)
    {
        EXPECT_FALSE(IsLive(probe));
    }
    // Eight table entries named four objects, so this also shows that meeting a probe's second
    // reference causes no report.
    EXPECT_TRUE(m_diagnostics.empty());
}

TEST_F(CombatManagerTest, StartingAgainKeepsOneListenerOfTheRemoval)
{
    Start();
    AI_RaiseEvent(managerObject, kEventStart);
    const AI_Instance* self = Self();
    int removalListeners = 0;
    for (std::uint32_t i = 0; i < self->listenerCount; ++i)
    {
        const AI_Listener& entry = AI_Listeners(self)[i];
        removalListeners += entry.event == kEventRemoval && entry.listener == managerObject && entry.function ? 1 : 0;
    }
    EXPECT_EQ(removalListeners, 1);
}

TEST_F(CombatManagerTest, ATeardownWithoutProbesOnlyLowersThePresentFlag)
{
    Start();
    Frame();
    AI_RaiseEvent(managerObject, kEventRemoval);
    EXPECT_EQ(Get(universe, kUniversePresent), 0);
    EXPECT_TRUE(IsLive(managerObject));
}

// A probe that is the manager's own object ends the teardown with the destroy's answer, before the
// probes after it.
TEST_F(CombatManagerTest, ADestroyOfTheRunningObjectEndsTheTeardownWithItsAnswer)
{
    Start();
    OBJ_GameObject* later = Plain();
    SetAt(Self(), mao_SlotProbe, {1, 0}, manager);
    SetAt(Self(), mao_SlotProbe, {2, 0}, RefOf(later));
    AI_CurObject = managerObject;
    AI_CurInstance = Self();
    // The walk stops at slot 1, yet the flag is already 0 and the object in slot 2 survives:
    // lowering the flag comes before the probes.
    EXPECT_EQ(bhv_Teardown(), 6);
    EXPECT_EQ(Get(universe, kUniversePresent), 0);
    EXPECT_TRUE(IsLive(later));
}

TEST_F(CombatManagerTest, TheRewindRestoreClearsEverySlotsAttackDataAndForcesTheUpdate)
{
    Start();
    MainTarget();
    // First, middle and last of the fifteen target columns; the check below covers them all.
    for (std::int32_t i : {0, 7, 14})
    {
        for (std::int32_t j = 0; j < 4; ++j)
        {
            SetAt(Self(), mai_SlotAttackKind, {j, i}, 3);
            SetAt(Self(), mai_SlotAttackReady, {j, i}, 1);
            SetAt(Self(), maf_SlotReadyTime, {j, i}, 2.5f);
        }
    }
    const OBJ_GameObject* probeBefore = ObjectOf(GetAt(Self(), mao_SlotProbe, {0, 0}));
    // The attack data is filled once, so the first pass clears it; mi_ForceUpdate is lowered anew
    // for each pass.
    for (int state : {0, kRewindFinishing})
    {
        SCOPED_TRACE(state);
        RecorderScope recorder(state);
        Set(Self(), mi_ForceUpdate, 0);
        AI_CurObject = managerObject;
        AI_CurInstance = Self();
        EXPECT_EQ(bhv_RewindRestore(), kGoOn);
        EXPECT_EQ(Get(Self(), mi_ForceUpdate), 1);
        for (std::int32_t i = 0; i < 15; ++i)
        {
            for (std::int32_t j = 0; j < 4; ++j)
            {
                EXPECT_EQ(GetAt(Self(), mai_SlotAttackKind, {j, i}), 0);
                EXPECT_EQ(GetAt(Self(), mai_SlotAttackReady, {j, i}), 0);
                EXPECT_EQ(GetAt(Self(), maf_SlotReadyTime, {j, i}), 0.0f);
            }
        }
    }
    EXPECT_EQ(ObjectOf(GetAt(Self(), mao_SlotProbe, {0, 0})), probeBefore);
}

} // namespace combat_manager_teardown_test
