// The particle sequence: its generators start after their delays, the first with the camera shake and
// the rumble; a repeatable sequence restarts, another ignores a second start; the stop; the state kept
// across a reload; the rewind's call changes nothing.
#include "scripts/enemies/coordination/effect_particlesequence.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include "scripts/camera/fx_manager.h"
#include "scripts/camera/fx_manager_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace scripts;

namespace effect_particlesequence_test
{
namespace P = scripts::Effect_ParticleSequence;
// The delays of 0.25 s and 0.75 s fall between two steps of 0.1 s, so rounding in the summed frame
// times cannot move a start into a neighbouring frame.
constexpr float kStep = 0.1f;
// Sequences built with this key share one saved state. A second actor with the same key therefore
// stands for the first one after a reload.
constexpr std::int32_t kRecordKey = 0x5C00E7A1;

class ParticleSequenceTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The camera and the feedback manager are opened under their object keys as well as their
        // models, since the sequence's shake and rumble are observed in those two.
        OpenScene({&P::kModel, &Camera::kModel, &FX_Manager::kModel}, {Camera::kObjectKey, FX_Manager::kObjectKey});
        FeedbackManager();
        // The camera that the sequence shakes; a duration of -1 marks "no shake started since the last look".
        camera = Actor(Camera::kModel, false);
        // The mapping has to exist before a sequence runs: Shook() looks at this one instance, so
        // a shake sent to another camera would go unseen.
        MapObject(Camera::kObjectKey, camera);
        Set(AI_InstanceOfObject(camera), Camera::mf_Shake_Duration, -1.0f);
    }
    void TearDown() override { ScriptTest::TearDown(); }
    // The defaults describe a one-time sequence of two generators with both shake and rumble. A
    // test names just the fields that differ, through designated initialisers.
    struct Setup
    {
        int generators = 2;
        float shake = 0.4f;
        std::int32_t strength = 30;
        std::int32_t repeatable = 0;
        std::int32_t recordKey = -1;
    };
    // Builds a sequence in the order a loaded one goes through: first its data, then the init
    // event, then the start event. Data written after the events would miss the work they do on
    // it, such as raising the rumble strength from 30 to 130.
    OBJ_GameObject* Sequence(const Setup& s)
    {
        OBJ_GameObject* effect = Actor(P::kModel, false);
        AI_Instance* self = AI_InstanceOfObject(effect);
        for (int i = 0; i < s.generators; ++i)
        {
            SetAt(self, P::mao_Generators, i, RefOf(Plain()));
            // Generator 0 gets 0.25 s and generator 1 gets 0.75 s, both counted from the start of
            // the run.
            SetAt(self, P::maf_Delays, i, 0.25f + 0.5f * static_cast<float>(i));
        }
        Set(self, P::mf_ShakeDuration, s.shake);
        Set(self, P::mf_ShakeRotAmplitude, 3.0f);
        Set(self, P::mf_ShakePosAmplitude, 2.0f);
        Set(self, P::mi_RumbleStrength, s.strength);
        Set(self, P::mb_Repeatable, s.repeatable);
        Set(self, P::mi_RecordKey, s.recordKey);
        AI_RaiseEvent(effect, kEventInit);
        AI_RaiseEvent(effect, kEventStart);
        return effect;
    }
    // Whether the camera's extended shake was started since the last look, with the sequence's duration and
    // amplitudes; the shake is ended and the mark put back for the next look.
    bool Shook(float duration = 0.4f)
    {
        AI_Instance* cam = AI_InstanceOfObject(camera);
        // The exact comparison works because -1.0f is written by this fixture and has an exact
        // float value. The amplitudes are checked only after a start, as they mean nothing without
        // one.
        const bool started = Get(cam, Camera::mf_Shake_Duration) != -1.0f;
        if (started)
        {
            EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Shake_Duration), duration);
            EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Shake_RollAmplitude), 3.0f);
            EXPECT_FLOAT_EQ(Get(cam, Camera::mf_ShakeEx_Amplitude), 2.0f);
        }
        Set(cam, Camera::mb_ShakeEx_Running, 0);
        Set(cam, Camera::mf_Shake_Duration, -1.0f);
        return started;
    }
    // The mark of generator i in the current run: 0 while it still waits, 1 once it has started. A
    // new run puts the marks back to 0.
    static std::int32_t Fired(OBJ_GameObject* effect, int i)
    {
        return GetAt(AI_InstanceOfObject(effect), P::mai_Fired, i);
    }

    OBJ_GameObject* camera = nullptr;
};

TEST_F(ParticleSequenceTest, GeneratorsStartAfterTheirDelaysTheFirstWithTheShakeAndTheRumble)
{
    OBJ_GameObject* effect = Sequence({});
    EXPECT_EQ(var<std::int32_t>(effect, "mi_GeneratorCount"), 2);
    // The data's strength of 30 is stored as 130 once the two events have run.
    EXPECT_EQ(var<std::int32_t>(effect, "mi_RumbleStrength"), 130);
    Frame(kStep);
    AI_Msg_SendId(effect, 110, 0);
    Frame(kStep);
    EXPECT_EQ(Fired(effect, 0), 0);
    // One step has passed since the start message, so these three bring the run to about 0.4 s:
    // past the first delay of 0.25 s and short of the second at 0.75 s.
    Frames(3, kStep);
    EXPECT_EQ(Fired(effect, 0), 1) << "after its quarter second";
    EXPECT_EQ(Fired(effect, 1), 0);
    EXPECT_TRUE(Shook());
    EXPECT_EQ(TakeRumbleRequests(), 1);
    Frames(6, kStep);
    EXPECT_EQ(Fired(effect, 1), 1);
    EXPECT_EQ(var<std::int32_t>(effect, "mi_Remaining"), 0);
    EXPECT_FALSE(Shook()) << "only the first generator of a run shakes";
    // This message is the other form of start, beside 110. The ten steps after it would cover both
    // delays if a new run had begun, so a missing shake shows that none did.
    AI_Msg_SendId(effect, 2, 206);
    Frames(10, kStep);
    EXPECT_FALSE(Shook()) << "a second start of a one-time sequence is ignored";
}

