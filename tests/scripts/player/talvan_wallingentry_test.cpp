// The walling entry against a wall box of the probe room, and the hang-point search over hand edges.
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_wallvars.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace scripts;
using Talvan::IsNullPoint;
using Talvan::kNoAction;

namespace talvan_wallingentry_test
{
// Tests when a push toward a wall becomes a walling entry, and where a hang point is found on an
// edge. A case builds its room first, adds its ledges, then changes speed, stick or kind and makes
// the call; Room has to come first because it replaces the room and resets the player. The entry's
// outcome is read from the state and from the blend steps it queues, whose last step is the entry
// move itself. A derived fixture adds the fight, to see that the same entry ends it.
constexpr std::uint32_t kHandEdge = 0x402403;
constexpr MATH_Vector kTowardPlayer{0.0f, -1.0f, 0.0f};

class TalvanWallingEntryTest : public TalvanProbeTest
{
protected:
    TalvanWallingEntryTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC; }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        AI_Dyn_SetMass(m_player, 1.0f);
        RealFrame(1.0f);
    }
    // The floor, and a wall of the height whose face toward the player lies at y = 1.
    void Room(float height)
    {
        NewRoom();
        AddFloor({-5.0f, -5.0f, -1.0f}, {5.0f, 5.0f, 0.0f});
        // Boxes are given by their lowest and highest corners, so the same call that lays the
        // floor also raises the wall.
        AddFloor({-5.0f, 1.0f, 0.0f}, {5.0f, 1.5f, height});
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // A full stick is the default; a case that needs a weaker one must set it after this call.
        Set(m_instance, Talvan::mf_StickStrength, 1.0f);
        // A started entry leaves state 5 and step 1051 behind, which would make a refusal in the
        // next case look like a start.
        Set(m_instance, Talvan::mi_State, 0);
        Set(m_instance, Talvan::mi_SubState, 0);
    }
    // The edge lies on the wall's near face and looks toward the player. Its x range can be cut
    // short to give it a free end.
    void Ledge(float height, float from = -5.0f, float to = 5.0f)
    {
        AddEdges({Edge({from, 1.0f, height}, {to, 1.0f, height}, kTowardPlayer, kHandEdge)});
    }
    std::int32_t Enter(const MATH_Vector& direction)
    {
        // The -1 tells a call that wrote nothing from one that answered 0.
        std::int32_t started = -1;
        Talvan::fn_GotoWallingEntry(m_ref, &started, direction);
        return started;
    }
    // When two steps are queued, step 0 is the settling one and step 1 the entry; a single step is
    // the entry itself.
    std::int32_t StepAction(int step) const { return GetAt(m_instance, Talvan::mai_BlendSlotActionA, step); }
    // The direction is taken by value because the search normalises it in place.
    MATH_Vector Search(const MATH_Vector& start, MATH_Vector direction, float height = 5.0f)
    {
        MATH_Vector out{};
        Talvan::fn_FindHangPoint(m_ref, &out, start, &direction, height);
        return out;
    }
};

// A slow player gets two steps, action 32 to settle and then 61; one running at 3 goes straight to
// 61. The change lies somewhere between 1.9 and 3.
TEST_F(TalvanWallingEntryTest, AWallHeadOnStartsTheFrontEntryWithASettleStepWhenSlow)
{
    struct Case
    {
        const char* what;
        MATH_Vector speed;
        std::int32_t steps;
    };
    const Case cases[] = {
        {"standing", {0.0f, 0.0f, 0.0f}, 2},
        {"walking at 1.9", {0.0f, 1.9f, 0.0f}, 2},
        {"running at 3", {0.0f, 3.0f, 0.0f}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Room(3.0f);
        Talvan::fn_SetSpeed(m_ref, c.speed);
        // Asserted, because the step count read below is used as an index and means nothing if the
        // entry was refused.
        ASSERT_EQ(Enter({0.0f, 2.0f, 0.0f}), 1);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), 5);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1051);
        EXPECT_EQ(Get(m_instance, Talvan::mb_WallingFront), 1);
        EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mv_WallingDir).y, 1.0f) << "normalised";
        EXPECT_EQ(Get(m_instance, Talvan::mi_OrientStepCount), c.steps);
        const int last = c.steps - 1;
        EXPECT_EQ(StepAction(last), 61);
        if (c.steps == 2)
        {
            EXPECT_EQ(StepAction(0), 32);
            EXPECT_FLOAT_EQ(GetAt(m_instance, Talvan::maf_JumpParams, 0), 0.1f);
            // The settling step has a time of 0.1 but a null target, so it carries no place to
            // move to.
            EXPECT_TRUE(IsNullPoint(GetAt(m_instance, Talvan::mav_BlendToPos, 0)));
        }
        // The target lies 0.49 off the wall, half a metre below the hit.
        const MATH_Vector target = GetAt(m_instance, Talvan::mav_BlendToPos, last);
        EXPECT_NEAR(target.y, 1.0f - 0.49f, 1e-4);
        EXPECT_NEAR(target.z, 0.5f, 1e-4);
        EXPECT_FLOAT_EQ(GetAt(m_instance, Talvan::mav_BlendToSight, last).y, 1.0f) << "facing the wall";
        // Travelled at 7 from half a metre above the feet.
        EXPECT_NEAR(GetAt(m_instance, Talvan::maf_JumpParams, last), std::hypot(0.51f, 0.0f) / 7.0f, 1e-4);
    }
}

