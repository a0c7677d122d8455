// The effect burst: after its start it repeats bursts and pauses; a burst switches the first counted
// systems on (an empty slot among them only reported), shakes the camera and ramps the light up, holds it
// and ramps it down; a total duration ends everything on the first frame past it; a set-up that starts at
// once takes no messages; a running burst saved under its owner starts again after a reload, through the
// message queue its data gives it; the two functions another description names (save and rewind catch-up)
// behave as both say.
#include "scripts/objects/io_effectburst.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/support/recorder_scope.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace scripts;

namespace io_effectburst_test
{
// A quarter second has an exact binary value, so sums of frames land exactly on limits such as 4 s
// or 20 s, and a check can tell "at the limit" from "the first frame past it".
constexpr float kStep = 0.25f;
constexpr std::int32_t kOwner = 0x5C00E7B3;
// Two separate bits in a particle system's flags: a system counts as emitting when kEmit is set
// and kHeld is clear, so every check has to look at both.
constexpr std::int32_t kEmit = 0x40;
constexpr std::int32_t kHeld = 0x40000;
// Array handles looked up by variable name in the script's own table. SetAt and GetAt take them
// with a slot index, so the tests need no raw offsets.
const auto kSystems = RunOf<ObjRef>(IO_EffectBurst::kVars, "mao_Systems");
const auto kStartSounds = ArrayOf<std::uint32_t>(IO_EffectBurst::kVars, "mas_StartSounds");

// Fixture with a mapped camera and three particle systems. Burst builds and initialises an object;
// the helpers below it read the results from flags, tracks and diagnostics.
class EffectBurstTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_EffectBurst::kModel, &Camera::kModel}, {Camera::kObjectKey});
        camera = Actor(Camera::kModel, false);
        MapObject(Camera::kObjectKey, camera);
        // Starts from a value no burst would set, so the 4.0 read later can only have come from
        // the burst's shake.
        Set(AI_InstanceOfObject(camera), Camera::mf_Shake_Duration, -1.0f);
        for (OBJ_GameObject*& system : systems)
        {
            // The loop variable is a reference to the pointer, so this fills the member array
            // itself and not a copy.
            system = ParticleGenerator();
        }
        // Anything reported while the scene was built is dropped, so Said counts what the test
        // itself causes.
        m_diagnostics.clear();
    }
    struct Setup
    {
        // The defaults describe a burst that waits for a message, has no total duration and saves
        // nothing: an owner of -1 counts as no owner. Tests name just the fields they change.
        float burst = 4.0f;
        float pause = 2.0f;
        std::int32_t startAtOnce = 0;
        std::int32_t limited = 0;
        float total = 0.0f;
        std::int32_t owner = -1;
    };
    // Systems in slots 0, 1 and 3, rise and fall 1 s, peak light 100, camera strengths 3 and 5 doubled.
    OBJ_GameObject* Burst(const Setup& s)
    {
        // Every variable has to be written before the init event at the end, because the set-up
        // reads them there: the counts and the held systems are already checked right after this
        // returns.
        OBJ_GameObject* burst = Actor(IO_EffectBurst::kModel, false, OBJ_ID_MESSAGE_QUEUE);
        AI_Instance* self = AI_InstanceOfObject(burst);
        SetAt(self, kSystems, 0, RefOf(systems[0]));
        SetAt(self, kSystems, 1, RefOf(systems[1]));
        // Slot 2 stays empty on purpose. Three set slots give a count of 3, so a burst walks slots
        // 0, 1 and 2: it meets the gap at 2 and never reaches the system in slot 3.
        SetAt(self, kSystems, 3, RefOf(systems[2]));
        SetAt(self, kStartSounds, 0, 0x5E000001u);
        SetAt(self, kStartSounds, 1, 0x5E000002u);
        // Minimum and maximum are equal here and in the pairs below, so a length or factor picked
        // between them is fixed and the tests can count frames.
        setVar<float>(burst, "mf_BurstMin", s.burst);
        setVar<float>(burst, "mf_BurstMax", s.burst);
        setVar<float>(burst, "mf_PauseMin", s.pause);
        setVar<float>(burst, "mf_PauseMax", s.pause);
        setVar<float>(burst, "mf_Rise", 1.0f);
        setVar<float>(burst, "mf_Fall", 1.0f);
        setVar<std::int32_t>(burst, "mi_LightMax", 100);
        setVar<float>(burst, "mf_CameraStrengthA", 3.0f);
        setVar<float>(burst, "mf_CameraStrengthB", 5.0f);
        // With both factors at 2 the camera strengths become 3 * 2 = 6 for the roll and 5 * 2 = 10
        // for the second amplitude.
        setVar<float>(burst, "mf_CameraFactorMin", 2.0f);
        setVar<float>(burst, "mf_CameraFactorMax", 2.0f);
        for (const char* use : {"mi_UseSystems", "mi_UseSounds", "mi_UseCamera", "mi_UseLight"})
        {
            setVar<std::int32_t>(burst, use, 1);
        }
        setVar<std::int32_t>(burst, "mi_StartAtOnce", s.startAtOnce);
        setVar<std::int32_t>(burst, "mi_Limited", s.limited);
        setVar<float>(burst, "mf_TotalMin", s.total);
        setVar<float>(burst, "mf_TotalMax", s.total);
        setVar<std::int32_t>(burst, "mk_owner", s.owner);
        AI_RaiseEvent(burst, kEventInit);
        return burst;
    }
    bool Emitting(int i) const
    {
        const std::int32_t flags = AI_PartGen_GetFlags(systems[i]);
        return (flags & kEmit) != 0 && (flags & kHeld) == 0;
    }
    // The main function sits on track 4 during bursts and pauses alike, so this tells whether the
    // sequence is alive, not whether a burst is on; mi_InBurst tells that.
    static bool Running(OBJ_GameObject* burst) { return AI_InstanceOfObject(burst)->tracks[4].function != nullptr; }
    // Compares whole texts, so a diagnostic that differs in a single character is not counted.
    int Said(const std::string& text) const
    {
        return static_cast<int>(std::count(m_diagnostics.begin(), m_diagnostics.end(), text));
    }

    OBJ_GameObject* camera = nullptr;
    OBJ_GameObject* systems[3] = {};
};

