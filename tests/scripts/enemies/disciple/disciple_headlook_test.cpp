// The Disciple's head look and its repair after a rewind.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "tests/support/recorder_scope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace disciple_headlook_test
{
using namespace disciple_fixture;

// Runs the head look and the repair after a rewind on a live Disciple, each through its own
// fixture. For the look, the head is put back in its pose before an update turns it, and the tests
// follow the weight that takes it from the pose to the look and back. For the rewind, a test sets
// the mode, its copy, the time factor or a float, runs the sync once and checks what was put
// right. The recorder's state during that sync decides whether the end of a rewind is handled.
class DiscipleHeadLookTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        AI_Obj_SetPosition(discipleObject, {0.0f, 0.0f, 0.0f});
        AI_Obj_ChangeControlFlags(discipleObject, 0, kNoHeadLook);
        AI_Obj_SetSightAndUp(discipleObject, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Set(Block(), D::v_Position, MATH_Vector{0.0f, 0.0f, 0.0f});
        // The head is the object this variable holds after Init, so Init must have run. Without a
        // head the test stops here, before the calls that need one.
        head = ObjectOf(Get(Block(), D::o_SeamChannel));
        ASSERT_NE(head, nullptr);
        // The head's sight points backwards: it faces +x.
        AI_Obj_SetSightAndUp(head, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        AI_Obj_SetPosition(head, {0.0f, 0.0f, 1.7f});
        Frame();
        // An action whose item lets the head look (after the frame, whose tracks set their own).
        kit->Play({{0x40, 0}}, 0);
    }
    // The head's forward direction.
    MATH_Vector Facing()
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(head, &sight);
        return {-sight.x, -sight.y, -sight.z};
    }
    // Frames of the look; before each the animation puts the head back in its pose, facing +x.
    void Look(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            // Without the reset a frame would turn a head that the frame before had already
            // turned, and the angles would add up.
            AI_Obj_SetSightAndUp(head, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
            D::fn_HeadLook_Update(disciple);
        }
    }
    float Weight() { return Get(Block(), D::f_Look_Weight); }
    static constexpr std::int32_t kNoHeadLook = 0x200000;
    OBJ_GameObject* head = nullptr;
};

TEST_F(DiscipleHeadLookTest, TheHeadTurnsTowardTheActorWithinItsLimitsAndReturnsWhenItMayNotLook)
{
    OBJ_GameObject* puppet = Puppet();
    AI_Obj_SetPosition(puppet, {3.0f, 3.0f, 1.7f});
    Set(Block(), D::o_LookAt, RefOf(puppet));
    // Three frames of a 60th at 10 a second add 3 x 10/60 = 0.5 to a weight that began at 0.
    Look(3);
    EXPECT_NEAR(Weight(), 0.5f, 1e-4f) << "10 a second";
    // Six frames in all would fill the weight; the many more show that it stops at exactly 1.
    Look(60);
    EXPECT_EQ(Weight(), 1.0f);
    const MATH_Vector toward = Facing();
    // Fully turned, y would be sin 45 = 0.71; the bound of 0.5 accepts a turn of more than 30
    // degrees.
    EXPECT_GT(toward.y, 0.5f) << "toward the actor, 45 degrees aside";

    // Straight aside: held at 60 degrees.
    AI_Obj_SetPosition(puppet, {0.0f, 5.0f, 1.7f});
    Look(120);
    const MATH_Vector held = Facing();
    // The yaw is held at 60 degrees; the pitch then turns the held heading toward the actor about the body's
    // side axis, a few degrees more seen from above.
    EXPECT_NEAR(std::atan2(held.y, held.x), 1.047198f, 0.1f);

    struct Case
    {
        const char* what;
        MATH_Vector at;
        std::uint8_t itemFlags;
    };
    // Two separate reasons not to look: an actor too far off under an item that allows the look,
    // and a near one under an item without the 0x40 flag.
    for (const Case c : {Case{"26 units away", {26.0f, 0.0f, 1.7f}, 0x40}, Case{"no look item", {3.0f, 3.0f, 1.7f}, 0}})
    {
        SCOPED_TRACE(c.what);
        Set(Block(), D::f_Look_Weight, 1.0f);
        // The stored action must match the current one, or the first update would start the return
        // over at weight 1, as the next test shows.
        Set(Block(), D::mi_Look_Action, AI_Act_GetAction(discipleObject));
        AI_Obj_SetPosition(puppet, c.at);
        kit->Play({{c.itemFlags, 0}}, 0);
        Look(3);
        EXPECT_NEAR(Weight(), 0.5f, 1e-4f);
        Look(3);
        EXPECT_EQ(Weight(), 0.0f) << "back in a tenth of a second";
        EXPECT_NEAR(Facing().x, 1.0f, 1e-3f);
    }
}

