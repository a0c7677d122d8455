// The Horde's down behaviour, one frame at a time by its state: knock-downs, ejections, getting up, the
// fall to death, and the dead actor destroyed when its time is over.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/kit/procedure.h"

#include <gtest/gtest.h>

namespace horde_down_test
{
using namespace horde_fixture;

class HordeDownTest : public EngagedHordeTest
{
protected:
    // One frame of the down behaviour with the actor playing the action (ended or not), nothing under it.
    int Down(std::int32_t state, std::int32_t action, bool ended)
    {
        Playing(state, action, ended);
        scripts::Procedure frame(horde, H::kModel);
        return H::bhv_Down();
    }
};

TEST_F(HordeDownTest, EachStateLeadsToItsNextAction)
{
    struct Case
    {
        const char* what;
        std::int32_t state;
        std::int32_t action;
        bool ended;
        std::int32_t wallSide;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"a knock-down by an attack ends in the idle", 750, 80, true, 0, 23},
        {"a reel without ground under it waits", 751, 118, true, 0, 118},
        {"a throw that ends dies", 753, 131, true, 0, 132},
        {"getting up without ground falls to death", 850, 134, true, 0, 145},
        {"state 1001 plays the death", 1001, 23, false, 0, 145},
        {"the fall ended", 1002, 124, true, 0, 145},
        {"the fall plays on", 1002, 124, false, 0, 124},
        {"off a wall on side 1", 1012, 141, true, 1, 145},
        {"off a wall on side 2", 1012, 143, true, 2, 146},
        {"hurt on a wall, ended", 1011, 140, true, 1, 145},
        {"an ejection ended", 601, 131, true, 0, 133},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(b, H::mi_Mode, 4);
        Set(b, H::mi_WallSide, c.wallSide);
        Set(b, H::mi_Surface, c.wallSide != 0 ? 2 : 1);
        Set(b, H::mv_Action_StartPos, Get(b, H::mv_Position));
        Down(c.state, c.action, c.ended);
        EXPECT_EQ(Action(), c.expected);
    }
}

TEST_F(HordeDownTest, AKnockDownFarFromWhereItStartedDies)
{
    MATH_Vector start = Get(b, H::mv_Position);
    start.z += 9.0f;
    Set(b, H::mv_Action_StartPos, start);
    Down(750, 124, false);
    EXPECT_EQ(Action(), 145);
    EXPECT_EQ(Get(b, H::mi_State), 1200);
}

TEST_F(HordeDownTest, TheDeadActorIsDestroyedWhenItsTimeIsOver)
{
    Set(b, H::mf_Death_Timer, 0.5f);
    Down(1200, 145, true);
    EXPECT_FALSE(AI_Obj_WasDestroyed(hordeObject));
    EXPECT_LT(Get(b, H::mf_Death_Timer), 0.5f);
    Set(b, H::mf_Death_Timer, 0.001f);
    Down(1200, 145, true);
    EXPECT_TRUE(AI_Obj_WasDestroyed(hordeObject));
}

} // namespace horde_down_test
