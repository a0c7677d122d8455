// The rewind manager: a rewind's start and refusal, its speed ramp and its end by the button or the
// recorder, the screen effect's messages, the rewind block and the presence flag.
#include "engine/ai/aiinstance.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/airun.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/gfx/effectscript.h"
#include "engine/world/engglobals.h"
#include "engine/world/world.h"
#include "scripts/camera/universe_model.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/enemies/coordination/gameinterfacemanager_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/recorder_scope.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace scripts;

namespace vcr_manager_test
{
// Ids of the screen effect's variables, read back from the effect to see what the manager wrote
// there. The phase reads 1 while the effect runs and 2 once it has been ended; the rate is a
// float, the other two are integers.
constexpr std::int32_t kPhase = 26100;
constexpr std::int32_t kStyle = 26101;
constexpr std::int32_t kRate = 26000;
constexpr std::uint32_t kRewindButton = 1u << 4;

// Builds the scene by hand in a fixed order: the world and the universe first, the manager last,
// because the manager's events raise a flag in the universe instance. Each test therefore begins
// with a manager that has already started but has no rewind running.
class VcrManagerTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&VCR_Manager::kModel, &Universe::kModel, &GameInterfaceManager::kModel},
                  {VCR_Manager::kObjectKey, GameInterfaceManager::kObjectKey});
        WOR_CurrentWorld = World();
        universe = AI_InstanceOfObject(QuietActor(Universe::kModel));
        ENG_UniverseInstance = universe;
        interface = QuietActor(GameInterfaceManager::kModel);
        MapObject(GameInterfaceManager::kObjectKey, interface);
        manager = Actor(VCR_Manager::kModel, false);
        MapObject(VCR_Manager::kObjectKey, manager);
        AI_RaiseEvent(manager, kEventInit);
        AI_RaiseEvent(manager, kEventStart);
    }
    void TearDown() override
    {
        // Both globals point into this test's scene, so they are cleared before the base class
        // takes the scene down.
        ENG_UniverseInstance = nullptr;
        WOR_CurrentWorld = nullptr;
        ScriptTest::TearDown();
    }
    // Asks for a rewind and returns the manager's answer: 1 for started, 0 for refused. The
    // initial -1 is neither, so a call that left its result unwritten would fail the checks.
    std::int32_t Start(float time, std::int32_t hold = 1, std::int32_t reset = 0)
    {
        std::int32_t started = -1;
        VCR_Manager::fn_StartRewind(RefOf(manager), &started, time, hold, reset);
        return started;
    }
    std::int32_t Effect() { return var<std::int32_t>(manager, "mi_EffectId"); }
    // Resolves the key to its function's address and compares that with what track 2 holds, which
    // shows whether the rewind has taken the track.
    bool Track2Is(std::uint32_t key)
    {
        return AI_InstanceOfObject(manager)->tracks[2].function ==
               ADDR32_ToPtrAs<AI_Function>(AI_ResolveKey(type::Function, key));
    }
    // Looks for the whole text, not a part of it. Reports pile up, so a test that checks several
    // cases has to clear them in between.
    bool Reported(const std::string& text) const
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }
    // Frames of a sixtieth with the rewind button held.
    void HeldFrames(int count)
    {
        // As many input frames are queued as are then run, so the input is used up on return and
        // the next plain frame sees the button released.
        PlayInput(std::vector<InputFrame>(static_cast<std::size_t>(count), InputFrame{.buttons = kRewindButton}));
        Frames(count);
    }

    AI_Instance* universe = nullptr;
    OBJ_GameObject* interface = nullptr;
    OBJ_GameObject* manager = nullptr;
};

TEST_F(VcrManagerTest, TheStartRaisesThePresenceFlagAndRemovalClearsIt)
{
    EXPECT_EQ(Get(universe, Universe::kVcrManagerPresent), 1);
    EXPECT_EQ(Effect(), -1) << "no effect before a rewind";
    AI_RaiseEvent(manager, kEventRemoval);
    EXPECT_EQ(Get(universe, Universe::kVcrManagerPresent), 0);
}

