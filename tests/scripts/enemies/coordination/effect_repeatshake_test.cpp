// The repeated shake: its budget, its intervals, the start and stop messages, the rumble clamp and the
// running state kept across a reload.
#include "scripts/enemies/coordination/effect_repeatshake.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "scripts/player/talvan_calllog.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripts;
namespace R = scripts::Effect_RepeatShake;

namespace
{
constexpr float kStep = 0.1f;
constexpr std::int32_t kRecordKey = 0x5C00E7A0;

class RepeatShakeTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&R::kModel});
        Talvan::RecordStandIns(true);
    }
    void TearDown() override
    {
        Talvan::RecordStandIns(false);
        ScriptTest::TearDown();
    }
    OBJ_GameObject* Repeat(std::int32_t count, float strength = 50.0f, std::int32_t recordKey = -1)
    {
        OBJ_GameObject* effect = Actor(R::kModel, false);
        setVar<std::int32_t>(effect, "mi_Count", count);
        setVar<float>(effect, "mf_IntervalMin", 0.5f);
        setVar<float>(effect, "mf_IntervalMax", 0.5f);
        setVar<float>(effect, "mf_ShakeDuration", 0.3f);
        setVar<float>(effect, "mf_ShakeAmplitude", 2.0f);
        setVar<float>(effect, "mf_ShakeFadeOut", 0.1f);
        setVar<float>(effect, "mf_RumbleKind", 1.0f);
        setVar<float>(effect, "mf_RumbleDuration", 0.4f);
        setVar<float>(effect, "mf_RumbleStrength", strength);
        setVar<std::int32_t>(effect, "mi_RecordKey", recordKey);
        AI_RaiseEvent(effect, kEventInit);
        AI_RaiseEvent(effect, kEventStart);
        return effect;
    }
    static std::vector<std::vector<double>> Plays()
    {
        std::vector<std::vector<double>> plays;
        for (const Talvan::StandInCall& call : Talvan::StandInLog())
        {
            if (call.name == "FX_Manager::fn_Hit")
            {
                plays.push_back(call.values);
            }
        }
        return plays;
    }
};

TEST_F(RepeatShakeTest, ABudgetOfThreePlaysTwoEffectsTheFirstAtOnceAndALaterStartPlaysNone)
{
    OBJ_GameObject* effect = Repeat(3);
    Frame(kStep);
    AI_Msg_SendId(effect, 110, 0);
    Frame(kStep);
    ASSERT_EQ(Plays().size(), 1u) << "the first effect in the track's first frame";
    EXPECT_EQ(Plays()[0], (std::vector<double>{0.3f, 2.0f, 0.1f, 1.0f, 0.4f, 150.0f, 0.0}));
    Frames(3, kStep);
    EXPECT_EQ(Plays().size(), 1u) << "the interval runs";
    Frames(3, kStep);
    EXPECT_EQ(Plays().size(), 2u);
    Frames(20, kStep);
    EXPECT_EQ(Plays().size(), 2u) << "n - 1 effects";
    AI_Msg_SendId(effect, 2, 206);
    Frames(20, kStep);
    EXPECT_EQ(Plays().size(), 2u) << "nothing restores the budget";
}

TEST_F(RepeatShakeTest, AStopEndsTheRepeat)
{
    OBJ_GameObject* effect = Repeat(10);
    Frame(kStep);
    AI_Msg_SendId(effect, 2, 206);
    Frames(2, kStep);
    ASSERT_EQ(Plays().size(), 1u);
    AI_Msg_SendId(effect, 111, 0);
    Frames(20, kStep);
    EXPECT_EQ(Plays().size(), 1u);
    EXPECT_EQ(var<std::int32_t>(effect, "mi_Count"), 9);
}

TEST_F(RepeatShakeTest, TheRumbleStrengthIsClampedAndRaisedAtInitialisation)
{
    struct Case
    {
        float data, stored;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{-5.0f, 0.0f}, Case{50.0f, 150.0f}, Case{200.0f, 255.0f}})
    {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(var<float>(Repeat(3, c.data), "mf_RumbleStrength"), c.stored);
    }
}

TEST_F(RepeatShakeTest, ARepeatSavedWhileRunningStartsAgainAfterAReloadAndAStoppedOneDoesNot)
{
    OBJ_GameObject* running = Repeat(10, 50.0f, kRecordKey);
    Frame(kStep);
    AI_Msg_SendId(running, 110, 0);
    Frames(2, kStep);
    AI_RaiseEvent(running, kEventSave);
    Talvan::RecordStandIns(true);
    OBJ_GameObject* reloaded = Repeat(10, 50.0f, kRecordKey);
    Frames(3, kStep);
    EXPECT_EQ(Plays().size(), 1u) << "the reloaded repeat sent itself a start";

    for (OBJ_GameObject* effect : {running, reloaded})
    {
        AI_Msg_SendId(effect, 111, 0);
    }
    Frame(kStep);
    AI_RaiseEvent(running, kEventSave);
    Talvan::RecordStandIns(true);
    Repeat(10, 50.0f, kRecordKey);
    Frames(3, kStep);
    EXPECT_TRUE(Plays().empty());
}

} // namespace
