#include "scripts/enemies/coordination/gameinterfacemanager.h"

#include "engine/ai/airesolve.h"
#include "engine/ai/aiinstance.h"
#include "platform/addr32.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_calllog.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace scripts;
using namespace scripts::GameInterfaceManager;

namespace
{

// The interface with its counter, its track 2 showing which of its three functions runs; the main track's
// key names no function in this scene, so the interface's return stops track 2.
class GameInterfaceManagerTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kModel});
        object = Actor(kModel, false);
        self = AI_InstanceOfObject(object);
        Talvan::RecordStandIns(true);
    }
    void TearDown() override
    {
        Talvan::RecordStandIns(false);
        ScriptTest::TearDown();
    }
    ObjRef Me() const { return RefOf(object); }
    std::int32_t Count() const { return Get(self, mi_DeactivateCount); }
    bool Track2Runs(std::uint32_t key) const
    {
        return ADDR32_FromPtr(self->tracks[2].function) == AI_ResolveKey(type::Function, key);
    }
    int Calls(const std::string& name) const
    {
        const auto& log = Talvan::StandInLog();
        return static_cast<int>(
            std::count_if(log.begin(), log.end(), [&](const Talvan::StandInCall& c) { return c.name == name; }));
    }
    int Diagnosed(const char* text) const
    {
        return static_cast<int>(std::count(m_diagnostics.begin(), m_diagnostics.end(), text));
    }

    OBJ_GameObject* object = nullptr;
    AI_Instance* self = nullptr;
};

TEST_F(GameInterfaceManagerTest, TheFirstDeactivationHidesTheInterfaceAndForgetsItsWarning)
{
    Set(self, mi_SoundHandle, 7);
    Set(self, mf_LowLifeStart, 2.0f);
    Set(self, mf_LowLifeBeat, 2.5f);
    fn_Deactivated(Me());
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(Track2Runs(kHiddenKey));
    EXPECT_EQ(Get(self, mi_SoundHandle), -1);
    EXPECT_EQ(Get(self, mf_LowLifeStart), -1.0f);
    EXPECT_EQ(Get(self, mf_LowLifeBeat), -1.0f);
    EXPECT_EQ(Calls("GameInterfaceManager::fn_UpdateFade"), 1);
    // A second one only counts.
    Set(self, mi_SoundHandle, 9);
    fn_Deactivated(Me());
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Get(self, mi_SoundHandle), 9);
    EXPECT_EQ(Calls("GameInterfaceManager::fn_UpdateFade"), 1);
    EXPECT_EQ(Diagnosed("GameInterfaceManager - Deactivated"), 2);
    // While hidden, track 2 keeps the fade going every frame.
    Frames(3);
    EXPECT_EQ(Calls("GameInterfaceManager::fn_UpdateFade"), 4);
    EXPECT_TRUE(Track2Runs(kHiddenKey));
}

TEST_F(GameInterfaceManagerTest, TheInterfaceComesBackHalfASecondAfterTheLastActivation)
{
    fn_Deactivated(Me());
    fn_Deactivated(Me());
    fn_Activated(Me());
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(Track2Runs(kHiddenKey)) << "one deactivation is still unmatched";
    fn_Activated(Me());
    EXPECT_EQ(Count(), 0);
    EXPECT_TRUE(Track2Runs(kReappearKey));
    EXPECT_EQ(Get(self, mf_ReactivateTime), -1.0f);
    Frames(25, 0.02f); // 0.48 s
    EXPECT_EQ(Calls("GameInterfaceManager::fn_Refresh"), 0);
    EXPECT_TRUE(Track2Runs(kReappearKey));
    Frames(3, 0.02f);
    ASSERT_EQ(Calls("GameInterfaceManager::fn_Refresh"), 1);
    EXPECT_EQ(Talvan::StandInLog().back().values, std::vector<double>{1.0}) << "a full refresh";
    EXPECT_EQ(self->tracks[2].function, nullptr) << "the main track, which this scene lacks";
}

TEST_F(GameInterfaceManagerTest, ADeactivationDuringTheDelayHidesItAgainBeforeTheRefresh)
{
    fn_Deactivated(Me());
    fn_Activated(Me());
    Frames(10, 0.02f);
    fn_Deactivated(Me());
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(Track2Runs(kHiddenKey));
    Frames(40, 0.02f);
    EXPECT_EQ(Calls("GameInterfaceManager::fn_Refresh"), 0);
    EXPECT_TRUE(Track2Runs(kHiddenKey));
}

// The count never goes negative: an activation while shown is reported, the count stays 0 and the
// interface is refreshed after the delay all the same.
TEST_F(GameInterfaceManagerTest, AnExtraActivationIsReportedAndRefreshesTheInterface)
{
    fn_Activated(Me());
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Diagnosed("WARNING: GameInterfaceManager - Activated once too much"), 1);
    EXPECT_TRUE(Track2Runs(kReappearKey));
    Frames(30, 0.02f);
    EXPECT_EQ(Calls("GameInterfaceManager::fn_Refresh"), 1);
    fn_Deactivated(Me());
    EXPECT_EQ(Count(), 1) << "the next deactivation counts from 0";
}

} // namespace
