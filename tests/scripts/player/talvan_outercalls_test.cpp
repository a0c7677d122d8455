// What other models ask of the player: ending the push, pull or turn he is in, and the world alternative
// he keeps.
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_outercalls.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_outercalls_test
{

TEST_F(TalvanTest, AnEndedInteractionLeavesOnlyAPushPullOrTurn)
{
    struct Case
    {
        const char* what;
        std::int32_t state;
        std::int32_t subState;
        bool abandoned; // the move word cleared
        bool left;      // back to movement
    };
    const Case cases[] = {
        {"pushing a block", 25, 2501, true, true},
        {"pulling it", 25, 2502, true, true},
        {"turning a lever", 25, 2503, false, true},
        {"on the ground", 3, 2501, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(m_instance, Talvan::mi_State, c.state);
        Set(m_instance, Talvan::mi_SubState, c.subState);
        Set(m_instance, Talvan::mi_PushCase, 3);
        EXPECT_EQ(Talvan::EndPushPullIfHeld(m_ref), c.left);
        EXPECT_EQ(Get(m_instance, Talvan::mi_PushCase) == -1, c.abandoned);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State) != c.state, c.left);
    }
}

TEST_F(TalvanTest, TheWorldAlternativeIsKeptAndAnotherObjectKeepsNothing)
{
    Talvan::fn_SetWorldAlternative(m_ref, 2);
    EXPECT_EQ(Get(m_instance, Talvan::mi_WorldAlternative), 2);
    OBJ_GameObject* other = Plain();
    Talvan::fn_SetWorldAlternative(RefOf(other), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_WorldAlternative), 2);
}

} // namespace talvan_outercalls_test
