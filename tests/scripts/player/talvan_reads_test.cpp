// The player's words that other models read: the reference position and the interface request.
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_reads.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace
{

TEST_F(TalvanTest, TheReferencePositionIsTheChannelOneObjectsWhenThePlayerHasOne)
{
    AI_Obj_SetPosition(m_player, {1.0f, 2.0f, 3.0f});
    MATH_Vector at{};
    Talvan::fn_GetReferencePosition(m_ref, &at);
    EXPECT_FLOAT_EQ(at.y, 2.0f) << "his own without one";
    OBJ_GameObject* channel = Plain();
    AI_Obj_SetPosition(channel, {4.0f, 5.0f, 6.0f});
    Set(m_instance, Talvan::mo_Channel1Object, RefOf(channel));
    Talvan::fn_GetReferencePosition(m_ref, &at);
    EXPECT_FLOAT_EQ(at.x, 4.0f);
    EXPECT_FLOAT_EQ(at.z, 6.0f);
}

TEST_F(TalvanTest, TheInterfaceIsWantedWhileTheSpecialMoveSetIsForced)
{
    std::int32_t wants = -1;
    Talvan::fni_WantsInterface(m_ref, &wants);
    EXPECT_EQ(wants, 0) << "no interactive object around without a manager";
    Set(m_instance, Talvan::mb_MoveSetSpecial, 1);
    Talvan::fni_WantsInterface(m_ref, &wants);
    EXPECT_EQ(wants, 1);
}

} // namespace
