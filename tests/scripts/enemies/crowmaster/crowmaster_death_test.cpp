// The CrowMaster's kill at once: by the kill action, the graphic objects hidden on its pelvis and on the
// soul figure's, and the soul's half of the kill.
#include "tests/scripts/enemies/crowmaster/crowmaster_scene.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aimaterial.h"

#include <gtest/gtest.h>

namespace crowmaster_death_test
{
using namespace crowmaster_scene;

// Runs the death behaviour once from state 171 for each kill action and compares what is hidden on
// the CrowMaster's own pelvis with what is hidden on the soul's. The two lists complement each
// other over six graphic objects, so each object stays visible on just one of the figures. An
// action without a look still makes the soul and reaches state 172.
TEST_F(CrowMasterScene, EachKillActionHidesItsHalvesOfBothPelvisesAndGivesTheSoulItsHalf)
{
    SoulTemplate();
    Init();
    Set(Block(), C::mi_ActorMode, 4);
    struct Case
    {
        std::int32_t action;
        std::vector<int> body;
        std::vector<int> soul;
        std::int32_t soulAction; // -1: none set
    };
    const Case cases[] = {
        {74, {1, 3, 5}, {0, 2, 4}, 2},
        {75, {4, 5}, {0, 1, 2, 3}, 4},
        {76, {4, 5}, {0, 1, 2, 3}, 5},
        {77, {0, 1}, {2, 3, 4, 5}, 7},
        {73, {}, {}, -1}, // no kill look: reported, nothing hidden
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kill action " << c.action);
        OBJ_GameObject* pelvis = channels->Of(3);
        AI_Obj_SetUpdateDisabled(pelvis, 0);
        // All six are shown again, or the objects hidden by the previous case would be counted in
        // this one.
        for (int n = 0; n < 6; ++n)
        {
            AI_Vis_SetLevelEnabled(pelvis, n, 0, 1);
        }
        // The previous case left state 172, and the kill is made from 171.
        Set(Block(), C::mi_State, 171);
        m_diagnostics.clear();
        AI_Act_SetAction(object, c.action);
        {
            scripts::Procedure frame(me);
            C::bhv_Death();
        }
        EXPECT_EQ(Get(Block(), C::mi_State), 172);
        OBJ_GameObject* soul = ObjectOf(Get(Block(), C::mo_Soul));
        ASSERT_NE(soul, nullptr);
        EXPECT_EQ(HiddenGraphicObjects(pelvis), c.body);
        EXPECT_EQ(HiddenGraphicObjects(ObjectOf(Get(Block(), C::mo_Soul_Pelvis))), c.soul);
        if (c.soulAction >= 0)
        {
            EXPECT_EQ(AI_Act_GetAction(soul), c.soulAction);
        }
        // Checked both ways: the report must come for action 73 and must be absent for the others.
        EXPECT_EQ(Reported("CrowMaster: no kill look for the action"), c.soulAction < 0);
        // The block lets go of the soul and its parts before the figure is destroyed, so no
        // reference to it is carried into the next case.
        for (const Var<ObjRef> part : {C::mo_Soul, C::mo_Soul_Pelvis, C::mo_Soul_Head})
        {
            Set(Block(), part, kNoObject);
        }
        AI_Obj_Destroy(soul);
        Frame();
    }
}

} // namespace crowmaster_death_test