struct StartCase
{
    float time;
    float duration;
    bool reported;
};

TEST_F(VcrManagerTest, AStartStoresTheRequestMakesTheEffectAndHandsTrack2ToTheRewind)
{
    // A time of 0 selects the default of 10 seconds, and 4.5 is taken as it is. 12 is over the
    // limit and NAN is no valid time; both are reported, yet stored unchanged.
    const StartCase cases[] = {{0.0f, 10.0f, false}, {4.5f, 4.5f, false}, {12.0f, 12.0f, true}, {NAN, NAN, true}};
    for (const StartCase& c : cases)
    {
        SCOPED_TRACE(c.time);
        RecorderScope recorder(VCR_STATE_RECORDING);
        m_diagnostics.clear();
        // A clock away from 0 keeps the start time check from passing on a value that was not
        // written.
        TIM_Clock.realTimeSeconds = 20.0f;
        EXPECT_EQ(Start(c.time, 1, 0), 1);
        const float duration = var<float>(manager, "mf_Duration");
        // NAN compares unequal even to itself, so that case needs its own test.
        EXPECT_TRUE(std::isnan(c.duration) ? std::isnan(duration) : duration == c.duration);
        EXPECT_EQ(Reported("VCR_Manager : Invalid rewind time."), c.reported) << "reported, and used";
        EXPECT_EQ(var<std::int32_t>(manager, "mb_HoldButton"), 1);
        EXPECT_EQ(var<std::int32_t>(manager, "mb_ResetRecorder"), 0);
        EXPECT_EQ(var<std::int32_t>(manager, "mb_Ended"), 0);
        EXPECT_FLOAT_EQ(var<float>(manager, "mf_Rate"), 0.01f);
        EXPECT_FLOAT_EQ(recorder.recorder().rewindSpeed, 0.01f);
        EXPECT_FLOAT_EQ(var<float>(manager, "mf_StartTime"), AI_Time_GetRealTime());
        const std::int32_t id = Effect();
        ASSERT_GE(id, 0);
        EXPECT_EQ(GFX_GetEffectInt(manager, id, kPhase), 1);
        EXPECT_EQ(GFX_GetEffectInt(manager, id, kStyle), 0);
        EXPECT_FLOAT_EQ(GFX_GetEffectFloat(manager, id, kRate), 0.01f);
        EXPECT_TRUE(Track2Is(VCR_Manager::kRewindKey));
        // Emptied so that the next case's check can pass only if its own start filled the track
        // again.
        AI_InstanceOfObject(manager)->tracks[2].function = nullptr;
    }
}

TEST_F(VcrManagerTest, ARequestWhileRewindingIsRefusedAndChangesNothing)
{
    RecorderScope recorder(VCR_STATE_REWINDING);
    // These values differ from what an accepted start would store (a duration of 10, an end flag
    // of 0, a speed of 0.01), so any write by the refused request would show.
    setVar<float>(manager, "mf_Duration", 3.0f);
    setVar<std::int32_t>(manager, "mb_Ended", 1);
    recorder.recorder().rewindSpeed = 1.0f;
    EXPECT_EQ(Start(0.0f), 0);
    EXPECT_FLOAT_EQ(var<float>(manager, "mf_Duration"), 3.0f);
    EXPECT_EQ(var<std::int32_t>(manager, "mb_Ended"), 1);
    EXPECT_EQ(Effect(), -1);
    EXPECT_FLOAT_EQ(recorder.recorder().rewindSpeed, 1.0f);
    EXPECT_FALSE(Track2Is(VCR_Manager::kRewindKey));
}

