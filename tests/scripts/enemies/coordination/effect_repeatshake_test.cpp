// The repeated shake: its budget, its intervals, the start and stop messages, the rumble clamp and the
// running state kept across a reload.
#include "scripts/enemies/coordination/effect_repeatshake.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "tests/support/script_fixture.h"

#include "scripts/camera/fx_manager.h"
#include "scripts/camera/fx_manager_vars.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripts;

namespace effect_repeatshake_test
{
namespace R = scripts::Effect_RepeatShake;
// Five steps make up one interval of 0.5 s, and the checks are placed clear of that boundary on
// both sides.
constexpr float kStep = 0.1f;
constexpr std::int32_t kRecordKey = 0x5C00E7A0;

// The effects are counted from outside, in the feedback manager's rumble queue. That manager must
// be in the scene before a repeat is started.
class RepeatShakeTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&R::kModel, &FX_Manager::kModel}, {FX_Manager::kObjectKey});
        feedback = FeedbackManager();
    }
    void TearDown() override { ScriptTest::TearDown(); }
    OBJ_GameObject* Repeat(std::int32_t count, float strength = 50.0f, std::int32_t recordKey = -1)
    {
        OBJ_GameObject* effect = Actor(R::kModel, false);
        setVar<std::int32_t>(effect, "mi_Count", count);
        setVar<float>(effect, "mf_IntervalMin", 0.5f);
        // The minimum and the maximum are equal, so the interval is 0.5 s every time and the frame
        // counts in the tests hold.
        setVar<float>(effect, "mf_IntervalMax", 0.5f);
        setVar<float>(effect, "mf_ShakeDuration", 0.3f);
        setVar<float>(effect, "mf_ShakeAmplitude", 2.0f);
        setVar<float>(effect, "mf_ShakeFadeOut", 0.1f);
        setVar<float>(effect, "mf_RumbleKind", 1.0f);
        setVar<float>(effect, "mf_RumbleDuration", 0.4f);
        setVar<float>(effect, "mf_RumbleStrength", strength);
        setVar<std::int32_t>(effect, "mi_RecordKey", recordKey);
        // The events come after the data because the initialisation rewrites the rumble strength
        // and the saved state is looked up by the record key.
        AI_RaiseEvent(effect, kEventInit);
        AI_RaiseEvent(effect, kEventStart);
        return effect;
    }
    // Each effect asks the feedback manager for a hit, which queues one rumble request: its tracks are
    // stopped, so the requests stay.
    std::size_t Plays() const { return static_cast<std::size_t>(Get(feedback, FX_Manager::mi_Rumble_Count)); }
    // Only the count goes back to 0; the queued entries keep their values. Tests that read an
    // entry by index do so before calling this.
    void ForgetPlays() { Set(feedback, FX_Manager::mi_Rumble_Count, 0); }

    AI_Instance* feedback = nullptr;
};

TEST_F(RepeatShakeTest, ABudgetOfThreePlaysTwoEffectsTheFirstAtOnceAndALaterStartPlaysNone)
{
    OBJ_GameObject* effect = Repeat(3);
    Frame(kStep);
    AI_Msg_SendId(effect, 110, 0);
    Frame(kStep);
    ASSERT_EQ(Plays(), 1u) << "the first effect in the track's first frame";
    EXPECT_FLOAT_EQ(GetAt(feedback, FX_Manager::maf_Rumble_Strength, 0), 150.0f);
    EXPECT_FLOAT_EQ(GetAt(feedback, FX_Manager::maf_Rumble_Overlap, 0), 150.0f);
    // The duration of 0.4 s is already one step shorter, because the request was queued and aged
    // within the same frame.
    EXPECT_FLOAT_EQ(GetAt(feedback, FX_Manager::maf_Rumble_Remaining, 0), 0.4f - kStep) << "kind 1 queues it";
    EXPECT_EQ(Get(feedback, FX_Manager::mi_HitTint_Mode), 0) << "the white tint";
    EXPECT_FLOAT_EQ(Get(feedback, FX_Manager::mf_HitTint_Strength), 1.0f) << "the amplitude 2.0 at full";
    // Three steps reach 0.3 s after the first effect, inside the interval of 0.5 s; the next three
    // reach 0.6 s and bring the second effect.
    Frames(3, kStep);
    EXPECT_EQ(Plays(), 1u) << "the interval runs";
    Frames(3, kStep);
    EXPECT_EQ(Plays(), 2u);
    // Twenty steps are 2 s, room for about four more intervals, so a count that stays at 2 means
    // the budget is spent.
    Frames(20, kStep);
    EXPECT_EQ(Plays(), 2u) << "n - 1 effects";
    AI_Msg_SendId(effect, 2, 206);
    Frames(20, kStep);
    EXPECT_EQ(Plays(), 2u) << "nothing restores the budget";
}

TEST_F(RepeatShakeTest, AStopEndsTheRepeat)
{
    OBJ_GameObject* effect = Repeat(10);
    Frame(kStep);
    AI_Msg_SendId(effect, 2, 206);
    Frames(2, kStep);
    ASSERT_EQ(Plays(), 1u);
    AI_Msg_SendId(effect, 111, 0);
    Frames(20, kStep);
    EXPECT_EQ(Plays(), 1u);
    // One of the ten was used by the effect that played. The stop leaves the rest of the budget as
    // it is and does not set it to 0.
    EXPECT_EQ(var<std::int32_t>(effect, "mi_Count"), 9);
}

TEST_F(RepeatShakeTest, TheRumbleStrengthIsClampedAndRaisedAtInitialisation)
{
    struct Case
    {
        float data, stored;
    };
    // Zero and negative data give 0, so no rumble is raised from nothing. Positive data gains 100
    // and is capped at 255: 50 becomes 150, and 200 would be 300 but is stored as 255.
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
    ForgetPlays();
    OBJ_GameObject* reloaded = Repeat(10, 50.0f, kRecordKey);
    // The first repeat is still alive and also counts here. Its second effect is due 0.5 s after
    // its first, and only five steps have passed since its start, so the single play belongs to
    // the reloaded one.
    Frames(3, kStep);
    EXPECT_EQ(Plays(), 1u) << "the reloaded repeat sent itself a start";

    for (OBJ_GameObject* effect : {running, reloaded})
    {
        AI_Msg_SendId(effect, 111, 0);
    }
    Frame(kStep);
    // Saving again replaces the running state under the shared key with the stopped one. Both
    // repeats were stopped first, so neither can add a play to the count below.
    AI_RaiseEvent(running, kEventSave);
    ForgetPlays();
    Repeat(10, 50.0f, kRecordKey);
    Frames(3, kStep);
    EXPECT_EQ(Plays(), 0u);
}

} // namespace effect_repeatshake_test
