// Pushing and pulling on track 2: the push case by the stick's angle (exactly 0.69812 is at rest), the
// movable object's refusal, the leave when button 5 is let go, the effort kept or restarted after a rest;
// and the drive-object behaviour's step loop.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/driven_model.h"
#include "scripts/objects/io_box_model.h"
#include "scripts/objects/io_box_vars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_track2.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace scripts;

namespace talvan_pushpull_test
{
// A power of two, so frame times add up without rounding: 16 frames are exactly half a second.
constexpr float kFrame = 1.0f / 32.0f;
constexpr std::uint32_t kHold = 1u << 5;

// Runs the push behaviour on track 2 with a plain object as the contact. Each call of Push plays
// one whole frame, after which Case and Action read what the behaviour chose.
class TalvanPushPullTest : public TalvanTrack2Test
{
protected:
    TalvanPushPullTest()
    {
        // Set in the constructor because it runs before SetUp, where the player is made.
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
        m_otherModels.push_back(&IO_Box::kModel);
    }
    void SetUp() override
    {
        TalvanTrack2Test::SetUp();
        m_kit = std::make_unique<TestActionKit>(m_player);
        m_push = Install(Talvan::kPushPullKey);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_NE(m_push, nullptr);
        m_box = Plain();
        Set(m_instance, Talvan::mo_ContactObject, RefOf(m_box));
        // -1 stands for no push case; the behaviour puts it back when the player leaves.
        Set(m_instance, Talvan::mi_PushCase, -1);
        Set(m_instance, Talvan::mf_PushLimit, 2.0f);
    }
    // Plays one frame with the given stick and buttons. The stick goes straight into the player's
    // variables while the buttons go through the input, and the ground report is renewed before
    // the frame runs, so the order matters.
    void Push(float angle, float strength, std::uint32_t buttons = kHold)
    {
        Set(m_instance, Talvan::mf_StickAngleRaw, angle);
        Set(m_instance, Talvan::mf_StickStrength, strength);
        InputFrame in;
        in.buttons = buttons;
        PlayInput({in});
        OnGround();
        RealFrame(kFrame);
    }
    std::int32_t Case() const { return Get(m_instance, Talvan::mi_PushCase); }
    // Only the low 16 bits are compared with the action numbers in the tests.
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }

    void TearDown() override
    {
        // The kit was built on the player, so it goes before the base fixture takes the scene
        // down.
        m_kit.reset();
        TalvanTrack2Test::TearDown();
    }

    std::unique_ptr<TestActionKit> m_kit;
    AI_Function* m_push = nullptr;
    OBJ_GameObject* m_box = nullptr;
};

TEST_F(TalvanPushPullTest, TheStickAngleChoosesThePushCaseAndItsAction)
{
    struct Row
    {
        float angle;
        float strength;
        std::int32_t pushCase;
        std::int32_t action;
    };
    // The rows sit on either side of the limits: 0.6981 still pushes (case 4) where 0.69812 rests
    // (case 6), and 2.5 pulls (case 5) where 2.35 rests. The sign separates cases 2 and 3 at 1.5
    // but changes nothing at 2.5. In the last two rows the angle alone would give 4 and 3; the
    // weak stick, 0.25 or 0.2, makes both 6.
    const Row rows[] = {
        {0.0f, 1.0f, 4, 294},  {0.6981f, 1.0f, 4, 294}, {0.69812f, 1.0f, 6, 293}, {-1.5f, 1.0f, 2, 297},
        {1.5f, 1.0f, 3, 298},  {2.5f, 1.0f, 5, 295},    {-2.5f, 1.0f, 5, 295},    {2.35f, 1.0f, 6, 293},
        {0.0f, 0.25f, 6, 293}, {1.5f, 0.2f, 6, 293},
    };
    Set(m_instance, Talvan::mi_ContactKind, 9);
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.angle);
        // Each row starts from no case, so its result does not depend on the row before.
        Set(m_instance, Talvan::mi_PushCase, -1);
        Push(r.angle, r.strength);
        EXPECT_EQ(Case(), r.pushCase);
        EXPECT_EQ(Action(), r.action);
        EXPECT_EQ(AI_Obj_GetFatherOrNull(m_box), m_player); // held by the player from the first case
    }
}

