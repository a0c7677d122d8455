// The Brute with a broken foot: it lies down and gets up only once no hold keeps it down and its two
// seconds are over, standing with its foot life back; its shaking moves follow its life and its side; a
// throw turns it and sends the rider off.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace brute_fixture;

namespace
{

// Puts a started Brute into its broken-foot behaviour on track 2 and follows the numbered states
// it passes through. The lying and shaking tests let the kit play the actions frame by frame and
// record each change of state, while the throw test sets the playing action by hand and steps one
// frame at a time. The move test runs no frames and only samples the choice of move. The foot side
// decides which variant of an action is used, so the tests set it or check it.
class BruteRodeoTest : public BruteTest
{
protected:
    void SetUp() override
    {
        BruteTest::SetUp();
        Start();
        Frames(2);
        b = Block();
        Set(b, B::mo_Enemy, kMainActor);
    }
    // The result starts at 0, which no case allows, so a call that leaves it unwritten fails the
    // check.
    std::int32_t Move(std::int32_t mode)
    {
        std::int32_t move = 0;
        B::fni_Action_GetBest_RodeoMove(brute, &move, mode);
        return move;
    }

    AI_Instance* b = nullptr;
};

TEST_F(BruteRodeoTest, TheBruteLiesDownAndStandsOnlyWhenFreeAndAfterTwoSeconds)
{
    Set(b, B::mi_Foot_Side, 0);
    Set(b, B::mi_State, 1);
    // An empty foot life makes the refill to the maximum visible once the Brute stands again.
    Set(b, B::mi_FootHP, 0);
    // The hold is set before the behaviour starts, so the two seconds alone cannot let the Brute
    // up.
    Set(b, B::mb_Rodeo_Hold, 1);
    RunOnTrack2(B::mfn_FootBroken);
    KitFrame();
    EXPECT_EQ(Action(), 156) << "lies down on side 0";
    EXPECT_EQ(Get(b, B::mi_Foot_Side), 1) << "and the side flips";
    EXPECT_EQ(Get(b, B::mi_State), 150);
    std::vector<std::int32_t> states{150};
    float downFor = 0.0f;
    // Stops as soon as another behaviour takes track 2; ten seconds is the limit if none does.
    for (int frame = 0; frame < 60 * 10 && Runs(2, B::bhv_Rodeo); ++frame)
    {
        // Frame 240, four seconds in: well past the two seconds, so the time spent down until here
        // is owed to the hold.
        if (frame == 60 * 4)
        {
            Set(b, B::mb_Rodeo_Hold, 0);
        }
        KitFrame();
        const std::int32_t state = Get(b, B::mi_State);
        // Adds a sixtieth of a second for each frame in state 130. The bound of 3 below leaves
        // room for the lying-down in state 150, yet is more than the two seconds would give
        // without a hold.
        downFor += state == 130 ? 1.0f / 60.0f : 0.0f;
        if (states.back() != state)
        {
            states.push_back(state);
        }
    }
    EXPECT_EQ(states, (std::vector<std::int32_t>{150, 130, 132, 133, 134}));
    EXPECT_GT(downFor, 3.0f) << "held down until the hold cleared";
    EXPECT_TRUE(Runs(2, B::bhv_Navigation)) << "back to the return behaviour";
    EXPECT_EQ(Action(), 15) << "up on side 1, set directly";
    EXPECT_EQ(Get(b, B::mi_FootHP), Get(b, B::mi_FootHP_Max));
    EXPECT_FLOAT_EQ(Get(b, B::mf_Rodeo_MoveWait), 2.5f);
}

TEST_F(BruteRodeoTest, TheShakingMovesFollowTheLifeAndTheSide)
{
    // Mode 0 asks for the first move and 1 for a later one; a wait above zero brings in the moves
    // from 30 to 35.
    struct Case
    {
        const char* what;
        std::int32_t hp, side, mode;
        float wait;
        std::vector<std::int32_t> allowed;
    };
    // Life 500 is the light Brute's whole; half of it or more makes both late moves one grab.
    const Case cases[] = {
        {"strong, side 0", 250, 0, 1, 0.0f, {41}},
        {"strong, side 1", 400, 1, 1, 0.0f, {39}},
        {"weak, side 0", 249, 0, 1, 0.0f, {38, 41}},
        {"weak, side 1", 100, 1, 1, 0.0f, {39, 42}},
        {"waiting, first move, side 0", 100, 0, 0, 1.0f, {30, 32, 34}},
        {"waiting, later move, side 1", 100, 1, 1, 1.0f, {31, 33, 35, 39, 42}},
    };
    // The limit lies between the first and third rows: 250 is half of 500 and leaves only 41,
    // while 249 falls below it and adds 38.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(b, B::mi_HP, c.hp);
        Set(b, B::mi_Foot_Side, c.side);
        Set(b, B::mf_Rodeo_MoveWait, c.wait);
        // The choice can differ from call to call, so it is drawn forty times. Each draw must be
        // in the allowed set, but not every allowed move has to turn up.
        for (int draw = 0; draw < 40; ++draw)
        {
            const std::int32_t move = Move(c.mode);
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), move), c.allowed.end()) << move;
        }
    }
}