TEST_F(VcrManagerTest, TheRateApproachesSevenTenthsThenOneAndAHalfAndTheReleaseEndsTheRewind)
{
    RecorderScope recorder(VCR_STATE_RECORDING);
    TIM_Clock.realTimeSeconds = 5.0f;
    ASSERT_EQ(Start(0.0f, 1, 0), 1);
    // The state is set by hand, and only after the start, because a start is refused while the
    // recorder is already rewinding.
    recorder.recorder().state = VCR_STATE_REWINDING;
    // Kept here because the manager forgets the id when the rewind ends, while the effect's last
    // phase still has to be read.
    const std::int32_t id = Effect();
    HeldFrames(50);
    const float early = var<float>(manager, "mf_Rate");
    EXPECT_GT(early, 0.4f);
    EXPECT_LT(early, 0.7f) << "towards 0.7 in the first real second";
    EXPECT_FLOAT_EQ(recorder.recorder().rewindSpeed, early);
    EXPECT_FLOAT_EQ(GFX_GetEffectFloat(manager, id, kRate), early);

    // 1.5 seconds after the start at 5.0, so past the first second: the rate now heads for 1.5
    // instead of 0.7. It closes in gradually, which is why both checks use open ranges.
    TIM_Clock.realTimeSeconds = 6.5f;
    HeldFrames(120);
    const float late = var<float>(manager, "mf_Rate");
    EXPECT_GT(late, 1.2f) << "towards 1.5 afterwards";
    EXPECT_LT(late, 1.5f);
    EXPECT_EQ(var<std::int32_t>(manager, "mb_Ended"), 0);

    TIM_Clock.realTimeSeconds = 9.0f;
    // No input is queued for this frame, so the button reads as released, which ends a rewind
    // started with the hold option.
    Frame();
    EXPECT_EQ(var<std::int32_t>(manager, "mb_Ended"), 1) << "the button let go";
    EXPECT_EQ(recorder.recorder().state, VCR_STATE_STOP_REQUESTED);
    // The recorder is left at the full 1.5, although the ramp had not reached it.
    EXPECT_FLOAT_EQ(recorder.recorder().rewindSpeed, 1.5f);
    EXPECT_EQ(GFX_GetEffectInt(manager, id, kPhase), 2) << "the effect ends";
    EXPECT_EQ(Effect(), -1);
    EXPECT_FLOAT_EQ(var<float>(manager, "mf_StartTime"), 9.0f);
    EXPECT_EQ(AI_InstanceOfObject(manager)->tracks[2].function, nullptr) << "the rewind track stops";
}

TEST_F(VcrManagerTest, WithoutTheButtonTheRewindEndsWhenTheRecorderStops)
{
    RecorderScope recorder(VCR_STATE_RECORDING);
    ASSERT_EQ(Start(2.0f, 0, 0), 1);
    // A marker value: the end has to copy it into mi_LastEndValue.
    setVar<std::int32_t>(manager, "mi_EndValue", 7);
    recorder.recorder().state = VCR_STATE_REWINDING;
    Frames(5);
    EXPECT_EQ(var<std::int32_t>(manager, "mb_Ended"), 0) << "no button needed";
    // Stands for the recorder finishing by itself, the only thing that ends this rewind, as no
    // button is asked for.
    recorder.recorder().state = VCR_STATE_IDLE;
    Frame();
    EXPECT_EQ(var<std::int32_t>(manager, "mb_Ended"), 1);
    EXPECT_EQ(var<std::int32_t>(manager, "mi_LastEndValue"), 7);
    // Still idle: a recorder that has already stopped gets no stop request, unlike one whose
    // button was let go.
    EXPECT_EQ(recorder.recorder().state, VCR_STATE_IDLE);
}