// A box asks its own blockers and allowed directions whether it may move the way the stick pushes.
TEST_F(TalvanPushPullTest, ABoxThatCannotMoveKeepsThePlayerAtRest)
{
    OBJ_GameObject* box = QuietActor(IO_Box::kModel);
    AI_Instance* boxInstance = AI_InstanceOfObject(box);
    OBJ_GameObject* wall = Plain();
    Set(m_instance, Talvan::mo_ContactObject, RefOf(box));
    Set(m_instance, Talvan::mi_ContactKind, 1);
    struct Row
    {
        const char* what;
        bool blocked;
        bool restricted;
        std::int32_t pushCase;
    };
    // Each refusal is tried without the other: walls with the directions unrestricted, then
    // restricted directions with no walls. The last row shows that the same push goes through when
    // neither applies.
    const Row rows[] = {
        {"blocked on every side", true, false, 6},
        {"no direction allowed", false, true, 6},
        {"free", false, false, 4},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        // All six slots get the same values, so the outcome does not hang on which slot the push
        // direction picks.
        for (std::int64_t slot = 0; slot < 6; ++slot)
        {
            SetAt(boxInstance, IO_Box::mao_Blockers, slot, r.blocked ? RefOf(wall) : kNoObject);
            // -1 allows no direction, but it counts only while mb_RestrictDirections is set: the
            // free row has the same -1 in every slot and still moves.
            SetAt(boxInstance, IO_Box::mai_AllowedDirections, slot, -1);
        }
        Set(boxInstance, IO_Box::mb_RestrictDirections, r.restricted ? 1 : 0);
        Set(m_instance, Talvan::mi_PushCase, -1);
        Push(0.0f, 1.0f);
        EXPECT_EQ(Case(), r.pushCase);
    }
}

TEST_F(TalvanPushPullTest, LettingGoOfButton5LeavesWhateverTheStickDoes)
{
    Push(0.0f, 1.0f);
    EXPECT_EQ(Case(), 4);
    // Same angle and strength as the push before, so the button alone accounts for the leave.
    Push(0.0f, 1.0f, 0);
    EXPECT_EQ(Case(), -1);
    EXPECT_NE(m_instance->tracks[2].function, m_push);
}

TEST_F(TalvanPushPullTest, TheEffortRestartsOnlyAfterHalfASecondAtRest)
{
    Push(0.0f, 1.0f);
    // Well below the value a restart gives, so a restart on the next push would show as a rise
    // above 0.4.
    Set(m_instance, Talvan::mf_PushEffort, 0.4f);
    Push(0.0f, 0.0f); // at rest
    Push(0.0f, 1.0f); // back after one frame: the effort goes on decaying
    EXPECT_LT(Get(m_instance, Talvan::mf_PushEffort), 0.4f);
    Push(0.0f, 0.0f);
    // With the rest frame just before the loop this makes 18 frames, or 18/32 = 0.5625 s, just
    // past the half second. The single rest frame earlier lasted only 0.03125 s.
    for (int i = 0; i < 17; ++i)
    {
        Push(0.0f, 0.0f);
    }
    Push(0.0f, 1.0f);
    // Not compared with 1 exactly, which leaves room for decay within the pushing frame.
    EXPECT_GT(Get(m_instance, Talvan::mf_PushEffort), 0.99f);
}

