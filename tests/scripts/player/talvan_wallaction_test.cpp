// The climb action set and the wall action, started at once or deferred on keyed timer 33.
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_deferredwall.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace scripts;

namespace talvan_wallaction_test
{
// Tests how the climb subtype fills the pole and stance actions, and when a wall action runs. In
// the deferred cases, Defer stores the action on the player, keyed timer 33 gives its moment, and
// fn_RunDeferredWallAction reports through a message whether it waits, starts or has nothing to
// do. Whether it really started is read from a player variable that its state entry clears. The
// timer is shared by number, so each deferred case must stop it before setting its own.
class TalvanWallActionTest : public TalvanTest
{
protected:
    void SetUp() override
    {
        TalvanTest::SetUp();
        RealFrame(1.0f);
    }
    void TearDown() override
    {
        // The timer is addressed by its number alone, not through the player, so one left running
        // could reach into the next test.
        AI_Time_StopTimer(33);
        ScriptTest::TearDown();
    }
    // The z of 3 in this point is what the started action must show as its blend target.
    void Defer(float height) { StoreDeferredWallAction(m_instance, height, {1.0f, 2.0f, 3.0f}); }
};

TEST_F(TalvanWallActionTest, TheSubtypeIsStoredEvenWhenItFillsNothing)
{
    Talvan::fn_SetClimbSubtype(m_ref, 31);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"Bad climb subtype"});
    EXPECT_EQ(Get(m_instance, Talvan::mi_PoleClimbAction), 0);
    Talvan::fn_SetClimbSubtype(m_ref, 32);
    EXPECT_EQ(Get(m_instance, Talvan::mi_WeaponSet), 32);
    const std::int32_t filled[] = {
        Get(m_instance, Talvan::mi_StanceActionA),      Get(m_instance, Talvan::mi_PoleClimbAction),
        Get(m_instance, Talvan::mi_PoleSlideAction),    Get(m_instance, Talvan::mi_PoleTurnActionA),
        Get(m_instance, Talvan::mi_PoleTurnActionB),    Get(m_instance, Talvan::mi_PoleAction06),
        Get(m_instance, Talvan::mi_PoleLandFastAction), Get(m_instance, Talvan::mi_PoleLandAction),
        Get(m_instance, Talvan::mi_PoleAttackAction),   Get(m_instance, Talvan::mi_StanceIdleAction),
        Get(m_instance, Talvan::mi_PoleAction11),       Get(m_instance, Talvan::mi_StanceLayerAction),
    };
    EXPECT_EQ(std::vector<std::int32_t>(std::begin(filled), std::end(filled)),
              (std::vector<std::int32_t>{244, 247, 248, 245, 246, 252, 250, 251, 254, 255, 257, 259}));
    // The fields now hold the set of 32, so this second call tells "left alone" from "cleared to
    // 0", which the first call could not, as they were 0 then.
    Talvan::fn_SetClimbSubtype(m_ref, 31);
    EXPECT_EQ(Get(m_instance, Talvan::mi_WeaponSet), 31);
    EXPECT_EQ(Get(m_instance, Talvan::mi_PoleClimbAction), 247) << "the set stays";
}

// The action starts by itself only in the half second after the timer runs out: 1.25 s on a 1 s
// timer is 0.25 s late and starts, 2.0 s is 1 s late and does not. Force skips the wait, but not
// the need for a timer.
TEST_F(TalvanWallActionTest, TheDeferredActionStartsOnlyJustAfterItsTimerOrWhenForced)
{
    struct Case
    {
        const char* what;
        float timer; // started for this long; 0 for none
        float wait;  // real seconds after the start
        std::int32_t force;
        std::int32_t id;
        std::int32_t parameter;
    };
    const Case cases[] = {
        {"no timer", 0.0f, 0.0f, 0, 0, 0},
        {"running", 1.0f, 0.5f, 0, 1, 0},
        {"ran out less than 0.5 s ago", 1.0f, 1.25f, 0, 1, 1},
        {"ran out longer ago", 1.0f, 2.0f, 0, 0, 0},
        {"forced while running", 1.0f, 0.5f, 1, 1, 1},
        {"forced without a timer", 0.0f, 0.0f, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        setVar<std::int32_t>(m_player, "mi_State7Clear1", 99); // the state-7 entry clears it
        // A case that starts nothing can leave its timer behind, as "running" does with half a
        // second to go, and the rows without a timer would then find one.
        AI_Time_StopTimer(33);
        Defer(2.0f);
        if (c.timer > 0.0f)
        {
            AI_Time_StartRealTimer(33, c.timer);
        }
        // The added 0.0001 keeps the frame longer than zero in the rows that wait 0.
        RealFrame(c.wait + 0.0001f);
        AI_Message out{};
        // No row expects 99, so an id of 0 shows that the call wrote it.
        out.id = 99;
        Talvan::fn_RunDeferredWallAction(m_ref, &out, c.force);
        EXPECT_EQ(out.id, c.id);
        EXPECT_EQ(out.i1, c.parameter);
        // Compared both ways: a case that must not start has to leave the 99 in place.
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_State7Clear1") == 0, c.parameter == 1) << "started";
        if (c.parameter == 1)
        {
            EXPECT_EQ(AI_Time_GetTimerLeft(33), -10.0f) << "stopped";
            EXPECT_FLOAT_EQ(GetAt(m_instance, Talvan::mav_BlendToPos, 0).z, 3.0f) << "the step goes to the target";
            EXPECT_FLOAT_EQ(GetAt(m_instance, Talvan::mav_BlendToSight, 0).y, 1.0f) << "facing the wall";
            EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionA, 0), 120);
            EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionB, 0), 121);
            EXPECT_EQ(Get(m_instance, Talvan::mi_LedgeKind), 1);
        }
    }
}

TEST_F(TalvanWallActionTest, OnlyOnTopAWallActionPutsWeaponsAway)
{
    struct Case
    {
        float height;
        std::int32_t onTop;
    };
    // The flag decides, not the height: the 5.0 row is the highest and still leaves the weapon
    // alone.
    for (const Case& c : {Case{3.09f, 0}, Case{3.1f, 1}, Case{5.0f, 0}})
    {
        SCOPED_TRACE(c.height);
        // Set on every pass, because the on-top row leaves 2 behind and the last row has to begin
        // from 3 again.
        Set(m_instance, Talvan::mi_MainWeaponHandPos, 3); // being sheathed by a layer pose
        Talvan::fn_StartWallAction(m_ref, c.height, 0x1000, {0, 0, 2}, c.onTop, {0, 1, 0}, {0, -1, 0}, 5, 6);
        // The landing zone it reserves lies on the ground below: TalvanAirContactsTest has the floor.
        // The pose is ended; without a sheath socket the weapon stays in the hand.
        EXPECT_EQ(Get(m_instance, Talvan::mi_MainWeaponHandPos), c.onTop != 0 ? 2 : 3);
        EXPECT_EQ(Get(m_instance, Talvan::mi_LedgeKind), 16);
        EXPECT_EQ(Get(m_instance, Talvan::mi_OrientStopMotion), 1);
    }
}

} // namespace talvan_wallaction_test