// The side entry's action is 87 or 84 by the side the wall lies on, lowered by the walling kind.
TEST_F(TalvanWallingEntryTest, AWallAtFortyFiveDegreesGivesTheSideEntryOfItsSide)
{
    struct Case
    {
        const char* what;
        float x;
        std::int32_t kind;
        std::int32_t action;
    };
    // The kind is subtracted from the side's action: 87 with kind 1 gives 86, and 84 with kind 2
    // gives 82.
    const Case cases[] = {
        {"right of the wall", 1.0f, 0, 87},
        {"left of the wall", -1.0f, 0, 84},
        {"kind 1", 1.0f, 1, 86},
        {"kind 2", -1.0f, 2, 82},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Room(3.0f);
        Set(m_instance, Talvan::mi_WallingKind, c.kind);
        ASSERT_EQ(Enter({c.x, 1.0f, 0.0f}), 1);
        EXPECT_EQ(Get(m_instance, Talvan::mb_WallingFront), 0);
        EXPECT_EQ(StepAction(Get(m_instance, Talvan::mi_OrientStepCount) - 1), c.action);
        const int last = Get(m_instance, Talvan::mi_OrientStepCount) - 1;
        // The push of (1, 1) or (-1, 1) loses its part into the wall, which leaves x alone, so he
        // faces and moves along the wall on the side he was heading for.
        EXPECT_NEAR(GetAt(m_instance, Talvan::mav_BlendToSight, last).x, c.x, 1e-5) << "along the wall";
        EXPECT_NEAR(GetAt(m_instance, Talvan::mav_BlendToPos, last).x, c.x, 1e-4) << "one ahead along it";
    }
    Room(3.0f);
    Set(m_instance, Talvan::mi_WallingKind, 2);
    ASSERT_EQ(Enter({0.0f, 1.0f, 0.0f}), 1);
    // Index 1, because the player stands still here and the settling step takes index 0.
    EXPECT_EQ(StepAction(1), 61) << "the kind leaves the front entry alone";
}

// The stick limit of 0.9 is itself enough. A ledge at 2.4 is within reach and refuses the entry,
// while one at 2.6 is too high to matter. A low wall is refused even with no ledge on it.
TEST_F(TalvanWallingEntryTest, TheEntryIsRefusedForAWeakStickALedgeInReachOrAShortWall)
{
    struct Case
    {
        const char* what;
        float stick;
        float wall;
        float ledge; // 0: none
        std::int32_t started;
    };
    const Case cases[] = {
        {"stick 0.9", 0.9f, 3.0f, 0.0f, 1},
        {"stick 0.89", 0.89f, 3.0f, 0.0f, 0},
        {"a ledge 2.4 above", 1.0f, 2.4f, 2.4f, 0},
        {"a ledge 2.6 above", 1.0f, 2.6f, 2.6f, 1},
        {"a wall of 1.3 without a ledge", 1.0f, 1.3f, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Room(c.wall);
        if (c.ledge > 0.0f)
        {
            Ledge(c.ledge);
        }
        // Has to follow Room, which sets the stick back to 1.0.
        Set(m_instance, Talvan::mf_StickStrength, c.stick);
        EXPECT_EQ(Enter({0.0f, 1.0f, 0.0f}), c.started);
        // Checked both ways, so a refusal must also leave the state untouched.
        EXPECT_EQ(Get(m_instance, Talvan::mi_State) == 5, c.started == 1);
    }
    Room(3.0f);
    EXPECT_EQ(Enter({0.0f, -1.0f, 0.0f}), 0) << "no wall behind";
}

// The fight hands the player over to walling when the block button's press comes with the stick pushed at
// a wall the entry takes, and the fight ends; with no wall there the fight goes on.
class TalvanFightWallingTest : public TalvanWallingEntryTest
{
protected:
    // Runs after the base constructor and so replaces its flags, adding the animated one.
    TalvanFightWallingTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        TalvanWallingEntryTest::SetUp();
        m_kit = std::make_unique<TestActionKit>(m_player);
        // Both tables are filled here, before a test enters the fight.
        Talvan::fn_InitComboTables(m_ref);
        Talvan::fn_InitFightMoveTables(m_ref);
    }
    void TearDown() override
    {
        m_kit.reset();
        TalvanWallingEntryTest::TearDown();
    }
    // In the fight stance, the weapon drawn long ago, the block button just pressed and the stick pushed.
    void FightWithButtonFiveAndStick(const MATH_Vector& direction)
    {
        Set(m_instance, Talvan::mb_HasMainWeapon, 1);
        Set(m_instance, Talvan::mo_MainWeapon, RefOf(Plain()));
        // SetUp has let a second pass, so this stamp near zero lies well in the past.
        Set(m_instance, Talvan::mf_MainWeaponDrawTime, 0.001f);
        // The fight is entered before the button and stick are set, so it is the following frame
        // that meets them.
        Talvan::fn_EnterFightByAction(m_ref, 522);
        Set(m_instance, Talvan::mb_Button5Held, 1);
        setVar<std::int32_t>(m_player, "mb_StickDirHeld", 1);
        setVar<MATH_Vector>(m_player, "mv_StickWorldDir", direction);
        Set(m_instance, Talvan::mf_StickStrength, 1.0f);
        Set(m_instance, Talvan::mf_StickAmountCopy, 1.0f);
    }
    // The function on track 2 stands for the running fight; a different one after the frame means
    // the fight was replaced.
    AI_Function* Track2() const { return m_instance->tracks[2].function; }
    std::unique_ptr<TestActionKit> m_kit;
};

