// The player's body forms and local set-up: the second form's upkeep (the drain held above the scaled 25,
// no protection taken, the power fed at any life, nothing in the normal form or without life), the form set
// again from any non-zero form, and the local set-up with and without its full option.
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/camera/global_vars.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_shape_test
{
// Timer numbers the second form's upkeep works with; the test reads the time left on each to see
// which ones were started.
constexpr std::int32_t kDrainTimer = 15;
constexpr std::int32_t kPowerTimer = 16;
constexpr std::int32_t kProtectionTimer = 7;
// The reading expected of a timer not started since the reset. It is the 10 s that SetUp puts on
// the clock with the sign turned, so a change to one calls for a look at the other.
constexpr float kNotRunning = -10.0f;
constexpr auto mf_SecondFormDrainPeriod = VarOf<float>(Talvan::kVars, "mf_SecondFormDrainPeriod");
constexpr auto mf_SecondFormPowerPeriod = VarOf<float>(Talvan::kVars, "mf_SecondFormPowerPeriod");
constexpr auto mai_CheatSequences = Array2Of<std::int32_t>(Talvan::kVars, "mai_CheatSequences");
constexpr auto mai_GrabActions = Array2Of<std::int32_t>(Talvan::kVars, "mai_GrabActions");

// Opens the player's scene itself, through ScriptTest, so that the global object's key can be
// passed in. The player is asked for with dynamics because the set-up test reads and writes his
// gravity. The universe instance is published through an engine global, which tear-down clears
// before the scene's objects go.
class TalvanShapeTest : public TalvanTest
{
protected:
    TalvanShapeTest()
    {
        m_otherModels = {&Universe::kModel, &Global::kModel};
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC;
    }
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenPlayerScene({Global::kObjectKey});
        m_universe = AI_InstanceOfObject(QuietActor(Universe::kModel));
        ENG_UniverseInstance = m_universe;
        // The drain's floor is scaled; at this difficulty it comes out at 25, which the rows with
        // life 25 and 24 rely on.
        Set(m_universe, Universe::kDifficulty, 1);
        m_global = QuietActor(Global::kModel);
        MapObject(Global::kObjectKey, m_global);
        AI_Time_Reset();
        TIM_Clock.realTimeSeconds = 10.0f;
    }
    void TearDown() override
    {
        AI_Time_Reset();
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    AI_Instance* m_universe = nullptr;
    OBJ_GameObject* m_global = nullptr;
};

// Each row runs one step from stopped timers. In the first, life 25 drops to 24 and timer 15 gets
// the 2 s period, while power rises from 0 to 1 and timer 16 gets 1 s. The timers start even when
// nothing changes: at life 24 the drain period still begins, and at power 3 of 3 the power period
// does too.
TEST_F(TalvanShapeTest, TheSecondFormDrainsLifeToTheScaledFloorAndFeedsPower)
{
    const struct
    {
        const char* what;
        std::int32_t shape, life, position, power;
        std::int32_t lifeAfter, powerAfter;
        float drainLeft, powerLeft; // the timers after the step
    } cases[] = {
        {"at the floor one more point goes", 1, 25, 0, 0, 24, 1, 2.0f, 1.0f},
        {"below the floor none", 1, 24, 0, 0, 24, 1, 2.0f, 1.0f},
        {"the setting 11 holds the drain for 5 s", 1, 50, 11, 0, 50, 1, 5.0f, 1.0f},
        {"the gain stops at the maximum", 1, 50, 11, 3, 50, 3, 5.0f, 1.0f},
        {"the normal form: nothing", 0, 50, 0, 0, 50, 0, kNotRunning, kNotRunning},
        {"no life: nothing", 1, 0, 0, 0, 0, 0, kNotRunning, kNotRunning},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this a timer left by the row before would hold back the drain or the gain, and
        // the last two rows could not read as not running.
        AI_Time_Reset();
        Set(m_instance, Talvan::mi_Shape, c.shape);
        Set(m_instance, Talvan::mi_Life, c.life);
        Set(m_instance, Talvan::mi_LifeMax, 100);
        Set(m_instance, Talvan::mi_CommPosition, c.position);
        Set(m_instance, Talvan::mi_Power, c.power);
        Set(m_instance, Talvan::mi_PowerMax, 3);
        Set(m_instance, mf_SecondFormDrainPeriod, 2.0f);
        Set(m_instance, mf_SecondFormPowerPeriod, 1.0f);
        Talvan::fn_UpdateSecondForm(m_ref);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life), c.lifeAfter);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Power), c.powerAfter);
        EXPECT_FLOAT_EQ(AI_Time_GetTimerLeft(kDrainTimer), c.drainLeft);
        EXPECT_FLOAT_EQ(AI_Time_GetTimerLeft(kPowerTimer), c.powerLeft);
        EXPECT_FLOAT_EQ(AI_Time_GetTimerLeft(kProtectionTimer), kNotRunning) << "the drain takes no protection";
        // Within the periods nothing more is taken or given.
        Talvan::fn_UpdateSecondForm(m_ref);
        // The clock has not moved between the two calls, so both periods are still open and the
        // second call must change neither life nor power.
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life), c.lifeAfter);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Power), c.powerAfter);
    }
}