TEST_F(ParticleSequenceTest, ARepeatableSequenceStartsAgainAndAStopBeforeAnyStartDoesNothing)
{
    OBJ_GameObject* effect = Sequence({.repeatable = 1});
    Frame(kStep);
    AI_Msg_SendId(effect, 111, 0);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(effect, "mb_Started"), 0);
    AI_Msg_SendId(effect, 110, 0);
    Frames(10, kStep);
    // An assertion and not an expectation, because the rest of the test means something only when
    // the first run has gone through to its last generator.
    ASSERT_EQ(Fired(effect, 1), 1);
    EXPECT_TRUE(Shook());
    AI_Msg_SendId(effect, 110, 0);
    // A single step lets the start be handled but stays below the 0.25 s delay, so the marks can
    // be seen at 0 with both generators still to come.
    Frame(kStep);
    EXPECT_EQ(Fired(effect, 0), 0) << "the marks are reset";
    EXPECT_EQ(var<std::int32_t>(effect, "mi_Remaining"), 2);
    Frames(10, kStep);
    EXPECT_TRUE(Shook()) << "the second run shakes again";
    AI_Msg_SendId(effect, 110, 0);
    Frame(kStep);
    AI_Msg_SendId(effect, 111, 0);
    // The start reset the marks one step before the stop. Ten more steps exceed both delays, so a
    // mark still at 0 means the waiting generators were cancelled.
    Frames(10, kStep);
    EXPECT_EQ(Fired(effect, 0), 0) << "the stop ended the run";
}

TEST_F(ParticleSequenceTest, TheShakeAndTheRumbleFollowTheirData)
{
    struct Case
    {
        int generators;
        float shake;
        std::int32_t strength;
        std::size_t shakes, rumbles;
    };
    // A shake duration of 0 silences the rumble too, while a strength of 0 silences only the
    // rumble. With no generators the effect counts as its own generator and still gives one shake
    // and one rumble.
    const Case cases[] = {{2, 0.4f, 30, 1, 1}, {2, 0.0f, 30, 0, 0}, {2, 0.4f, 0, 1, 0}, {0, 0.4f, 30, 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.generators << " generators, shake " << c.shake << ", strength "
                                        << c.strength);
        TakeRumbleRequests();
        OBJ_GameObject* effect = Sequence({.generators = c.generators, .shake = c.shake, .strength = c.strength});
        Frame(kStep);
        AI_Msg_SendId(effect, 110, 0);
        Frames(12, kStep);
        EXPECT_EQ(Shook(c.shake) ? 1u : 0u, c.shakes);
        EXPECT_EQ(static_cast<std::size_t>(TakeRumbleRequests()), c.rumbles);
        EXPECT_EQ(var<std::int32_t>(effect, "mb_SelfGenerator"), c.generators == 0 ? 1 : 0);
    }
}

TEST_F(ParticleSequenceTest, ARunningSequenceStartsAgainAfterAReloadAndAFinishedOneIsOnlyMarkedStarted)
{
    OBJ_GameObject* running = Sequence({.recordKey = kRecordKey});
    Frame(kStep);
    AI_Msg_SendId(running, 110, 0);
    // After about 0.4 s the first generator has started and the second waits, so the state is
    // saved in the middle of a run.
    Frames(4, kStep);
    AI_RaiseEvent(running, kEventSave);
    OBJ_GameObject* reloaded = Sequence({.recordKey = kRecordKey});
    // Two steps stay below the first delay. A count of 2 therefore shows that the run began anew
    // and did not resume at the second generator.
    Frames(2, kStep);
    EXPECT_EQ(var<std::int32_t>(reloaded, "mb_Started"), 1);
    EXPECT_EQ(var<std::int32_t>(reloaded, "mi_Remaining"), 2) << "from its first generator";

    Frames(10, kStep);
    AI_RaiseEvent(reloaded, kEventSave);
    OBJ_GameObject* again = Sequence({.recordKey = kRecordKey});
    Frames(2, kStep);
    EXPECT_EQ(var<std::int32_t>(again, "mb_Started"), 1);
    EXPECT_EQ(var<std::int32_t>(again, "mi_Remaining"), 0) << "no run starts";
}

TEST_F(ParticleSequenceTest, TheRewindChangesNoVariable)
{
    OBJ_GameObject* effect = Sequence({});
    Frame(kStep);
    AI_Msg_SendId(effect, 110, 0);
    Frames(3, kStep);
    const AI_Instance* self = AI_InstanceOfObject(effect);
    // The whole variable block is compared byte by byte, so a change to a variable that no other
    // test reads is caught too. No frame runs between the copy and the event, which leaves the
    // event as the only cause of a difference.
    std::vector<std::uint8_t> before(P::kBlockSize);
    std::memcpy(before.data(), self->live, before.size());
    AI_RaiseEvent(effect, kEventRewind);
    EXPECT_EQ(std::memcmp(before.data(), self->live, before.size()), 0);
}

} // namespace effect_particlesequence_test
