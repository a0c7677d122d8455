// Pushing and pulling on track 2: the push case by the stick's angle (exactly 0.69812 is at rest), the
// movable object's refusal, the leave when button 5 is let go, the effort kept or restarted after a rest;
// and the drive-object behaviour's step loop.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_box_model.h"
#include "scripts/objects/io_box_vars.h"
#include "scripts/player/talvan_calllog.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_track2.h"

#include <gtest/gtest.h>

#include <memory>

using namespace scripts;

namespace talvan_pushpull_test
{
constexpr float kFrame = 1.0f / 32.0f;
constexpr std::uint32_t kHold = 1u << 5;

class TalvanPushPullTest : public TalvanTrack2Test
{
protected:
    TalvanPushPullTest()
    {
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
        m_otherModels.push_back(&IO_Box::kModel);
    }
    void SetUp() override
    {
        TalvanTrack2Test::SetUp();
        m_kit = std::make_unique<TestActionKit>(m_player);
        m_push = Install(Talvan::kPushPullKey);
        ASSERT_NE(m_push, nullptr);
        m_box = Plain();
        Set(m_instance, Talvan::mo_ContactObject, RefOf(m_box));
        Set(m_instance, Talvan::mi_PushCase, -1);
        Set(m_instance, Talvan::mf_PushLimit, 2.0f);
    }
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
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }

    void TearDown() override
    {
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
    const Row rows[] = {
        {0.0f, 1.0f, 4, 294},      {0.6981f, 1.0f, 4, 294},  {0.69812f, 1.0f, 6, 293}, {-1.5f, 1.0f, 2, 297},
        {1.5f, 1.0f, 3, 298},      {2.5f, 1.0f, 5, 295},     {-2.5f, 1.0f, 5, 295},    {2.35f, 1.0f, 6, 293},
        {0.0f, 0.25f, 6, 293},     {1.5f, 0.2f, 6, 293},
    };
    Set(m_instance, Talvan::mi_ContactKind, 9);
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.angle);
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
    const Row rows[] = {
        {"blocked on every side", true, false, 6},
        {"no direction allowed", false, true, 6},
        {"free", false, false, 4},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        for (std::int64_t slot = 0; slot < 6; ++slot)
        {
            SetAt(boxInstance, IO_Box::mao_Blockers, slot, r.blocked ? RefOf(wall) : kNoObject);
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
    Push(0.0f, 1.0f, 0);
    EXPECT_EQ(Case(), -1);
    EXPECT_NE(m_instance->tracks[2].function, m_push);
}

TEST_F(TalvanPushPullTest, TheEffortRestartsOnlyAfterHalfASecondAtRest)
{
    Push(0.0f, 1.0f);
    Set(m_instance, Talvan::mf_PushEffort, 0.4f);
    Push(0.0f, 0.0f); // at rest
    Push(0.0f, 1.0f); // back after one frame: the effort goes on decaying
    EXPECT_LT(Get(m_instance, Talvan::mf_PushEffort), 0.4f);
    Push(0.0f, 0.0f);
    for (int i = 0; i < 17; ++i)
    {
        Push(0.0f, 0.0f);
    }
    Push(0.0f, 1.0f);
    EXPECT_GT(Get(m_instance, Talvan::mf_PushEffort), 0.99f);
}

class TalvanDriveObjectTest : public TalvanTrack2Test
{
protected:
    void SetUp() override
    {
        TalvanTrack2Test::SetUp();
        m_drive = Install(Talvan::kDriveObjectKey);
        ASSERT_NE(m_drive, nullptr);
        m_object = Plain();
        Set(m_instance, Talvan::mo_ContactObject, RefOf(m_object));
    }
    AI_Function* m_drive = nullptr;
    OBJ_GameObject* m_object = nullptr;
};

TEST_F(TalvanDriveObjectTest, StepsAreAppliedUntilNoStepOrTheObjectHasFinished)
{
    struct Case
    {
        const char* what;
        std::int32_t pushCase;
        double forward;
        double backward;
        double finished;
        bool stays;
        double applied;
    };
    const Case cases[] = {
        {"a forward push", 4, 0.3, -0.3, 0.0, true, 0.3},
        {"a backward push uses the backward step", 5, 0.3, -0.3, 0.0, true, -0.3},
        {"no push case uses the first step", 0, 0.3, -0.3, 0.0, true, 0.3},
        {"a step of exactly 0 leaves at once", 4, 0.0, 0.0, 0.0, false, 0.0},
        {"a finished object leaves after its step", 4, 0.3, 0.0, 1.0, false, 0.3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Talvan::RecordStandIns(true);
        m_instance->tracks[2].function = m_drive;
        m_instance->tracks[2].cursor = AI_Flow_StartCursor(m_drive);
        Set(m_instance, Talvan::mi_PushCase, c.pushCase);
        Set(m_instance, Talvan::mi_DriveSlot, 3);
        Talvan::SetStandInAnswer("Driven::fn_GetStep", c.forward);
        Talvan::SetStandInAnswer("Driven::fn_GetStep-", c.backward);
        Talvan::SetStandInAnswer("Driven::fnb_IsFinished", c.finished);
        RealFrame(kFrame);
        double applied = 0.0;
        for (const Talvan::StandInCall& call : Talvan::StandInLog())
        {
            if (call.name == "Driven::fn_ApplyStep")
            {
                applied = call.values[0];
            }
            if (call.name == "Driven::fn_PlaceActor")
            {
                EXPECT_EQ(call.values[1], 3.0);
            }
        }
        EXPECT_NEAR(applied, c.applied, 1e-6);
        EXPECT_EQ(Get(m_instance, Talvan::mi_PushCase), c.stays ? c.pushCase : -1);
    }
}

} // namespace talvan_pushpull_test
