// The interface's activation counter: hidden at the first deactivation, shown again half a second after
// the last activation.
#include "scripts/enemies/coordination/gameinterfacemanager.h"

#include "engine/ai/aiinstance.h"
#include "engine/ai/airesolve.h"
#include "platform/addr32.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace scripts;

namespace gameinterfacemanager_activation_test
{
using namespace scripts::GameInterfaceManager;

// The interface with its activation counter, its track 2 showing which of its functions runs; every
// case deactivates or activates it before its set-up's first turn.
class InterfaceActivationTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kModel});
        object = Actor(kModel, false);
        self = AI_InstanceOfObject(object);
    }
    ObjRef Me() const { return RefOf(object); }
    std::int32_t Count() const { return Get(self, mi_DeactivateCount); }
    bool Track2Runs(std::uint32_t key) const
    {
        return ADDR32_FromPtr(self->tracks[2].function) == AI_ResolveKey(type::Function, key);
    }
    // The visibility fade clears a pending show while the interface is deactivated.
    void PendShow() const
    {
        Set(self, mf_ShowTime, 1.0f);
        Set(self, mf_ShowDuration, 2.0f);
    }
    bool ShowCleared() const { return Get(self, mf_ShowTime) == -1.0f && Get(self, mf_ShowDuration) == 0.0f; }
    bool Refreshed() const { return Get(self, mi_Refreshed) != 0; }
    int Diagnosed(const char* text) const
    {
        return static_cast<int>(std::count(m_diagnostics.begin(), m_diagnostics.end(), text));
    }

    OBJ_GameObject* object = nullptr;
    AI_Instance* self = nullptr;
};

TEST_F(InterfaceActivationTest, TheFirstDeactivationHidesTheInterfaceAndForgetsItsWarning)
{
    Set(self, mi_SoundHandle, 7);
    Set(self, mf_LowLifeStart, 2.0f);
    Set(self, mf_LowLifeBeat, 2.5f);
    PendShow();
    fn_Deactivated(Me());
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(Track2Runs(kDeactivatedKey));
    EXPECT_EQ(Get(self, mi_SoundHandle), -1);
    EXPECT_EQ(Get(self, mf_LowLifeStart), -1.0f);
    EXPECT_EQ(Get(self, mf_LowLifeBeat), -1.0f);
    EXPECT_TRUE(ShowCleared()) << "the first deactivation runs the fade";
    // A second one only counts.
    Set(self, mi_SoundHandle, 9);
    PendShow();
    fn_Deactivated(Me());
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Get(self, mi_SoundHandle), 9);
    EXPECT_FALSE(ShowCleared());
    EXPECT_EQ(Diagnosed("GameInterfaceManager - Deactivated"), 2);
    // While hidden, track 2 keeps the fade going every frame.
    Frames(1);
    EXPECT_TRUE(ShowCleared());
    PendShow();
    Frames(1);
    EXPECT_TRUE(ShowCleared());
    EXPECT_TRUE(Track2Runs(kDeactivatedKey));
}

TEST_F(InterfaceActivationTest, TheInterfaceComesBackHalfASecondAfterTheLastActivation)
{
    fn_Deactivated(Me());
    fn_Deactivated(Me());
    fn_Activated(Me());
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(Track2Runs(kDeactivatedKey)) << "one deactivation is still unmatched";
    fn_Activated(Me());
    EXPECT_EQ(Count(), 0);
    EXPECT_TRUE(Track2Runs(kReactivationKey));
    EXPECT_EQ(Get(self, mf_ReactivateTime), -1.0f);
    Frames(25, 0.02f); // 0.48 s
    EXPECT_FALSE(Refreshed());
    EXPECT_TRUE(Track2Runs(kReactivationKey));
    Frames(3, 0.02f);
    EXPECT_TRUE(Refreshed());
    EXPECT_TRUE(Track2Runs(kUpdateKey)) << "the interface's update runs again";
}

TEST_F(InterfaceActivationTest, ADeactivationDuringTheDelayHidesItAgainBeforeTheRefresh)
{
    fn_Deactivated(Me());
    fn_Activated(Me());
    Frames(10, 0.02f);
    fn_Deactivated(Me());
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(Track2Runs(kDeactivatedKey));
    Frames(40, 0.02f);
    EXPECT_FALSE(Refreshed());
    EXPECT_TRUE(Track2Runs(kDeactivatedKey));
}

// The count never goes negative: an activation while shown is reported, the count stays 0 and the
// interface is refreshed after the delay all the same.
TEST_F(InterfaceActivationTest, AnExtraActivationIsReportedAndRefreshesTheInterface)
{
    fn_Activated(Me());
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Diagnosed("WARNING: GameInterfaceManager - Activated once too much"), 1);
    EXPECT_TRUE(Track2Runs(kReactivationKey));
    Frames(30, 0.02f);
    EXPECT_TRUE(Refreshed());
    EXPECT_TRUE(Track2Runs(kUpdateKey));
    fn_Deactivated(Me());
    EXPECT_EQ(Count(), 1) << "the next deactivation counts from 0";
}

} // namespace gameinterfacemanager_activation_test
