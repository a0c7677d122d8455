// The placement helpers in the probe room: the snap onto the ground below (none over a drop, none when a
// cinematic's set-up asks for none), the
// teleport back to movement unless frozen for a cinematic, a held strand let go by it, and the let-go of a
// held object turning back to the pelvis, a swing pole released and another object kept.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/modifiers/rope.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/swingpole_model.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_catch.h"
#include "scripts/player/talvan_cinematic.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "tests/engine/ai/rope_rig.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"
#include "tests/support/free_zones.h"

#include <gtest/gtest.h>

#include <memory>

using namespace scripts;

namespace talvan_placement_test
{
// Each test puts the player into a position, state or hold, calls one placement helper and reads
// back where he stands and what he still holds. TalvanPlacementTest adds an action kit and the
// swing pole's model to the probe room, which has no ground until a test adds a floor. The kit is
// built on the player after the base set-up and dropped before the base tear-down. Cases share one
// player, so values a helper may leave alone are first given a marker that differs from the
// expected result.
class TalvanPlacementTest : public TalvanProbeTest
{
protected:
    TalvanPlacementTest()
    {
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
        m_otherModels = {&SwingPole::kModel};
    }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        m_kit = std::make_unique<TestActionKit>(m_player);
    }
    void TearDown() override
    {
        m_kit.reset();
        TalvanProbeTest::TearDown();
    }
    std::int32_t State() const { return Get(m_instance, Talvan::mi_State); }

    std::unique_ptr<TestActionKit> m_kit;
};

TEST_F(TalvanPlacementTest, TheSnapPutsThePlayerOnTheGroundBelowAndLeavesHimOverADrop)
{
    // No floor has been added yet, so the snap has nothing to find and must leave the height
    // alone.
    AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 3.0f});
    Talvan::fn_SnapToGround(m_ref);
    EXPECT_FLOAT_EQ(Position().z, 3.0f) << "nothing below";
    // Checked before there is a floor, so the zone of type 10 found at the end can only come from
    // the second snap.
    EXPECT_EQ(FindFreeZone(LiveFreeZones(m_freeZones), 10), nullptr);

    // The slab's top is at z = 1, so the second snap takes him from 3 down to 1.
    AddFloor({-2.0f, -2.0f, -2.0f}, {2.0f, 2.0f, 1.0f});
    Talvan::fn_SnapToGround(m_ref);
    EXPECT_NEAR(Position().z, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Position().x, 0.0f);
    EXPECT_NE(FindFreeZone(LiveFreeZones(m_freeZones), 10), nullptr) << "the landing zone announced there";
}

TEST_F(TalvanPlacementTest, ACinematicsSetUpSnapsToTheGroundUnlessItsFlagOrTheCommunicationActionSaysNot)
{
    AddFloor({-2.0f, -2.0f, -2.0f}, {2.0f, 2.0f, 0.0f});
    struct Case
    {
        std::int32_t flags, commAction;
        float z;
    };
    // Flag 0x200 or communication action 4 is enough alone to keep him at 1.5. The last row holds
    // their neighbours, 0x100 and 3, which together still let him snap to 0.
    const Case cases[] = {{0, 0, 0.0f}, {0x200, 0, 1.5f}, {0, 4, 1.5f}, {0x100, 3, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.commAction);
        // He is lifted again for each case, since a snap in the one before has left him on the
        // floor.
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 1.5f});
        Set(m_instance, Talvan::mi_CommAction, c.commAction);
        Talvan::fn_SetupForCinematic(m_ref, c.flags, kNoObject);
        EXPECT_NEAR(Position().z, c.z, 1e-4f);
    }
}

TEST_F(TalvanPlacementTest, TheTeleportReturnsToMovementUnlessFrozenForACinematic)
{
    struct Case
    {
        std::int32_t state;
        std::int32_t stateAfter;
        bool zonesReset;
    };
    const Case cases[] = {
        {Talvan::state::Fight, Talvan::state::Ground, true},
        {Talvan::state::CinematicFreeze, Talvan::state::CinematicFreeze, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        Talvan::fn_SetState(m_ref, c.state);
        // The reset writes 1, so 0.5 shows whether it ran; the frozen case must keep it.
        Set(m_instance, Talvan::mf_ZoneMoveRatio, 0.5f);
        Talvan::fn_TeleportTo(m_ref, {3.0f, 4.0f, 2.0f}, {1.0f, 0.0f, 0.0f});
        EXPECT_FLOAT_EQ(Position().x, 3.0f);
        EXPECT_NEAR(Sight().x, 1.0f, 1e-5f);
        // This holds in both cases: even the frozen player is moved and gets the new height, and
        // only his state and zones stay as they were.
        EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_WallingEntryZ), 2.0f) << "the fall is measured from there";
        EXPECT_EQ(State(), c.stateAfter);
        EXPECT_EQ(Get(m_instance, Talvan::mf_ZoneMoveRatio) == 1.0f, c.zonesReset);
    }

    // On a strand, the hold and the hang object go, and the strand held is let go of.
    RopeRig rope;
    // The fourth segment is marked held and the rope no longer free, as with a strand in the
    // player's hands; the teleport has to undo the hold on the rope's side as well as on his.
    rope.R()->segments[3].kind = MDF_RS_HELD;
    rope.R()->flags &= ~MDF_ROPE_FREE;
    Talvan::fn_SetState(m_ref, Talvan::state::ColumnOrStrand);
    Talvan::fn_SetPlayerState(m_ref, 1092);
    // Despite its name, this variable carries the reference of the held segment here, and 0 means
    // no hold.
    Set(m_instance, Talvan::mb_ColumnHoldFlag, static_cast<std::int32_t>(RefOf(rope.segments[3])));
    Set(m_instance, Talvan::mo_HangObject, RefOf(Plain()));
    Talvan::fn_TeleportTo(m_ref, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(Get(m_instance, Talvan::mb_ColumnHoldFlag), 0);
    EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), kNoObject);
    EXPECT_EQ(State(), Talvan::state::Ground);
    EXPECT_EQ(rope.R()->segments[3].kind, MDF_RS_FREE) << "reset";
}

TEST_F(TalvanPlacementTest, LettingGoOfAHeldObjectTurnsToThePelvisAndReleasesOnlyASwingPole)
{
    OBJ_GameObject* other = Plain();
    Set(m_instance, Talvan::mo_HangObject, RefOf(other));
    Talvan::fn_ReleaseObjectAndTurn(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), RefOf(other)) << "another model's object is kept";
    // Read before the second call, so the turn is shown to play even when the object is kept. Any
    // of the three actions 388 to 390 is accepted.
    const std::int32_t turn = AI_Act_GetAction(m_player) & 0xFFFF;
    EXPECT_GE(turn, 388);
    EXPECT_LE(turn, 390);

    OBJ_GameObject* pole = Actor(SwingPole::kModel, false);
    Set(m_instance, Talvan::mo_HangObject, RefOf(pole));
    Talvan::fn_ReleaseObjectAndTurn(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), kNoObject);
    // A function on the pole's track 2 shows that the release reached the pole's own script and
    // not just the player's variable.
    EXPECT_NE(AI_InstanceOfObject(pole)->tracks[2].function, nullptr) << "the pole settles";
}

} // namespace talvan_placement_test