TEST_F(BruteRodeoTest, ShakenTheBruteMovesFollowsUpAndRecoversInTurn)
{
    RunOnTrack2(B::mfn_FootBroken);
    // Set after the behaviour is on its track, so the run begins at the shaken state and skips the
    // lying-down.
    Set(b, B::mi_State, 131);
    Set(b, B::mi_HP, 400);
    std::vector<std::int32_t> states{131};
    std::vector<std::int32_t> actions;
    for (int frame = 0; frame < 60 * 8; ++frame)
    {
        KitFrame();
        const std::int32_t state = Get(b, B::mi_State);
        if (states.back() != state)
        {
            states.push_back(state);
        }
        if (actions.empty() || actions.back() != Action())
        {
            actions.push_back(Action());
        }
    }
    // Guards the read of the first action below and makes sure that the Brute did not stay in one
    // move.
    ASSERT_GE(actions.size(), 3u);
    EXPECT_TRUE(actions[0] == 26 || actions[0] == 27) << "shaken first: " << actions[0];
    for (std::size_t i = 1; i < states.size(); ++i)
    {
        const std::int32_t from = states[i - 1], to = states[i];
        // From 152 the follow-up in 153 may be skipped, but both ways lead through 154, and only
        // 154 returns to 151.
        const bool allowed = (from == 131 && to == 151) || (from == 151 && to == 152) ||
                             (from == 152 && (to == 153 || to == 154)) || (from == 153 && to == 154) ||
                             (from == 154 && to == 151);
        EXPECT_TRUE(allowed) << from << " to " << to;
    }
    EXPECT_NE(std::find(states.begin(), states.end(), 154), states.end()) << "a follow-up ends in a recovery";
    for (const std::int32_t a : actions)
    {
        const bool rodeo = (a >= 26 && a <= 27) || (a >= 30 && a <= 43) || a == 167 || a == 168;
        EXPECT_TRUE(rodeo) << a;
    }
}

TEST_F(BruteRodeoTest, AThrowWithoutATargetTurnsTheBruteAndSendsTheRiderAlongItsSight)
{
    Set(b, B::mi_Foot_Side, 1);
    RunOnTrack2(B::mfn_FootBroken);
    Set(b, B::mi_State, 155);
    Playing(38, true);
    Frame();
    EXPECT_EQ(Get(b, B::mi_State), 156) << "a left-hand grab on side 1 throws at once";
    EXPECT_EQ(Get(b, B::mo_Throw_Hand), RefOf(channelObjects->Of(8)));
    const std::int32_t thrown = Action();
    // A throw is three actions in a row from one of these starts: 48, 49, 50, or 57, 58, 59, or
    // 66, 67, 68. The states 156, 157 and 158 go with them.
    EXPECT_TRUE(thrown == 66 || thrown == 48 || thrown == 57) << thrown;
    Playing(thrown, true);
    Frame();
    EXPECT_EQ(Get(b, B::mi_State), 157);
    EXPECT_EQ(Action(), thrown + 1);
    Playing(thrown + 1, true);
    Frame();
    EXPECT_EQ(Get(b, B::mi_State), 158);
    EXPECT_EQ(Action(), thrown + 2);
    MATH_Vector direction{};
    // With no target to aim at, the direction falls back to the Brute's sight; only its level part
    // is compared.
    B::fnv_Throw_GetDirection(brute, &direction);
    MATH_Vector sight{};
    AI_Obj_GetSight(bruteObject, &sight);
    EXPECT_NEAR(direction.x, sight.x, 1e-4f);
    EXPECT_NEAR(direction.y, sight.y, 1e-4f);
}

} // namespace
