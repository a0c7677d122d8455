// Letting go of what the player pushes, pulls or turns: an object he holds is detached and told, one that
// another holds is left alone, a handle or lever is forgotten once stopped.
#include "engine/ai/natives/aiobjhierarchy.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_pushrelease.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_pushrelease_test
{
using TalvanPushReleaseTest = TalvanTest;

// Runs the release twice with the same type, first on an object whose father is the player and
// then on one whose father is another object, so the holder alone decides the outcome.
TEST_F(TalvanPushReleaseTest, AnObjectThePlayerHoldsIsDetachedAndToldAndOneAnotherHoldsIsKept)
{
    OBJ_GameObject* held = Receiver();
    AI_Obj_AttachToFather(held, m_player);
    ASSERT_EQ(AI_Obj_GetFatherOrNull(held), m_player);
    Set(m_instance, Talvan::mi_PushPullType, 14);
    Set(m_instance, Talvan::mo_HangObject, RefOf(held));
    Talvan::fn_ReleasePushPull(m_ref);
    // The message is looked for only after a frame has run.
    Frame();
    EXPECT_EQ(AI_Obj_GetFatherOrNull(held), nullptr);
    EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), kNoObject);
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].receiver, held);
    EXPECT_EQ(Received()[0].message.id, 103);
    EXPECT_EQ(ObjectOf(Received()[0].message.object), m_player);

    OBJ_GameObject* other = Receiver();
    AI_Obj_AttachToFather(other, Plain());
    Set(m_instance, Talvan::mo_HangObject, RefOf(other));
    Talvan::fn_ReleasePushPull(m_ref);
    Frame();
    EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), RefOf(other)) << "not the player's to let go";
    // Still the one message from the first half: the object held by another was told nothing.
    EXPECT_EQ(Received().size(), 1u);
}

TEST_F(TalvanPushReleaseTest, AHandleOrLeverIsForgottenWhereverItHangs)
{
    // Types 2 and 3 drop the link although the object was never attached to the player, unlike
    // type 14 above, which keeps it when another holds the object. No frame is played, so the link
    // must be cleared within the call itself.
    for (const std::int32_t type : {2, 3})
    {
        SCOPED_TRACE(type);
        Set(m_instance, Talvan::mi_PushPullType, type);
        Set(m_instance, Talvan::mo_HangObject, RefOf(Plain()));
        Talvan::fn_ReleasePushPull(m_ref);
        EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), kNoObject);
    }
}

} // namespace talvan_pushrelease_test