TEST_F(EffectBurstTest, ABurstSwitchesItsSystemsShakesTheCameraAndRampsTheLightThenPauses)
{
    OBJ_GameObject* burst = Burst({});
    EXPECT_EQ(var<std::int32_t>(burst, "mi_SystemCount"), 3) << "three set slots";
    EXPECT_EQ(var<std::int32_t>(burst, "mi_SoundCount"), 2);
    for (int i = 0; i < 3; ++i)
    {
        // Masking both bits and comparing with kHeld checks two things at once: held is set and
        // emit is clear. The system in slot 3 is held too, although no burst will switch it on.
        EXPECT_EQ(AI_PartGen_GetFlags(systems[i]) & (kEmit | kHeld), kHeld) << "held off at set-up";
    }
    Frame(kStep);
    // Sending only queues the message; the object reads it in the next frame, which is also the
    // frame in which the first burst starts.
    AI_Msg_SendId(burst, objects::kMsgSwitchOn, 0);
    Frame(kStep);
    ASSERT_TRUE(Running(burst));
    EXPECT_EQ(var<std::int32_t>(burst, "mi_InBurst"), 1) << "the first burst starts at once";
    EXPECT_TRUE(Emitting(0));
    EXPECT_TRUE(Emitting(1));
    EXPECT_FALSE(Emitting(2)) << "slot 3 lies past the count";
    // The gap in slot 2 is reported once and does not stop the burst: slots 0 and 1 are emitting
    // by now.
    EXPECT_EQ(Said("Invalid object!   Make sure that there is no empty slots in the system list"), 1);
    const AI_Instance* cam = AI_InstanceOfObject(camera);
    // The shake is given the length of the burst, 4 s, so both end together.
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Shake_Duration), 4.0f);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Shake_RollAmplitude), 6.0f);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_ShakeEx_Amplitude), 10.0f);

    // The light over the 4 s burst: 50 at 0.5 s, 100 from 1 s to 3 s, 50 at 3.5 s.
    const float levels[] = {25.0f,  50.0f,  75.0f,  100.0f, 100.0f, 100.0f, 100.0f, 100.0f,
                            100.0f, 100.0f, 100.0f, 100.0f, 75.0f,  50.0f,  25.0f};
    // The start frame was time 0, so pass n checks (n + 1) * 0.25 s. The first gives 100 * 0.25 /
    // 1 = 25 on the rise, the thirteenth, at 3.25 s, 100 * (4 - 3.25) / 1 = 75 on the fall.
    for (float level : levels)
    {
        Frame(kStep);
        EXPECT_NEAR(var<float>(burst, "mf_LightLevel"), level, 1e-3f);
    }
    EXPECT_EQ(var<std::int32_t>(burst, "mi_InBurst"), 1);
    // The loop stopped at 3.75 s. These two frames are 4.0 s, where the burst still holds, and
    // 4.25 s, where it ends.
    Frames(2, kStep);
    EXPECT_EQ(var<std::int32_t>(burst, "mi_InBurst"), 0) << "ended on the first frame past 4 s";
    EXPECT_FALSE(Emitting(0));
    EXPECT_NE(AI_PartGen_GetFlags(systems[0]) & kHeld, 0);
    // The burst ended at 4.25 s, so eight frames make the pause exactly 2 s, which is not yet past
    // it. Counted from 4.0 s it would already be 2.25 s and the next burst would be on.
    Frames(8, kStep);
    EXPECT_EQ(var<std::int32_t>(burst, "mi_InBurst"), 0) << "the pause counts from the burst's end";
    Frames(2, kStep);
    EXPECT_EQ(var<std::int32_t>(burst, "mi_InBurst"), 1) << "the next burst";

    // The stop can come as an Event with the off code, as here, or as the plain switch-off message
    // that the reload test sends.
    AI_Msg_SendId(burst, objects::kMsgEvent, objects::kEventOff);
    Frame(kStep);
    EXPECT_FALSE(Running(burst));
    EXPECT_FALSE(Emitting(0));
    EXPECT_EQ(var<std::int32_t>(burst, "mi_Started"), 0) << "a later start begins again";
    EXPECT_EQ(var<std::int32_t>(burst, "mi_BurstPending"), 1);
}

