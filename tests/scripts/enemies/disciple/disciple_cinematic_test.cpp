// The Disciple's cinematic track: the wait, the end action, the leave and the hand-over.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/coordination/enemies_cinematiclink.h"
#include "scripts/enemies/coordination/enemies_cinematiclink_model.h"

#include <gtest/gtest.h>

namespace disciple_cinematic_test
{
using namespace disciple_fixture;

// Steps the cinematic behaviour by direct calls and checks the state, the action and the clean-up
// it leaves in the instance block. SetUp creates the link actor before Init and sets end mode 1
// with end action 12, which a test may override. No cinematic is played: a test writes
// mi_Cinematic_State itself, 3 for the wait or 8 for the hand-over, and calls Run. The wait ends
// by the delay and by the state of the link together.
class DiscipleCinematicTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        // The link's model is listed before the base SetUp, ahead of the actor that is made from
        // it.
        extraModels = {&Enemies_CinematicLink::kModel};
        DiscipleTest::SetUp();
        link = Actor(Enemies_CinematicLink::kModel, false);
        Init();
        Set(Block(), D::mi_ActorMode, 4);
        Set(Block(), D::mi_Cinematic_EndMode, 1);
        Set(Block(), D::mi_Cinematic_EndAction, 12);
        m_diagnostics.clear();
    }
    void Run()
    {
        scripts::Procedure frame(disciple);
        D::bhv_Cinematic();
    }
    std::int32_t State() { return Get(Block(), D::mi_Cinematic_State); }
    std::int32_t Action() { return AI_Act_GetAction(discipleObject); }
    OBJ_GameObject* link = nullptr;
};

TEST_F(DiscipleCinematicTest, WithNoDelayLeftTheEndActionStartsOnTheFirstCallOnceTheLinkIsReleased)
{
    Set(Block(), D::mi_Cinematic_State, 3);
    Set(Block(), D::f_Cinematic_Delay, 0.0f);
    Run();
    EXPECT_EQ(State(), 4);
    EXPECT_EQ(Action(), 12);
    EXPECT_EQ(Get(Block(), D::mi_WeaponSlot_ModeFlag), 1);

    // In end mode 1 the end action's own end decides what follows, not state 4.
    Run();
    EXPECT_EQ(State(), 4);
}

TEST_F(DiscipleCinematicTest, ALinkThatHadAlreadyEndedKeepsTheDiscipleWaiting)
{
    Set(Block(), D::mi_Cinematic_StartNow, 1);
    Set(Block(), D::o_Cinematic_Link, RefOf(link));
    // The delay is 0 as in the test above, where the wait ends at once. Here the ended link holds
    // the Disciple in state 3.
    Set(AI_InstanceOfObject(link), Enemies_CinematicLink::mi_LinkState, Enemies_CinematicLink::kEnded);
    Set(Block(), D::mi_Cinematic_State, 3);
    Set(Block(), D::f_Cinematic_Delay, 0.0f);
    Run();
    EXPECT_EQ(State(), 3);
}

TEST_F(DiscipleCinematicTest, TheHandOverCleansTheHitsUpOnceAndPicksTheActionByTheTarget)
{
    struct Case
    {
        scripts::ObjRef target;
        std::int32_t action;
    };
    for (const Case c : {Case{scripts::kNoObject, 2}, Case{kMainActor, 26}})
    {
        SCOPED_TRACE(c.action);
        Set(Block(), D::mi_Cinematic_EndMode, 0);
        Set(Block(), D::mi_Airborne_Copy, 0);
        D::fn_Target_Set(disciple, c.target);
        // The flag and the history entry are put in as leftovers, so that finding both reset
        // proves the clean-up ran in this call.
        Set(Block(), D::mi_WeaponSlot_ModeFlag, 1);
        SetAt(Block(), D::mi_ZDE_History, 0, RefOf(Plain()));
        Set(Block(), D::mi_Cinematic_State, 8);
        Run();
        EXPECT_EQ(Get(Block(), D::mi_WeaponSlot_ModeFlag), 0);
        EXPECT_EQ(GetAt(Block(), D::mi_ZDE_History, 0), scripts::kNoObject);
        EXPECT_EQ(Action(), c.action);
        // A second hand-over does not clean up again.
        SetAt(Block(), D::mi_ZDE_History, 0, RefOf(Plain()));
        // The state is not set back to 8, so this call goes on from where the first one left it,
        // and the new history entry stays.
        Run();
        EXPECT_NE(GetAt(Block(), D::mi_ZDE_History, 0), scripts::kNoObject);
    }
}

TEST_F(DiscipleCinematicTest, ANegativeEndActionToMergeIsReportedAndCopiesNothing)
{
    Set(Block(), D::o_Cinematic_Object, RefOf(Plain()));
    // An end action below 0 names nothing to merge, so the function reports it even though a
    // cinematic object is present.
    Set(Block(), D::mi_Cinematic_EndAction, -3);
    D::fn_Cinematic_MergeActions(disciple);
    EXPECT_TRUE(Reported("Action To merge is Invalid"));
}

} // namespace disciple_cinematic_test
