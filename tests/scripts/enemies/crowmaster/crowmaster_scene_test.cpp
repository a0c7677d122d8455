// A CrowMaster brought into its fight by the world's frames: it waits for the main actor, enters the fight,
// walks its grid path and hands over to its combat with a slot of the fight layout.
#include "tests/scripts/enemies/crowmaster/crowmaster_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/crowmaster/crowmaster_model.h"

#include <gtest/gtest.h>

using namespace crowmaster_fixture;

namespace
{

class CrowMasterSceneTest : public CrowMasterTest
{
protected:
    void SetUp() override
    {
        CrowMasterTest::SetUp();
        MainTarget();
        Frames(2);
        // The behaviours the data binds.
        Set(Block(), C::mfn_Bhv_Approach, FunctionWord(C::kApproachKey));
        Set(Block(), C::mfn_Bhv_Navigation, FunctionWord(C::kNavigationKey));
        Set(Block(), C::mfn_Bhv_Combat, FunctionWord(C::kCombatKey));
        Set(Block(), C::mfn_Bhv_Death, FunctionWord(C::kDeathKey));
        AI_Obj_SetPosition(object, {12.0f, 0.5f, 0.0f});
        AI_Obj_SetSightAndUp(object, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Init();
        Start();
    }
    // Frames until the state is reached (at most the count); whether it was.
    bool FramesUntilState(std::int32_t state, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            if (Get(Block(), C::mi_State) == state)
            {
                return true;
            }
            Frame();
        }
        return Get(Block(), C::mi_State) == state;
    }
};

TEST_F(CrowMasterSceneTest, TheCrowMasterWaitsEntersTheFightWalksItsPathAndTakesItsSlot)
{
    Frames(3);
    EXPECT_EQ(Get(Block(), C::mi_State), 1) << "waiting for the main actor";
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Approach));
    AI_Obj_SetPosition(Puppet(), {5.0f, 0.5f, 0.0f});
    ASSERT_TRUE(FramesUntilState(6, 10)) << "within 8 units it enters the fight";
    Frame();
    EXPECT_EQ(AI_Act_GetAction(object), 91);
    kit->EndAction();
    Frames(2);
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Navigation)) << "the entry hands over to the pursuit";
    ASSERT_TRUE(FramesUntilState(15, 10)) << "a grid path to the main actor";
    EXPECT_GE(Get(Block(), C::mi_Nav_Node), 0);
    ASSERT_TRUE(FramesUntilState(14, 10)) << "the main actor nearer than the path's next point: the path's end";
    Frame();
    EXPECT_EQ(AI_Act_GetAction(object), 42) << "out of reach, it walks up to the main actor";
    // Its walk brings it close to the main actor.
    AI_Obj_SetPosition(object, {7.5f, 0.5f, 0.0f});
    ASSERT_TRUE(FramesUntilState(51, 20)) << "close by, the combat takes over with a layout slot";
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Combat));
    EXPECT_NE(Get(Block(), C::mi_LayoutSlot), -1);
}

} // namespace