TEST_F(EffectBurstTest, ATotalDurationEndsTheSequenceOnTheFirstFramePastItEvenInABurst)
{
    // The burst of 30 s is longer than the total of 20 s, so the end seen here can only come from
    // the total duration.
    OBJ_GameObject* burst = Burst({.burst = 30.0f, .limited = 1, .total = 20.0f});
    AI_Msg_SendId(burst, objects::kMsgSwitchOn, 0);
    Frame(kStep);
    ASSERT_EQ(var<std::int32_t>(burst, "mi_InBurst"), 1);
    // The start frame is time 0, so 80 frames of 0.25 s reach exactly 20 s; one more makes 20.25
    // s, the first time past the limit.
    Frames(80, kStep);
    EXPECT_TRUE(Running(burst)) << "at exactly 20 s";
    Frame(kStep);
    EXPECT_FALSE(Running(burst));
    EXPECT_FALSE(Emitting(0));
    EXPECT_EQ(var<std::int32_t>(burst, "mi_InBurst"), 0);
}

TEST_F(EffectBurstTest, StartedAtOnceItTakesNoMessages)
{
    OBJ_GameObject* burst = Actor(IO_EffectBurst::kModel, false);
    // Its data gives it no message queue: only its set-up would switch receipt on.
    OBJ_ChangeIdentityFlags(burst, burst->identityFlags & ~OBJ_ID_MESSAGE_QUEUE, burst->identityFlags);
    setVar<std::int32_t>(burst, "mi_StartAtOnce", 1);
    setVar<float>(burst, "mf_BurstMin", 1.0f);
    setVar<float>(burst, "mf_BurstMax", 1.0f);
    AI_RaiseEvent(burst, kEventInit);
    // No frame has run since the init event, so the set-up itself put the main function on its
    // track.
    EXPECT_TRUE(Running(burst));
    EXPECT_EQ(GetAt(AI_InstanceOfObject(burst), kSystems, 0), RefOf(burst)) << "no system: the object itself";
    // Three frames are more than a queued message needs to be read, so a sequence that still runs
    // afterwards shows that the stop did not get through.
    AI_Msg_SendId(burst, objects::kMsgSwitchOff, 0);
    Frames(3, kStep);
    EXPECT_TRUE(Running(burst)) << "the stop was never received";
}

