// The CrowMaster's small fight choices: where a point lies against a heading, and the follow-ups of a combo
// step, each window answered once.
#include "tests/scripts/enemies/crowmaster/crowmaster_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aipartgen.h"

#include <gtest/gtest.h>

#include <utility>

namespace crowmaster_choices_test
{
using namespace crowmaster_fixture;

// Runs Init after the base setup, so the choices below read an initialised block and not an empty
// one.
class CrowMasterChoicesTest : public CrowMasterTest
{
protected:
    void SetUp() override
    {
        CrowMasterTest::SetUp();
        Init();
    }
};

// Both vectors are flattened and b is measured against the heading a: 1 is ahead, 2 behind, and 3
// and 4 are the sides. With a along +x, mode 0 gives 3 for +y and 4 for -y. Mode 1 gives 3 for -y
// and has no separate answer for behind, which becomes 4. If either vector has no flat length
// there is no direction, and the answer is 0.
TEST_F(CrowMasterChoicesTest, ADirectionIsAheadBehindOrOnASide)
{
    struct Case
    {
        MATH_Vector a;
        MATH_Vector b;
        std::int32_t mode;
        std::int32_t answer;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0.8f, 0.6f, 0}, 0, 1}, // the example: e 0.8, s 0.6
        {{1, 0, 0}, {5, 0, 9}, 0, 1},       // heights are dropped
        {{1, 0, 0}, {-1, 0, 0}, 0, 2},      {{1, 0, 0}, {0, 1, 0}, 0, 3},  {{1, 0, 0}, {0, -1, 0}, 0, 4},
        {{1, 0, 0}, {-1, 0, 0}, 1, 4},      {{1, 0, 0}, {0, -1, 0}, 1, 3}, {{0, 0, 1}, {1, 0, 0}, 0, 0},
        {{1, 0, 0}, {0, 0, 0}, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.b.x << "," << c.b.y << " mode " << c.mode);
        std::int32_t out = -1;
        C::fni_ClassifyDirection(me, &out, c.a, c.b, c.mode);
        EXPECT_EQ(out, c.answer);
    }
}

// The rows run in order on one script block and depend on each other: frame 26 answers -1 only
// because frame 25 used up the window. Frame 35 lies outside the windows and re-arms the step, so
// frame 40 can answer 107. The last window does not use itself up, and 90 and 92 both give 82.
TEST_F(CrowMasterChoicesTest, EachComboStepWindowIsAnsweredOnceUntilTheStepLeavesIt)
{
    struct Case
    {
        void (*step)(ObjRef, std::int32_t*);
        float frame; // of 100
        std::int32_t answer;
    };
    const Case cases[] = {
        {C::fni_ComboStep_Side, 25.0f, 106}, {C::fni_ComboStep_Side, 26.0f, -1}, // the window answered once
        {C::fni_ComboStep_Side, 35.0f, -1},                                      // between windows: re-armed
        {C::fni_ComboStep_Side, 40.0f, 107}, {C::fni_ComboStep_Side, 60.0f, -1},
        {C::fni_ComboStep_Side, 90.0f, 82},  {C::fni_ComboStep_Side, 92.0f, 82}, // keeps the step armed
        {C::fni_ComboStep_Back, 10.0f, -1},  {C::fni_ComboStep_Back, 25.0f, 108},
        {C::fni_ComboStep_Back, 27.0f, -1},  {C::fni_ComboStep_None, 25.0f, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        // Puts a track of 100 frames at the given frame, so the frame numbers in the table read as
        // percentages of the action.
        kit->PlayTrack(100, c.frame);
        std::int32_t out = 0;
        c.step(me, &out);
        EXPECT_EQ(out, c.answer);
    }
}

TEST_F(CrowMasterChoicesTest, TheEngagementAnswersAndTheTeleportPointOfEachLifeLevel)
{
    const ObjRef points[] = {RefOf(Plain()), RefOf(Plain()), RefOf(Plain())};
    Set(Block(), C::mo_Teleport_Level1, points[0]);
    Set(Block(), C::mo_Teleport_Level2, points[1]);
    Set(Block(), C::mo_Teleport_Level3, points[2]);
    // Levels 1 and 2 have their own points and other values fall to the third, as 7 and 0 show, so
    // a level out of range still gets a destination.
    for (const auto& [level, point] :
         {std::pair{1, 0}, std::pair{2, 1}, std::pair{3, 2}, std::pair{7, 2}, std::pair{0, 2}})
    {
        Set(Block(), C::mi_Info_Life_Level, level);
        ObjRef found = kNoObject;
        C::fno_GetLevelTeleport(me, &found);
        EXPECT_EQ(found, points[point]) << "level " << level;
    }
    std::int32_t out = 0;
    C::fni_GetTargetFilter(me, &out);
    EXPECT_EQ(out, 0x480D);
    // Engaging does more than answer 1: it also moves the script to state 5.
    C::fnb_Fight_EngageCurrent(me, &out);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(Get(Block(), C::mi_State), 5);
    Set(Block(), C::mo_Target, kNoObject);
    C::fni_GetDodgeAction(me, &out);
    EXPECT_EQ(out, -1) << "no target, no dodge";
}

TEST_F(CrowMasterChoicesTest, TheGuardPlaysOnlyOnlineAndTheTrack4UpdateKeepsTheRobeSmokeWithTheBody)
{
    struct Case
    {
        std::int32_t mode;
        std::int32_t state;
        std::int32_t can;
    };
    // The guard needs mode 4 and a state that allows it: 51 and 177 do, 85 and 172 do not. In mode
    // 2 even state 51 is refused.
    for (const Case& c : {Case{4, 51, 1}, Case{4, 85, 0}, Case{4, 172, 0}, Case{4, 177, 1}, Case{2, 51, 0}})
    {
        Set(Block(), C::mi_ActorMode, c.mode);
        Set(Block(), C::mi_State, c.state);
        std::int32_t out = -1;
        C::fnb_Guard_CanPlay(me, &out);
        EXPECT_EQ(out, c.can) << "mode " << c.mode << " state " << c.state;
    }
    OBJ_GameObject* smoke = ParticleGenerator();
    OBJ_GameObject* trail = ParticleGenerator();
    // Marks the trail as stopped before the updates run, so that it differs from the smoke, which
    // should be moved.
    AI_PartGen_ChangeFlags(trail, 0x10000, 0);
    Set(Block(), C::mo_FX_RobeSmoke, RefOf(smoke));
    Set(Block(), C::mo_FX_RobeSmokeTrail, RefOf(trail));
    // The start counter rises once per update and stays at 2, so the third pass must not raise it
    // further.
    for (const std::int32_t counter : {1, 2, 2})
    {
        // The behaviour takes no argument; this scope tells it whose script is running. A new one
        // is opened for each pass, like separate runs of the track.
        scripts::Procedure frame(me);
        C::bhv_UpdateTrack4();
        EXPECT_EQ(Get(Block(), C::mi_StartCounter), counter);
    }
    EXPECT_FLOAT_EQ(PositionOf(RefOf(smoke)).x, PositionOf(me).x) << "the smoke follows the body";
    EXPECT_NE(PositionOf(RefOf(trail)).x, PositionOf(me).x) << "a stopped trail stays";
}

} // namespace crowmaster_choices_test