TEST_F(VcrManagerTest, AnEndThatResetsTheRecorderRecordsAnew)
{
    RecorderScope recorder(VCR_STATE_RECORDING);
    // Hold and reset are both on and no input is played, so the first frame already ends the
    // rewind.
    ASSERT_EQ(Start(0.0f, 1, 1), 1);
    recorder.recorder().state = VCR_STATE_REWINDING;
    Frame();
    EXPECT_EQ(var<std::int32_t>(manager, "mb_Ended"), 1) << "the button is not held";
    // The stop request, then a fresh recording, which with nothing to record leaves the recorder idle.
    EXPECT_EQ(recorder.recorder().state, VCR_STATE_IDLE);
}

TEST_F(VcrManagerTest, TheEffectMessagesMakeAndEndTheScreenEffect)
{
    // Set directly, without a rewind, to show that the effect takes its rate from this variable
    // when the message makes it.
    setVar<float>(manager, "mf_Rate", 0.5f);
    Send(manager, nullptr, 150);
    Frame();
    const std::int32_t id = Effect();
    ASSERT_GE(id, 0);
    EXPECT_FLOAT_EQ(GFX_GetEffectFloat(manager, id, kRate), 0.5f);
    EXPECT_EQ(GFX_GetEffectInt(manager, id, kPhase), 1);
    // Either message ends the effect. The first pass sends 150 while the effect made above still
    // stands, the second after it has ended, so the id is read afresh each time.
    for (const std::int32_t end : {151, 3})
    {
        SCOPED_TRACE(end);
        Send(manager, nullptr, 150);
        Frame();
        const std::int32_t made = Effect();
        Send(manager, nullptr, end);
        Frame();
        EXPECT_EQ(GFX_GetEffectInt(manager, made, kPhase), 2);
        EXPECT_EQ(Effect(), -1);
    }
    Send(manager, nullptr, 3);
    Frame();
    EXPECT_EQ(Effect(), -1) << "an end without an effect does nothing";
}

TEST_F(VcrManagerTest, AHoldBlocksRewindingWhileItRunsDown)
{
    RecorderScope recorder(VCR_STATE_RECORDING);
    const auto hold = [&](float seconds) { VCR_Manager::fn_RaiseRewindHold(RefOf(manager), seconds); };
    // A full budget makes it visible whether a hold empties it.
    recorder.recorder().budget = VCR_MAX_BUDGET;
    hold(0.0f);
    EXPECT_FLOAT_EQ(var<float>(manager, "mf_BlockTime"), 0.0f);
    EXPECT_EQ(recorder.recorder().budget, VCR_MAX_BUDGET) << "a zero hold does nothing";
    hold(0.5f);
    EXPECT_FLOAT_EQ(var<float>(manager, "mf_BlockTime"), 0.5f);
    EXPECT_EQ(recorder.recorder().budget, 0) << "the rewind time emptied";
    hold(0.25f);
    EXPECT_FLOAT_EQ(var<float>(manager, "mf_BlockTime"), 0.5f) << "a shorter hold keeps the longer";
    // NAN must not replace the running time: a block time of NAN could not be counted down.
    hold(NAN);
    EXPECT_FLOAT_EQ(var<float>(manager, "mf_BlockTime"), 0.5f);

    Frames(2, 0.1f);
    // Two frames of 0.1 taken from 0.5 leave 0.3.
    EXPECT_NEAR(var<float>(manager, "mf_BlockTime"), 0.3f, 1e-5f);
    // Refilled by hand to show that the budget is emptied again in a blocked frame, not just once
    // when the hold is raised.
    recorder.recorder().budget = 1000;
    Frame(0.1f);
    EXPECT_EQ(recorder.recorder().budget, 0) << "still blocked";
    // About 0.2 is left here, so three frames of 0.1 would overshoot to -0.1 if the time were not
    // stopped at 0.
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(var<float>(manager, "mf_BlockTime"), 0.0f) << "never below 0";
    recorder.recorder().budget = 1000;
    Frame(0.1f);
    EXPECT_EQ(recorder.recorder().budget, 1000) << "the block is over";
}

} // namespace vcr_manager_test
