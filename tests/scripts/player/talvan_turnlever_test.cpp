// Turning a rotating lever: a locked lever never turns and the player holds it, a free one turns with the
// stick, and button 5 let go ends the turning whatever the stick does.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/lever.h"
#include "scripts/objects/rotatingleverex_model.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_track2.h"

#include <gtest/gtest.h>

#include <memory>

using namespace scripts;

namespace talvan_turnlever_test
{
constexpr std::uint32_t kTurnLeverKey = 0x3E000114;

class TalvanTurnLeverTest : public TalvanTrack2Test
{
protected:
    TalvanTurnLeverTest()
    {
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
        m_otherModels = {&RotatingLeverEx::kModel};
    }
    void SetUp() override
    {
        TalvanTrack2Test::SetUp();
        m_kit = std::make_unique<TestActionKit>(m_player);
        RealFrame(4.0f); // past the input delay of the player's start
        Set(m_instance, Talvan::mb_InputOn, 1);
        m_lever = Actor(RotatingLeverEx::kModel, false);
        AI_Obj_SetPosition(m_lever, {0.0f, 1.2f, 0.0f});
        Set(m_instance, Talvan::mo_HangObject, RefOf(m_lever));
        Set(m_instance, Talvan::mi_PushPullType, 3);
        Talvan::fn_SetState(m_ref, 25);
        Set(m_instance, Talvan::mi_SubState, 2503);
        m_turn = Install(kTurnLeverKey);
        ASSERT_NE(m_turn, nullptr);
    }
    void TearDown() override
    {
        m_kit.reset();
        TalvanTrack2Test::TearDown();
    }
    // One frame with the stick in the quadrant (0 released) and button 5 held or not.
    void Hold(std::int32_t quadrant, bool button5)
    {
        Set(m_instance, Talvan::mi_StickQuadrant, quadrant);
        Set(m_instance, Talvan::mb_Button5Held, button5 ? 1 : 0);
        RealFrame(1.0f / 30.0f);
    }
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }

    std::unique_ptr<TestActionKit> m_kit;
    OBJ_GameObject* m_lever = nullptr;
    AI_Function* m_turn = nullptr;
};

TEST_F(TalvanTurnLeverTest, ALockedLeverNeverTurnsAndThePlayerHoldsIt)
{
    setVar<std::int32_t>(m_lever, "mi_Flags", objects::lever::kLocked);
    const float angle = var<float>(m_lever, "mf_Angle");
    for (const std::int32_t quadrant : {1, 2, 0})
    {
        SCOPED_TRACE(quadrant);
        Hold(quadrant, true);
        EXPECT_EQ(Action(), 293);
        EXPECT_EQ(var<float>(m_lever, "mf_Angle"), angle);
        EXPECT_EQ(Track2(), m_turn);
    }
}

TEST_F(TalvanTurnLeverTest, TheStickTurnsAFreeLeverAndButtonFiveLetGoEndsItWithTheStickPushed)
{
    Hold(1, true);
    EXPECT_EQ(Action(), 294) << "forward";
    Hold(2, true);
    EXPECT_EQ(Action(), 295) << "back";
    Hold(1, false);
    EXPECT_NE(Track2(), m_turn);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 3) << "back to movement";
}

} // namespace talvan_turnlever_test