TEST_F(TalvanPushPullTest, AnEffortOfAnyValueGivesARumbleStrength)
{
    // NaN fails every ordered comparison and 1e30 lies far beyond the range of an integer, so a
    // plain clamp or conversion could go wrong on them.
    for (const float effort : {std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f})
    {
        SCOPED_TRACE(effort);
        Push(0.0f, 1.0f);
        // Planted once a push is under way, so the next frame carries on from this value instead
        // of starting an effort of its own.
        Set(m_instance, Talvan::mf_PushEffort, effort);
        Push(0.0f, 1.0f);
        EXPECT_EQ(Case(), 4);
    }
}

// The player working a step-driven object 1 long along +x: each frame his push moves it, and him with it,
// until it has gone its length or it cannot move his way.
class TalvanDriveObjectTest : public TalvanTrack2Test
{
protected:
    TalvanDriveObjectTest() { m_otherModels = {&Driven::kModel}; }
    void SetUp() override
    {
        TalvanTrack2Test::SetUp();
        m_drive = Install(Talvan::kDriveObjectKey);
        ASSERT_NE(m_drive, nullptr);
        m_object = Actor(Driven::kModel, false);
        setVar<float>(m_object, "mf_Length", 1.0f);
        // Motion is along x alone, so the X helper is enough to measure it.
        setVar<MATH_Vector>(m_object, "mv_Direction", {1.0f, 0.0f, 0.0f});
        Set(m_instance, Talvan::mo_ContactObject, RefOf(m_object));
        // The behaviour expected on track 2 once the player has left the object.
        KeyCache<1> next({{type::Function, 0xBB00001A}});
        next.Refresh();
        m_next = next.Function(0);
    }
    AI_Function* Track2() const { return m_instance->tracks[2].function; }
    static float X(OBJ_GameObject* object)
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(object, &at);
        return at.x;
    }
    AI_Function* m_drive = nullptr;
    AI_Function* m_next = nullptr;
    OBJ_GameObject* m_object = nullptr;
};

TEST_F(TalvanDriveObjectTest, EachPushMovesTheObjectAndThePlayerUntilItHasGoneItsLength)
{
    struct Case
    {
        const char* what;
        std::int32_t pushCase;
        float travelled; // before the frame
        float moved;     // by the frame, for the object and the player
        bool stays;
    };
    // The object moves 0.6 a second, so one frame's step is 0.6 / 32 = 0.01875.
    constexpr float kStep = 0.6f * kFrame;
    // Travel is held between 0 and the length. The last row starts at 1 - 0.009375 = 0.990625; a
    // full step would reach 1.009375, so only 0.009375 is made. Backward from 0 leaves no step at
    // all. Both ends make the player leave.
    const Case cases[] = {
        {"a forward push", 4, 0.5f, kStep, true},
        {"a backward push", 5, 0.5f, -kStep, true},
        {"no push case pushes forward", 0, 0.5f, kStep, true},
        {"backward at the start nothing moves: he leaves", 5, 0.0f, 0.0f, false},
        {"the last step reaches the length: he leaves", 4, 1.0f - 0.5f * kStep, 0.5f * kStep, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A row that ends in a leave puts another function on the track, so the behaviour and its
        // start cursor are set again for each row.
        m_instance->tracks[2].function = m_drive;
        m_instance->tracks[2].cursor = AI_Flow_StartCursor(m_drive);
        setVar<std::int32_t>(m_object, "mi_Flags", 0);
        setVar<float>(m_object, "mf_Travelled", c.travelled);
        Set(m_instance, Talvan::mi_PushCase, c.pushCase);
        // Positions carry over from row to row, so only the difference across the frame is
        // checked.
        const float object = X(m_object);
        const float player = X(m_player);
        RealFrame(kFrame);
        EXPECT_NEAR(X(m_object) - object, c.moved, 1e-5f);
        EXPECT_NEAR(X(m_player) - player, c.moved, 1e-5f) << "the player keeps his place at it";
        EXPECT_EQ(Get(m_instance, Talvan::mi_PushCase), c.stays ? c.pushCase : -1);
        EXPECT_EQ(Track2(), c.stays ? m_drive : m_next);
    }
}

} // namespace talvan_pushpull_test