// The stored action 77 is not the one being played. The first update therefore lifts the weight
// from 0.3 to 1 and stores the real action; the second finds them equal and lets the weight fall.
TEST_F(DiscipleHeadLookTest, AnActionChangeWhileNotLookingStartsTheReturnOver)
{
    Set(Block(), D::o_LookAt, scripts::kNoObject);
    Set(Block(), D::f_Look_Weight, 0.3f);
    Set(Block(), D::mi_Look_Action, 77);
    Look(1);
    EXPECT_EQ(Weight(), 1.0f);
    EXPECT_EQ(Get(Block(), D::mi_Look_Action), AI_Act_GetAction(discipleObject));
    Look(1);
    EXPECT_LT(Weight(), 1.0f);
}

TEST_F(DiscipleHeadLookTest, LookingStraightUpLeavesTheHeadsAxes)
{
    Set(Block(), D::o_LookAt, scripts::kNoObject);
    Set(Block(), D::f_Look_Weight, 1.0f);
    Set(Block(), D::mi_Look_Action, AI_Act_GetAction(discipleObject));
    // The wanted direction is parallel to the body's up axis, so a cross product of the two is
    // zero and gives no side axis to turn about.
    Set(Block(), D::v_Look, MATH_Vector{0.0f, 0.0f, 1.0f});
    AI_Obj_SetSightAndUp(head, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f});
    const MATH_Vector before = Facing();
    // Called directly, since Look would first put the head back to facing +x.
    D::fn_HeadLook_Update(disciple);
    EXPECT_EQ(Facing().z, before.z);
}

class DiscipleRewindTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        // The three manager switches are on, so that a repaired mode can join the managers.
        UseManagers(1);
    }
    void Sync()
    {
        // The behaviour takes no argument; it finds its Disciple through this frame, which has to
        // be open during the call.
        scripts::Procedure frame(disciple);
        D::bhv_RewindSync();
    }
};

// Three pairs of mode and copy: 4 and 4 agree, so nothing happens; 4 and 2 differ, but the copy is
// not an active mode; 1 and 4 differ with an active copy, so the mode becomes 4 and the Disciple
// is registered again.
TEST_F(DiscipleRewindTest, ARestoredActiveModeJoinsTheManagersAgain)
{
    Set(Block(), D::mi_ActorMode, 4);
    Set(Block(), D::mi_ActorMode_Copy, 4);
    const std::int32_t before = Membership();
    Sync();
    EXPECT_EQ(Membership(), before) << "the same mode changes nothing";
    Set(Block(), D::mi_ActorMode_Copy, 2);
    Sync();
    EXPECT_EQ(Get(Block(), D::mi_ActorMode), 4) << "only an active copy is repaired";
    Set(Block(), D::mi_ActorMode, 1);
    Set(Block(), D::mi_ActorMode_Copy, 4);
    Sync();
    EXPECT_EQ(Get(Block(), D::mi_ActorMode), 4);
    // 0xB is 1 + 2 + 8; the bit 4, the combat manager's actor array, is left out of the check.
    EXPECT_EQ(Membership() & 0xB, 0xB) << "the actor, combat and fight managers";
}

TEST_F(DiscipleRewindTest, OnlyTheRewindsEndSetsTheModeTheTimeFactorAndTheFloats)
{
    Set(Block(), D::mi_ActorMode, 0);
    Set(Block(), D::mi_ActorMode_Copy, 0);
    // A count that is not above 0 does not hold the time factor, so the end of the rewind may set
    // it back to 1.
    Set(Block(), D::mi_SlowMotion_Count, -2);
    AI_Obj_SetTimeFactor(discipleObject, 0.5f);
    D::fn_Player_Float_Set(disciple, 3, 0, 1.0f, 2.0f, 1.0f);
    // Asks for the same number 3 that was set above; the slot is required by the call and not
    // used.
    const auto floats = [&]
    {
        std::int32_t has = 0;
        std::int32_t slot = 0;
        D::fnb_Player_Float_Has(disciple, &has, &slot, 3);
        return has;
    };
    {
        // The braces keep each recorder state to a single sync: 3 while rewinding, which must
        // change nothing, and 5 for the end.
        RecorderScope rewinding(3);
        Sync();
    }
    EXPECT_EQ(Get(Block(), D::mi_ActorMode), 0);
    EXPECT_EQ(AI_Obj_GetTimeFactor(discipleObject), 0.5f);
    EXPECT_NE(floats(), 0);
    {
        RecorderScope finishing(5);
        Sync();
    }
    EXPECT_EQ(Get(Block(), D::mi_ActorMode), 1) << "online";
    EXPECT_EQ(AI_Act_GetAction(discipleObject), 2);
    EXPECT_EQ(AI_Obj_GetTimeFactor(discipleObject), 1.0f);
    EXPECT_EQ(floats(), 0);

    Set(Block(), D::mi_SlowMotion_Count, 1);
    // Lowered again because the sync before set it to 1; with the count at 1 it must now stay at
    // 0.5.
    AI_Obj_SetTimeFactor(discipleObject, 0.5f);
    {
        RecorderScope finishing(5);
        Sync();
    }
    EXPECT_EQ(AI_Obj_GetTimeFactor(discipleObject), 0.5f) << "its own slow motion holds it";
}

} // namespace disciple_headlook_test