TEST_F(EffectBurstTest, ARunningBurstSavedUnderItsOwnerStartsAgainAfterAReload)
{
    OBJ_GameObject* first = Burst({.owner = kOwner});
    // The test's owner key belongs to no object here, so the set-up complains but goes on. At
    // least one report is asked for, since each set-up with this owner may add its own.
    EXPECT_GE(Said("IO_EffectBurst: mk_owner is not the object's own key"), 1);
    AI_Msg_SendId(first, objects::kMsgSwitchOn, 0);
    Frames(2, kStep);
    ASSERT_TRUE(Running(first));
    AI_RaiseEvent(first, kEventSave);
    // A second object with the same owner key stands for the reloaded one: its set-up finds the
    // state that the save event stored under that key.
    OBJ_GameObject* reloaded = Burst({.owner = kOwner});
    // The set-up does not start the sequence directly. It sends the object a message, so the
    // restart shows one frame later.
    EXPECT_FALSE(Running(reloaded));
    Frame(kStep);
    EXPECT_TRUE(Running(reloaded)) << "its own 110, queued before receipt was switched on";
    EXPECT_EQ(var<std::int32_t>(reloaded, "mi_Started"), 1);

    AI_Msg_SendId(reloaded, objects::kMsgSwitchOff, 0);
    // This frame lets the stop take effect before the checkpoint message saves the state; the save
    // has to record a stopped sequence.
    Frame(kStep);
    AI_Msg_SendId(reloaded, objects::kMsgNotify, objects::kNotifyCheckpoint);
    Frame(kStep);
    OBJ_GameObject* stopped = Burst({.owner = kOwner});
    Frames(2, kStep);
    EXPECT_FALSE(Running(stopped)) << "saved stopped";

    // The owned bursts above have filled the list, so it is emptied to count just the report of
    // the one without an owner.
    m_diagnostics.clear();
    OBJ_GameObject* unowned = Burst({});
    EXPECT_EQ(Said("IO_EffectBurst: Object has no mk_owner to use to save it's data"), 1);
    // Nothing is checked afterwards: the point is that a save without an owner key returns
    // normally.
    AI_RaiseEvent(unowned, kEventSave);
}

TEST_F(EffectBurstTest, AsARewindFinishesTheMainFunctionRunsOnceAtOnce)
{
    OBJ_GameObject* burst = Burst({});
    AI_Msg_SendId(burst, objects::kMsgSwitchOn, 0);
    // Frame 1 starts the burst at time 0, frame 18 at 4.25 s ends it, and frame 19 falls a quarter
    // second into the 2 s pause.
    Frames(19, kStep);
    ASSERT_EQ(var<std::int32_t>(burst, "mi_InBurst"), 0) << "in the pause";
    // Marks a burst as due in the middle of the pause, so a single run of the main function would
    // start it. mi_InBurst then shows whether the rewind event made that run.
    setVar<std::int32_t>(burst, "mi_BurstPending", 1);
    {
        RecorderScope recorder(VCR_STATE_RECORDING);
        AI_RaiseEvent(burst, kEventRewind);
        EXPECT_EQ(var<std::int32_t>(burst, "mi_InBurst"), 0) << "not while the recorder only records";
    }
    {
        RecorderScope recorder(VCR_STATE_ENDING);
        AI_RaiseEvent(burst, kEventRewind);
        // No frame runs between the event and this check, so the burst was started inside the
        // event handler.
        EXPECT_EQ(var<std::int32_t>(burst, "mi_InBurst"), 1) << "the pending burst started at once";
        EXPECT_EQ(var<std::int32_t>(burst, "mi_BurstPending"), 0);
    }
}

} // namespace io_effectburst_test