TEST_F(TalvanFightWallingTest, AWallTheEntryTakesEndsTheFight)
{
    struct Case
    {
        const char* what;
        MATH_Vector stick;
        bool walls;
    };
    const Case cases[] = {
        {"toward the wall", {0.0f, 1.0f, 0.0f}, true},
        {"away from it", {0.0f, -1.0f, 0.0f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Room(5.0f);
        FightWithButtonFiveAndStick(c.stick);
        // Taken once the fight has started and before the frame that may end it.
        AI_Function* fight = Track2();
        RealFrame(1.0f / 32.0f);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State) == Talvan::state::Walling, c.walls);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState) == 1051, c.walls);
        EXPECT_EQ(Track2() != fight, c.walls) << "the fight is over";
    }
}

// The search starts at height 1, so the edge at 3.0 is 2 above and found, while 4.2 is 3.2 above
// and out of range. A free end 0.3 to the side pulls the point back to 0.52 from that end, to x =
// -0.22. If another edge goes on from there, the end does not count and x stays 0.
TEST_F(TalvanWallingEntryTest, TheHangPointSearchTakesTheCrossingAndPullsItBackFromAFreeEnd)
{
    struct Case
    {
        const char* what;
        float height;
        float end;
        bool joined;
        bool found;
        float x;
    };
    const Case cases[] = {
        {"a long edge", 3.0f, 2.0f, false, true, 0.0f},
        {"an edge 3 or more away", 4.2f, 2.0f, false, false, 0.0f},
        {"a free end 0.3 away", 3.0f, 0.3f, false, true, 0.3f - 0.52f},
        {"an end another edge goes on from", 3.0f, 0.3f, true, true, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Room(5.0f);
        Ledge(c.height, -2.0f, c.end);
        if (c.joined)
        {
            // The second edge begins exactly where the first one ends, which is what makes that
            // end no longer free.
            Ledge(c.height, c.end, 2.0f);
        }
        MATH_Vector direction{0.0f, 2.0f, 0.0f};
        MATH_Vector out{};
        // Called directly and not through Search, so that the change to the direction can be seen.
        Talvan::fn_FindHangPoint(m_ref, &out, {0.0f, 0.5f, 1.0f}, &direction, 5.0f);
        EXPECT_FLOAT_EQ(direction.y, 1.0f) << "normalised in place";
        ASSERT_EQ(!IsNullPoint(out), c.found);
        if (c.found)
        {
            EXPECT_NEAR(out.x, c.x, 1e-4);
            EXPECT_NEAR(out.y, 1.0f, 1e-4);
            EXPECT_NEAR(out.z, c.height, 1e-4);
            // A successful search does more than return the point: it also fills the hang actions.
            EXPECT_NE(Get(m_instance, Talvan::mi_HangAction136), kNoAction) << "the hang type set";
        }
    }
    Room(5.0f);
    // This edge lies where the long one was found, but 0x800 shares no bit with kHandEdge, so the
    // refusal comes from its flags and not from its place.
    AddEdges({Edge({-2.0f, 1.0f, 3.0f}, {2.0f, 1.0f, 3.0f}, kTowardPlayer, 0x800)});
    EXPECT_TRUE(IsNullPoint(Search({0.0f, 0.5f, 1.0f}, {0.0f, 1.0f, 0.0f}))) << "no hang edge";
}

} // namespace talvan_wallingentry_test
