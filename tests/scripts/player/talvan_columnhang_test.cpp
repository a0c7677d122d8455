// Around the column hold, on an upright column at (0, 1, 0) with the player facing it along +y: the grab
// ends on a half-metre height, the weapon stance lets go at once of a column that releases, button 1 both
// asks for the release and leaves the stance, the release falls by the hold's step or is refused, and
// the side jump needs room above, off the ground, a full stick and space beside the column.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fightfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace scripts;
using talvan_fight::TalvanFightTest;

namespace talvan_columnhang_test
{
// Calls the hold's behaviours and functions directly and reads the action, sub-state and father
// they leave. SetUp places the player 0.55 before the column's axis at height 1.23, which is off
// the half-metre grid. Run makes the player the current object for one call of a behaviour, so a
// test plays out several frames by calling Run again after changing the action or the buttons in
// between.
class TalvanColumnHangTest : public TalvanFightTest
{
protected:
    void SetUp() override
    {
        TalvanFightTest::SetUp();
        RealFrame(0.05f);
        m_column = Plain(OBJ_ID_EXTENDED_DATA);
        AI_Obj_SetPosition(m_column, {0.0f, 1.0f, 0.0f});
        AI_Obj_SetPosition(m_player, {0.0f, 0.45f, 1.23f});
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Set(m_instance, Talvan::mo_HangObject, RefOf(m_column));
        Set(m_instance, Talvan::mi_PadIndex, 0);
        for (int button = 0; button < 4; ++button)
        {
            // Dates the last press long before the clock's 0.05, so no button counts as pressed
            // until a test presses it.
            SetAt(m_instance, Talvan::maf_ButtonPressTime, button, -100.0f);
        }
    }
    int Run(int (*behaviour)())
    {
        // A behaviour takes no arguments and works on the current object and instance, so both
        // must be set before the call.
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        return behaviour();
    }
    float Height() { return Position().z; }

    OBJ_GameObject* m_column = nullptr;
};

TEST_F(TalvanColumnHangTest, TheGrabEndsOnAHalfMetreHeight)
{
    m_kit->Play({{0, 0}}, 0);
    // One run while the action plays moves only part of the way: the height must lie between 1.23
    // and the grid height 1.0.
    Run(Talvan::bhv_ColumnGrab);
    EXPECT_LT(Height(), 1.23f) << "drawn toward the grid height while the grab plays";
    EXPECT_GT(Height(), 1.0f);
    const MATH_Vector anchor = Get(m_instance, Talvan::mv_AnchorPoint);
    EXPECT_FLOAT_EQ(anchor.y, 1.0f) << "the anchor lies on the column's axis, level with the player";
    EXPECT_FLOAT_EQ(anchor.z, Height());
    // Only the run after the end of the action puts the player on the grid and starts the next
    // action.
    m_kit->EndAction();
    Run(Talvan::bhv_ColumnGrab);
    const float h = Height();
    EXPECT_FLOAT_EQ(std::round(h / 0.5f) * 0.5f, h);
    EXPECT_FLOAT_EQ(Position().y, 0.45f) << "0.55 behind the axis";
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, 327) << "the transition into the hang's 301";
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1093);
}

TEST_F(TalvanColumnHangTest, TheReleaseFallsByTheHoldsStepOrIsRefusedAndLeavesThePlayerOn)
{
    // Without an action given, the sub-state decides: 1091, 1093 and 1096 let go with action 44,
    // while 1092 and 1000 keep the player attached in 301 and leave a message.
    const struct
    {
        std::int32_t subState;
        bool released;
    } cases[] = {{1091, true}, {1093, true}, {1096, true}, {1092, false}, {1000, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.subState);
        m_diagnostics.clear();
        // A released case has dropped the father, so each case attaches the player again;
        // otherwise a refusal would read as a release.
        AI_Obj_AttachToFather(m_player, m_column);
        Set(m_instance, Talvan::mi_SubState, c.subState);
        Talvan::fn_SetAction(m_ref, 301);
        Talvan::fn_ReleaseFromColumn(m_ref, Talvan::kNoAction);
        EXPECT_EQ(AI_Obj_GetFather(m_player) == nullptr, c.released);
        EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, c.released ? 44 : 301);
        EXPECT_EQ(m_diagnostics.empty(), c.released);
        if (!c.released)
        {
            EXPECT_EQ(m_diagnostics.back(), "Talvan : Can't call fn_ReleaseFromColumn() in this context");
        }
    }
    AI_Obj_AttachToFather(m_player, m_column);
    Set(m_instance, Talvan::mi_SubState, 1092);
    Talvan::fn_ReleaseFromColumn(m_ref, 253);
    EXPECT_EQ(AI_Obj_GetFather(m_player), nullptr) << "an action given leaves from any step";
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, 253);
}