// Any form but 0 is the second one when it is set again; a form no object holds changes nothing.
TEST_F(TalvanShapeTest, TheFormSetAgainIsTheSecondForAnyNonZeroValueAndNeedsItsObject)
{
    // This call has to come before the two form objects are registered below, because it shows
    // that form 1 is refused without one.
    Talvan::fn_SetShape(m_ref, 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_Shape), 0) << "no form object registered";
    Set(AI_InstanceOfObject(m_global), Global::mo_AshWraight, RefOf(Plain()));
    Set(AI_InstanceOfObject(m_global), Global::mo_Talvan, m_ref);
    for (const std::int32_t shape : {2, -1, 1})
    {
        SCOPED_TRACE(shape);
        // Written straight into the variable, since fn_SetShape takes only a form that has an
        // object, and 2 and -1 are wanted here as starting values.
        Set(m_instance, Talvan::mi_Shape, shape);
        Talvan::fn_ReapplyShape(m_ref);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Shape), 1);
    }
    // The loop ended in form 1, so a refused 5 shows as 1 unchanged, and the following call shows
    // that the way back to 0 is open.
    Talvan::fn_SetShape(m_ref, 5);
    EXPECT_EQ(Get(m_instance, Talvan::mi_Shape), 1) << "no object for another form";
    Talvan::fn_SetShape(m_ref, 0);
    EXPECT_EQ(Get(m_instance, Talvan::mi_Shape), 0);
}

// Without its full option the set-up leaves the body's dynamics and collision alone but fills every table
// again; with it the gravity is the player's.
TEST_F(TalvanShapeTest, TheLocalSetUpRebuildsTheTablesAndOnlyInFullTheBody)
{
    Talvan::fn_LocalInit(m_ref, 1); // the body's records, which hold the gravity
    for (const std::int32_t full : {0, 1})
    {
        SCOPED_TRACE(full);
        const MATH_Vector before{0.0f, 0.0f, -3.0f};
        // A marker no set-up writes: -3 must survive the pass without the full option and become
        // -25 in the full one.
        AI_Dyn_SetGravity(m_player, &before);
        // Wrong values are planted before each pass, so the expected ones can only come from this
        // pass's rebuild and not from the full set-up run before the loop.
        for (const std::int64_t i : {0, 1, 2})
        {
            SetAt(m_instance, Talvan::mai_MoveActions, {i, 2}, -5);
        }
        SetAt(m_instance, mai_GrabActions, {1, 0}, -5);
        // Spoils the end mark of sequence 4, whose last entry is the 3 at index 7. The set-up has
        // to write the -1 at index 8 again, not just the entries before it.
        SetAt(m_instance, mai_CheatSequences, {4, 8}, 99);

        Talvan::fn_LocalInit(m_ref, full);
        MATH_Vector gravity{};
        AI_Dyn_GetGravity(m_player, &gravity);
        EXPECT_FLOAT_EQ(gravity.z, full ? -25.0f : -3.0f);
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_MoveActions, {0, 2}), 4) << "the run of the unarmed set";
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_MoveActions, {2, 2}), 6);
        EXPECT_EQ(GetAt(m_instance, mai_GrabActions, {1, 0}), 810) << "quarter 0's hold on side 0";
        EXPECT_EQ(GetAt(m_instance, mai_CheatSequences, {4, 7}), 3);
        EXPECT_EQ(GetAt(m_instance, mai_CheatSequences, {4, 8}), -1) << "each sequence ends with the mark";
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_ReboundActions, 2), 734);
    }
    // Covers all three set-up runs. Comparing with an empty list, rather than asking whether it is
    // empty, makes a failure print the messages themselves.
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{}) << "every table written within its dimensions";
}

} // namespace talvan_shape_test
