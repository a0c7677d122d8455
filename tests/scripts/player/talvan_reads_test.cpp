// The player's words that other models read: the reference position (his channel-1 point), the interface
// request, whether he may take a checkpoint and whether his start-up has ended.
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_reads.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_reads_test
{

// Two reads of the same procedure. In the first mo_Channel1Object has not been set by the test, so
// the answer falls back to the player's own point and y is 2. In the second the variable refers to
// an object at (4, 5, 6), and x and z must come from there, not from the player's 1 and 3.
TEST_F(TalvanTest, TheReferencePositionIsTheChannelOneObjectsWhenThePlayerHasOne)
{
    AI_Obj_SetPosition(m_player, {1.0f, 2.0f, 3.0f});
    MATH_Vector at{};
    Talvan::fnv_GetChannel1Pos(m_ref, &at);
    EXPECT_FLOAT_EQ(at.y, 2.0f) << "his own without one";
    OBJ_GameObject* channel = Plain();
    AI_Obj_SetPosition(channel, {4.0f, 5.0f, 6.0f});
    Set(m_instance, Talvan::mo_Channel1Object, RefOf(channel));
    Talvan::fnv_GetChannel1Pos(m_ref, &at);
    EXPECT_FLOAT_EQ(at.x, 4.0f);
    EXPECT_FLOAT_EQ(at.z, 6.0f);
}

TEST_F(TalvanTest, TheInterfaceIsWantedWhileTheSpecialMoveSetIsForced)
{
    // The out word starts at -1, which is neither answer, so a call that writes nothing fails the
    // test.
    std::int32_t wants = -1;
    Talvan::fni_WantsInterface(m_ref, &wants);
    EXPECT_EQ(wants, 0) << "no interactive object around without a manager";
    Set(m_instance, Talvan::mb_MoveSetSpecial, 1);
    Talvan::fni_WantsInterface(m_ref, &wants);
    EXPECT_EQ(wants, 1);
}

TEST_F(TalvanTest, ACheckpointIsTakenAliveOnTheGroundAndTheReadyFlagIsTheStartUpsEnd)
{
    struct Case
    {
        const char* what;
        std::int32_t life, state, action;
        std::int32_t able;
    };
    // Each later row differs from the first in one value, so a wrong answer points at one
    // condition: life 0, state 4, state 21 or action 44 refuses the checkpoint, while state 10
    // still allows it.
    const Case cases[] = {
        {"alive on the ground", 1, 3, 1, 1}, {"no life", 0, 3, 1, 0},
        {"in the air", 1, 4, 1, 0},          {"dead", 1, 21, 1, 0},
        {"in a fight", 1, 10, 1, 1},         {"dropping off a hold", 1, 3, 44, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(m_instance, Talvan::mi_Life, c.life);
        Set(m_instance, Talvan::mi_State, c.state);
        Set(m_instance, Talvan::mi_CurrentAction, c.action);
        std::int32_t able = -1;
        Talvan::fn_CanTakeCheckpoint(m_ref, &able);
        EXPECT_EQ(able, c.able);
    }
    for (const std::int32_t done : {0, 1})
    {
        Set(m_instance, Talvan::mb_InitDone, done);
        std::int32_t ready = -1;
        Talvan::fn_IsPlayerReady(m_ref, &ready);
        EXPECT_EQ(ready, done);
    }
    std::int32_t able = -1;
    // An object that is not the player still gets an answer: the word goes from -1 to 0.
    Talvan::fn_CanTakeCheckpoint(RefOf(Plain()), &able);
    EXPECT_EQ(able, 0) << "not the player";
}

} // namespace talvan_reads_test