TEST_F(TalvanColumnHangTest, AColumnThatReleasesLetsTheWeaponStanceGoAtOnce)
{
    AI_Obj_AttachToFather(m_player, m_column);
    Set(m_instance, Talvan::mi_SubState, 1093);
    // Bit 8 makes the column let go without any button. Sub-state 1093 is one from which a release
    // without a given action succeeds, hence action 44.
    AI_Obj_ChangeExtendedBits(m_column, 8, 0);
    Run(Talvan::bhv_ColumnWeaponStance);
    EXPECT_EQ(AI_Obj_GetFather(m_player), nullptr);
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, 44);
}

TEST_F(TalvanColumnHangTest, ButtonOneAsksForTheReleaseAndLeavesTheStanceTheSameFrame)
{
    Set(m_instance, Talvan::mi_StanceActionA, 244);
    Set(m_instance, Talvan::mi_StanceIdleAction, 245);
    m_kit->Play({{0, 0}}, 0);
    // With the action played and ended, the first run has nothing left to wait for and takes the
    // idle action 245.
    m_kit->EndAction();
    Run(Talvan::bhv_ColumnWeaponStance);
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, 245) << "no input: the idle once the action ended";
    Press(1);
    Run(Talvan::bhv_ColumnWeaponStance);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_LeaveRequested"), 1);
    EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, 244) << "back to the stance's own action";

    // Ages button 1's press again, so that the next run answers to button 2 alone.
    SetAt(m_instance, Talvan::maf_ButtonPressTime, 1, -100.0f);
    Press(2);
    Run(Talvan::bhv_ColumnWeaponStance);
    EXPECT_EQ(static_cast<std::uint32_t>(AI_Act_GetAction(m_player)) & 0x7FFFFFFFu, 0x101u)
        << "the attack of stance 244";
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_LeaveRequested"), 0) << "cleared at every run";
}

TEST_F(TalvanColumnHangTest, TheSideJumpNeedsRoomAboveAFullStickAndOneSide)
{
    // The room above is length minus height: 5.0 - 1.0 = 4.0 passes, 3.4 - 0.5 = 2.9 does not, so
    // the limit itself is refused. In the refused rows the action 0 is a filler that is not
    // compared.
    const struct
    {
        const char* what;
        float length, height, stick;
        std::int32_t left, right, current;
        std::int32_t jumped, action;
    } cases[] = {
        {"left", 5.0f, 1.0f, 1.0f, 1, 0, 301, 1, 324},
        {"right", 5.0f, 1.0f, 1.0f, 0, 1, 301, 1, 325},
        {"exactly 2.9 below the top", 3.4f, 0.5f, 1.0f, 1, 0, 301, 0, 0},
        {"a weak stick", 5.0f, 1.0f, 0.9f, 1, 0, 301, 0, 0},
        {"no side", 5.0f, 1.0f, 1.0f, 0, 0, 301, 0, 0},
        {"during the climb's 326", 5.0f, 1.0f, 1.0f, 1, 0, 326, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Talvan::fn_SetAction(m_ref, c.current);
        Set(m_instance, Talvan::mi_CurrentAction, c.current);
        setVar<float>(m_player, "mf_HangObjectLength", c.length);
        Set(m_instance, Talvan::mf_StickStrength, c.stick);
        std::int32_t jumped = -1;
        Talvan::fn_TryColumnSideJump(m_ref, &jumped, c.height, c.left, c.right);
        EXPECT_EQ(jumped, c.jumped);
        if (c.jumped)
        {
            EXPECT_EQ(AI_Act_GetAction(m_player) & 0xFFFF, c.action);
        }
    }
}

} // namespace talvan_columnhang_test
