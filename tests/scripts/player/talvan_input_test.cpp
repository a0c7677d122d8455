// The player's input reading: the stick and its quadrants, the button times and latches, the input lock
// timer's end, and the button tests drawn from the stamped times, on pad 0's input arrays.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/vector_expect.h"

#include <gtest/gtest.h>

#include <string>

using namespace scripts;

namespace talvan_input_test
{
// The button's mask in an input frame's buttons word. Button must stay in 0 to 31, because a shift
// by 32 or more is undefined; numbers above 15 are legal here and one test uses 20.
constexpr std::uint32_t Bit(int button)
{
    return 1u << button;
}

// The reading as the player's upkeep runs it, followed by the movement update's copies of the frame's
// stick values, which the next frame's smoothing and release stamp compare against.
int ReadingDriver()
{
    // The reading has to come before the copies: copied first, the values would be a frame older,
    // and the next reading would compare against the wrong frame. Read() below makes no such
    // copies, so tests of smoothing over several frames go through this driver.
    Talvan::fn_ReadInput(kMainActor);
    AI_Instance* instance = InstanceOf(kMainActor);
    Set(instance, Talvan::mf_PrevStickStrength, Get(instance, Talvan::mf_StickStrength));
    Set(instance, Talvan::mv_PrevStickDir, Get(instance, Talvan::mv_StickDir));
    Set(instance, Talvan::mf_PrevStickAmount, Get(instance, Talvan::mf_StickAmount));
    return kGoOn;
}

// Tests drive the reading in one of two ways: Read() plays a single frame and calls it directly,
// while RunTheReader() puts it on the player's track so that every played frame runs it. The first
// suits exact checks of one reading, the second a long scripted scene.
class TalvanInputTest : public TalvanTest
{
protected:
    // Named in the constructor because gtest runs that before SetUp, where an actor of this model
    // is created.
    TalvanInputTest() { m_otherModels = {&VCR_Manager::kModel}; }
    void SetUp() override
    {
        // ScriptTest's set-up is called directly instead of TalvanTest's, as this fixture opens
        // the player scene itself with the rewind manager's key in the list. TearDown goes to the
        // same base to match.
        ScriptTest::SetUp();
        OpenPlayerScene({VCR_Manager::kObjectKey});
        m_rewindManager = QuietActor(VCR_Manager::kModel);
        // The key can be mapped only once the actor exists, so this follows its creation.
        MapObject(VCR_Manager::kObjectKey, m_rewindManager);
        AI_Time_Reset();
        // The stopped-timer mark is the stop's time, so the clock starts past 0.
        TIM_Clock.realTimeSeconds = 10.0f;
        // Slot 0 is global and not tied to this fixture's life, so TearDown clears it again; a
        // stale entry would otherwise still name this test's player.
        AI_Glob_SetObject(m_player, 0);
    }
    void TearDown() override
    {
        // Timers are global too: one left running by a test, such as the input lock 37, would shut
        // the input of the next.
        AI_Time_Reset();
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }

    // One frame with the input, then the reading called as a behaviour calls it.
    void Read(const InputFrame& input, float seconds = 1.0f / 60.0f)
    {
        // The order matters: the input is queued, the frame plays it and moves the clock, and only
        // then is it read. Afterwards TIM_Clock.realTimeSeconds is still the time this reading
        // stamped with, so tests can compare stamps for exact equality.
        PlayInput({input});
        RealFrame(seconds);
        Talvan::fn_ReadInput(m_ref);
    }

    // Puts the driver on the player's track 0. The cursor is set together with the function, since
    // a cursor left from another function would not point into this one's nodes.
    void RunTheReader()
    {
        AI_Instance* instance = AI_InstanceOfObject(m_player);
        instance->tracks[0].function = Compiled(ReadingDriver);
        instance->tracks[0].cursor = AI_NodeWord(instance->tracks[0].function->nodes);
    }

    // The stick (pad x at 1) held still over a camera change: the reading keeps the angle from before it,
    // to the last bit, on the quadrants' borders.
    void HoldStickAngle(float angle)
    {
        setVar<std::int32_t>(m_player, "mb_StickDirHeld", 1);
        // The reading turns the pad's axes round, so pad x at 1 is a stick of -1 on x; the held
        // vector must carry that sign to be the same stick.
        setVar<MATH_Vector>(m_player, "mv_StickHeldVector", MATH_Vector{-1.0f, 0.0f, 0.0f});
        setVar<float>(m_player, "mf_StickAngleHeld", angle);
    }

    // A time of 0 means no stamp. The clock starts at 10, so a real press or release can't be
    // stamped 0, and a check for 0.0f tells a cleared time from a stamped one.
    float PressTime(int button) { return GetAt(m_instance, Talvan::maf_ButtonPressTime, button); }
    float ReleaseTime(int button) { return GetAt(m_instance, Talvan::maf_ButtonReleaseTime, button); }

    // Answers in the order just pressed, down, just released, released within 100 s. They start at
    // -1, which none of the tests expects, so an answer left unwritten shows. Down answers 255 for
    // yes, not 1. The 100 s window is longer than any scene here.
    std::vector<std::int32_t> Wrappers(std::int32_t pad, std::int32_t button)
    {
        std::vector<std::int32_t> out(4, -1);
        Talvan::fn_IsButtonJustPressed(m_ref, &out[0], pad, button);
        Talvan::fn_IsButtonDown(m_ref, &out[1], pad, button);
        Talvan::fn_IsButtonJustReleased(m_ref, &out[2], pad, button);
        Talvan::fn_WasButtonReleasedWithin(m_ref, &out[3], pad, button, 100.0f);
        return out;
    }

    // The rewind budget requests the rewind manager took since the count was last cleared, with the
    // seconds of the last.
    int BudgetRequests()
    {
        // A block time above 0 is taken as a request and then zeroed, so the same one isn't
        // counted at the next call. The count adds up over the whole test, and one call adds at
        // most one.
        const float block = Get(AI_InstanceOfObject(m_rewindManager), VCR_Manager::mf_BlockTime);
        if (block > 0.0f)
        {
            ++m_budgetRequests;
            m_lastBudget = block;
            Set(AI_InstanceOfObject(m_rewindManager), VCR_Manager::mf_BlockTime, 0.0f);
        }
        return m_budgetRequests;
    }

    OBJ_GameObject* m_rewindManager = nullptr;
    int m_budgetRequests = 0;
    float m_lastBudget = 0.0f;
};

// One scene of 120 frames in four parts: the stick pushed and let go, button 2 charged, the lock
// timer started after frame 60 with button 4 held, and a new press after the lock. Each check
// depends on the state left by the frames before it, so the parts can't be reordered.
TEST_F(TalvanInputTest, SceneTheReaderFollowsTheStickAndButtonsAndTheLockTimer)
{
    RunTheReader();
    CameraAlongWorld();
    // Turns the player so that the stick pushed ahead stands at 0.3 rad from him. That is below
    // the 0.785 border, hence quadrant 1 in the checks.
    FaceAtStickAngle({0.0f, -1.0f, 0.0f}, 0.3f);
    // Cleared so that the 1 checked at frame 99 can only have been set during the scene.
    setVar<std::int32_t>(m_player, "mb_RewindEnded", 0);
    // Frame f (from 1) plays entry f - 1.
    std::vector<InputFrame> input(120);
    // Changes the frames from the first up to but not including the last: during(10, 15) touches
    // frames 10 to 14, so frame 15 is the first to see the stick released.
    const auto during = [&](int from, int to, auto change)
    {
        for (int f = from; f < to; ++f)
        {
            change(input[static_cast<std::size_t>(f - 1)]);
        }
    };
    during(10, 15, [](InputFrame& in) { in.move[1] = 1.0f; });
    during(20, 40, [](InputFrame& in) { in.buttons |= Bit(2); });
    during(50, 100, [](InputFrame& in) { in.buttons |= Bit(4); }); // held through the lock
    // Button 4 is up in frames 100 to 104, which lets its latch open, so frame 105 is a fresh
    // press.
    during(105, 107, [](InputFrame& in) { in.buttons |= Bit(4); });
    PlayInput(input);
    // Frames are counted from here, as m_frame need not be 0 once the scene is open.
    const int base = m_frame;
    // Entry f is the clock after frame f; entry 0 stays unused, hence 121 entries for 120 frames.
    std::vector<float> realTime(121, 0.0f);
    // Plays on up to the given scene frame. The number is absolute, and one already passed plays
    // nothing.
    const auto run = [&](int to)
    {
        while (m_frame - base < to)
        {
            RealFrame();
            realTime[static_cast<std::size_t>(m_frame - base)] = TIM_Clock.realTimeSeconds;
        }
    };
    const MATH_Vector ahead{0.0f, -1.0f, 0.0f};

    run(10);
    ExpectVectorEq(var<MATH_Vector>(m_player, "mv_Stick"), ahead);
    ExpectVectorEq(var<MATH_Vector>(m_player, "mv_StickDir"), ahead);
    EXPECT_EQ(var<float>(m_player, "mf_StickAmount"), 1.0f) << "a stronger stick is taken at once";
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_StickQuadrant"), 1);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_StickWorldQuadrant"), 1);
    EXPECT_EQ(var<float>(m_player, "mf_StickQuadrantTime"), realTime[10]);
    EXPECT_EQ(var<float>(m_player, "mf_StickWorldQuadrantTime"), realTime[10]);
    EXPECT_NEAR(var<float>(m_player, "mf_StickAngle"), 0.3f, 1e-5f);
    run(14);
    EXPECT_EQ(var<float>(m_player, "mf_StickQuadrantTime"), realTime[10]) << "rewritten only on a change";
    run(15);
    // Frame 15 is the first with the stick at rest after a frame with it pushed, and that change
    // makes the stamp. By frame 16 the driver's copy is at rest as well, so the time stays.
    EXPECT_EQ(var<float>(m_player, "mf_StickReleaseTime"), realTime[15]);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_StickQuadrant"), 0);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_LastStickQuadrant"), 1);
    // Let go, the direction shrinks by a third of the way each frame of 1/60 s.
    EXPECT_NEAR(var<float>(m_player, "mf_StickAmount"), 2.0f / 3.0f, 1e-5f);
    run(16);
    // Two thirds of the last frame's two thirds: 2/3 * 2/3 = 4/9. The shrinking starts from the
    // copy the driver made, not from the pad.
    EXPECT_NEAR(var<float>(m_player, "mf_StickAmount"), 4.0f / 9.0f, 1e-5f);
    EXPECT_EQ(var<float>(m_player, "mf_StickReleaseTime"), realTime[15]);

    run(20);
    EXPECT_EQ(PressTime(2), realTime[20]);
    float charge = 0.0f;
    Talvan::fn_GetButtonCharge(m_ref, &charge, 0, 2, 10.0f);
    // While the button is held the charge is -0.001 minus the seconds held, so it is negative from
    // the first frame and can't be mistaken for the 0 of no charge. Ten frames of 1/60 s later it
    // is about -0.168.
    EXPECT_FLOAT_EQ(charge, -0.001f) << "below 0 even at the press";
    run(30);
    Talvan::fn_GetButtonCharge(m_ref, &charge, 0, 2, 10.0f);
    EXPECT_NEAR(charge, -0.001f - (realTime[30] - realTime[20]), 1e-5f);
    run(40);
    EXPECT_EQ(ReleaseTime(2), realTime[40]);
    Talvan::fn_GetButtonCharge(m_ref, &charge, 0, 2, 10.0f);
    // In the frame of the release the sign turns: the charge is the whole hold, 20 frames or about
    // 0.333 s.
    EXPECT_EQ(charge, realTime[40] - realTime[20]);

    run(60);
    // Started between frames 60 and 61, so 61 is the first frame read under the lock. Half a
    // second is 30 frames, which ends the lock at about frame 90, while button 4 is still held.
    Talvan::fn_StartRealTimer(m_ref, 37, 0.5f);
    run(61);
    // Button 4 is physically down, but the lock hides it from all four tests, the plain down test
    // included.
    EXPECT_EQ(Wrappers(0, 4), (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(PressTime(2), 0.0f);
    EXPECT_EQ(ReleaseTime(2), 0.0f);
    EXPECT_EQ(PressTime(4), 0.0f);
    // Press and button release times go back to 0 in the reset, but the stick's release is stamped
    // with the moment of the reset instead.
    EXPECT_EQ(var<float>(m_player, "mf_StickReleaseTime"), realTime[61]);
    EXPECT_EQ(var<float>(m_player, "mf_InputResetTime"), realTime[61]);
    // The reset shuts every latch, and the reading then opens those whose button the gate reports up: all
    // of them while the input is off.
    for (const char* latch :
         {"mb_Button0Used", "mb_Button1Used", "mb_Button2Used", "mb_Button3Used", "mb_Button4Used", "mb_Button5Used"})
    {
        EXPECT_EQ(var<std::int32_t>(m_player, latch), 0) << latch;
    }
    EXPECT_EQ(BudgetRequests(), 0);

    // Frame 99 is the last with button 4 held, and the lock is over by then, so the next checks
    // see a button that is down without having been pressed since.
    run(99);
    ASSERT_EQ(BudgetRequests(), 1) << "the timer's end counts once";
    EXPECT_FLOAT_EQ(m_lastBudget, 0.25f);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_RewindEnded"), 1) << "recording allowed again";
    EXPECT_EQ(AI_Vcr_IsRecording(), 0) << "deferred: the recorder is not switched on yet";
    EXPECT_EQ(AI_Time_GetTimerLeft(37), -10.0f);
    EXPECT_EQ(Wrappers(0, 4)[1], 255) << "the input is on again";
    EXPECT_EQ(PressTime(4), 0.0f) << "held through the lock: no new press";
    run(106);
    // Read a frame after the press: holding on doesn't move the stamp from frame 105.
    EXPECT_EQ(PressTime(4), realTime[105]);
    EXPECT_EQ(BudgetRequests(), 1);
}

TEST_F(TalvanInputTest, TheLatchOfAButtonHeldThroughTheResetWaitsForItsRelease)
{
    Read({Bit(4)});
    // The reset shuts the latch while the button is down. The next reading still finds it down and
    // leaves the latch at 1, the one without the button opens it to 0, and only then does a press
    // get a time again.
    Talvan::fn_ResetInputState(m_ref);
    Read({Bit(4)});
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_Button4Used"), 1);
    Read({0});
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_Button4Used"), 0);
    Read({Bit(4)});
    EXPECT_EQ(PressTime(4), TIM_Clock.realTimeSeconds);
}

TEST_F(TalvanInputTest, QuadrantsFollowTheOrderFrontSideSideBackOnTheirBorders)
{
    // The borders belong to the sides: 0.7853 is still front (1), but 0.785398 is already 4 and
    // -0.785398 is 3. At the back, 2.356194 is still 4 and 2.4 is 2. A positive angle gives side
    // 4, a negative one side 3.
    const struct
    {
        float angle;
        std::int32_t quadrant;
    } cases[] = {
        {0.0f, 1},      {0.7853f, 1},    {0.785398f, 4}, {-0.785398f, 3}, {1.5f, 4},
        {2.356194f, 4}, {-2.356194f, 3}, {2.4f, 2},      {-3.1f, 2},      {-1.0f, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.angle);
        // Back to no quadrant, so that each case enters its quadrant as a change and stamps the
        // time, even when the case before it had the same one.
        setVar<std::int32_t>(m_player, "mi_StickQuadrant", 0);
        InputFrame pushed;
        pushed.move[0] = 1.0f;
        HoldStickAngle(c.angle);
        Read(pushed);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_StickQuadrant"), c.quadrant);
        EXPECT_EQ(var<float>(m_player, "mf_StickQuadrantAngle"), c.angle);
        const float stamped = TIM_Clock.realTimeSeconds;
        // Set again so that the second reading works from the same angle. The clock has moved on
        // by a frame, so a stamp rewritten without a change would differ.
        HoldStickAngle(c.angle);
        Read(pushed);
        EXPECT_EQ(var<float>(m_player, "mf_StickQuadrantTime"), stamped) << "held in the class: unchanged";
    }
}

TEST_F(TalvanInputTest, TheWorldQuadrantIsTheStickAgainstTheWorldAxes)
{
    const struct
    {
        float x;
        float y;
        std::int32_t quadrant;
    } cases[] = {{0.0f, 1.0f, 1}, {0.0f, -1.0f, 2}, {1.0f, 0.0f, 3}, {-1.0f, 0.0f, 4}, {0.1f, 0.1f, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        InputFrame pushed;
        pushed.move[0] = c.x;
        pushed.move[1] = c.y;
        Read(pushed);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_StickWorldQuadrant"), c.quadrant);
    }
    // The used quadrant is remembered apart from the current one. With the stick at rest the
    // current quadrant is no longer 3, so the memory is dropped.
    setVar<std::int32_t>(m_player, "mi_UsedWorldQuadrant", 3);
    Read({});
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_UsedWorldQuadrant"), 0) << "the stick left the used quadrant";
}

TEST_F(TalvanInputTest, AStickBeyondFullIsCutToItsDirection)
{
    // A stick of (3, 4) has length 5; divided by it and turned round it becomes (-0.6, -0.8), with
    // strength 1.
    InputFrame pushed;
    pushed.move[0] = 3.0f;
    pushed.move[1] = 4.0f;
    Read(pushed);
    EXPECT_EQ(var<float>(m_player, "mf_StickStrength"), 1.0f);
    const MATH_Vector stick = var<MATH_Vector>(m_player, "mv_Stick");
    EXPECT_FLOAT_EQ(stick.x, -0.6f);
    EXPECT_FLOAT_EQ(stick.y, -0.8f);
}

TEST_F(TalvanInputTest, AnotherPadReadsAsReleasedAndEveryTestAnswersNothing)
{
    // The played input goes to pad 0 while the reading looks at pad 1, so it finds nothing. The
    // button tests take their pad as an argument and don't follow mi_PadIndex, which is why pad 0
    // still answers below. Its last answer is 0 because no release was stamped.
    setVar<std::int32_t>(m_player, "mi_PadIndex", 1);
    InputFrame everything;
    everything.buttons = 0xFFFF;
    everything.move[1] = 1.0f;
    Read(everything);
    EXPECT_EQ(var<float>(m_player, "mf_StickStrength"), 0.0f);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_StickQuadrant"), 0);
    for (int button = 0; button < 16; ++button)
    {
        EXPECT_EQ(PressTime(button), 0.0f) << button;
    }
    EXPECT_EQ(Wrappers(1, 2), (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(Wrappers(0, 2), (std::vector<std::int32_t>{1, 255, 0, 0})) << "pad 0 is pressed";
}

TEST_F(TalvanInputTest, ChargeGivesTheMaximumOnceAndStartsAgain)
{
    Read({Bit(1)}, 0.25f);
    const float pressed = TIM_Clock.realTimeSeconds;
    float charge = 0.0f;
    Read({Bit(1)}, 0.25f);
    Talvan::fn_GetButtonCharge(m_ref, &charge, 0, 1, 0.6f);
    EXPECT_FLOAT_EQ(charge, -0.251f);
    // Held 0.25 + 0.5 = 0.75 s, past the maximum of 0.6. The call answers 0.6 as a positive charge
    // and stamps both press and release with now, so asking has a side effect: the 0.15 s over is
    // lost and the count starts again.
    Read({Bit(1)}, 0.5f);
    Talvan::fn_GetButtonCharge(m_ref, &charge, 0, 1, 0.6f);
    EXPECT_EQ(charge, 0.6f) << "exactly the maximum";
    EXPECT_EQ(PressTime(1), TIM_Clock.realTimeSeconds) << "restarted";
    EXPECT_EQ(ReleaseTime(1), TIM_Clock.realTimeSeconds);
    EXPECT_GT(PressTime(1), pressed);
    Read({Bit(1)}, 0.25f);
    Talvan::fn_GetButtonCharge(m_ref, &charge, 0, 1, 0.6f);
    EXPECT_FLOAT_EQ(charge, -0.251f);
    // Released 0.25 + 0.25 = 0.5 s after the restart. The charge is given in the frame of the
    // release only; one frame later it is 0.
    Read({0}, 0.25f);
    Talvan::fn_GetButtonCharge(m_ref, &charge, 0, 1, 0.6f);
    EXPECT_FLOAT_EQ(charge, 0.5f) << "the hold since the restart";
    Read({0});
    Talvan::fn_GetButtonCharge(m_ref, &charge, 0, 1, 0.6f);
    EXPECT_EQ(charge, 0.0f);
    Read({Bit(1)});
    // No reading follows the timer's start: the charge call checks the input gate itself.
    Talvan::fn_StartRealTimer(m_ref, 37, 1.0f);
    Talvan::fn_GetButtonCharge(m_ref, &charge, 0, 1, 0.6f);
    EXPECT_EQ(charge, 0.0f) << "input off";
}

TEST_F(TalvanInputTest, HeldForRepeatsEveryPeriod)
{
    // The press is at 0 and the calls come every 0.04 s. The first answer is at 0.12 s, the first
    // call past the period of 0.1; 0.16 and 0.20 give nothing, and 0.24 answers again, 0.12 s
    // after the last.
    Read({Bit(3)}, 0.04f);
    std::vector<float> answers;
    for (int i = 0; i < 6; ++i)
    {
        Read({Bit(3)}, 0.04f);
        float out = -5.0f;
        Talvan::fn_IsButtonHeldFor(m_ref, &out, 0, 3, 0.1f);
        answers.push_back(out);
    }
    EXPECT_EQ(answers, (std::vector<float>{0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.1f}));
    Read({0});
    // The start value of -5 is none of the possible answers. A button that is up answers -1, while
    // input switched off answers 0, the same as a hold whose period isn't over.
    float out = -5.0f;
    Talvan::fn_IsButtonHeldFor(m_ref, &out, 0, 3, 0.1f);
    EXPECT_EQ(out, -1.0f);
    setVar<std::int32_t>(m_player, "mb_InputOn", 0);
    Talvan::fn_IsButtonHeldFor(m_ref, &out, 0, 3, 0.1f);
    EXPECT_EQ(out, 0.0f);
}

TEST_F(TalvanInputTest, WindowsCountRealSecondsInSlowMotion)
{
    AI_Time_SetTimeScale(0.1f);
    Read({Bit(2)});
    Read({0});
    // Now the press is 0.05 s old and the release about 0.033 s, both inside the window of 0.1.
    // After 0.07 s more they are 0.12 and about 0.103 s old, both outside. In scaled time the
    // press would be only 0.012 s old and still count.
    Read({0}, 0.05f - 1.0f / 60.0f);
    std::int32_t pressed = -1;
    std::int32_t released = -1;
    Talvan::fn_WasButtonPressedWithin(m_ref, &pressed, 0, 2, 0.1f);
    Talvan::fn_WasButtonReleasedWithin(m_ref, &released, 0, 2, 0.1f);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(released, 1);
    Read({0}, 0.07f);
    Talvan::fn_WasButtonPressedWithin(m_ref, &pressed, 0, 2, 0.1f);
    Talvan::fn_WasButtonReleasedWithin(m_ref, &released, 0, 2, 0.1f);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(released, 0);
    // The clock is little more than 10 s, so a time of 0 read as a real release would fall inside
    // 100 s. The answer 0 shows that it counts as no release.
    Talvan::fn_WasButtonReleasedWithin(m_ref, &released, 0, 7, 100.0f);
    EXPECT_EQ(released, 0) << "never released";
}

TEST_F(TalvanInputTest, TheAttackQueueTakesOneFreshPressACallInTheFirstFreeSlot)
{
    // A copy of the six slots, where -1 is a free one.
    const auto queue = [&]
    {
        std::vector<std::int32_t> out;
        for (int i = 0; i < 6; ++i)
        {
            out.push_back(GetAt(m_instance, Talvan::mai_AttackQueue, i));
        }
        return out;
    };
    EXPECT_EQ(queue(), std::vector<std::int32_t>(6, -1));
    Read({Bit(2) | Bit(3)});
    Talvan::fn_QueueAttackButtons(m_ref);
    EXPECT_EQ(queue(), (std::vector<std::int32_t>{2, -1, -1, -1, -1, -1})) << "button 2 first, one a call";
    EXPECT_EQ(GetAt(m_instance, Talvan::maf_AttackQueueTime, 0), TIM_Clock.realTimeSeconds);
    Talvan::fn_QueueAttackButtons(m_ref);
    EXPECT_EQ(queue()[1], 2) << "the same frame's press again";
    // Five presses for the four slots left, so the last finds the queue full. The empty reading
    // before each makes the press a fresh one.
    for (int i = 0; i < 5; ++i)
    {
        Read({0});
        Read({Bit(3)});
        Talvan::fn_QueueAttackButtons(m_ref);
    }
    EXPECT_EQ(queue(), (std::vector<std::int32_t>{2, 2, 3, 3, 3, 3})) << "a full queue drops the press";
    // Frees a slot in the middle: the next press goes there, so the slots need not stand in the
    // order of the presses.
    SetAt(m_instance, Talvan::mai_AttackQueue, 1, -1);
    Read({0});
    Read({Bit(2)});
    Talvan::fn_QueueAttackButtons(m_ref);
    EXPECT_EQ(queue()[1], 2);

    // The searched length comes from data and is bounded by the queue's own.
    for (const std::int32_t size : {1000, -3})
    {
        SCOPED_TRACE(size);
        m_diagnostics.clear();
        SetAt(m_instance, Talvan::mai_AttackQueue, 5, -1);
        setVar<std::int32_t>(m_player, "mi_AttackQueueSize", size);
        Read({0});
        Read({Bit(3)});
        Talvan::fn_QueueAttackButtons(m_ref);
        // With 1000 the search stops at the queue's sixth slot, the only free one, and fills it.
        // With -3 no slot is searched and the press is dropped. Neither reports anything.
        EXPECT_EQ(queue()[5], size > 0 ? 3 : -1);
        EXPECT_TRUE(m_diagnostics.empty());
    }
}

TEST_F(TalvanInputTest, ButtonFiveCountsAsHeldFromAPressItsLatchLetsThrough)
{
    Read({Bit(5)});
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_Button5Held"), 1);
    Read({Bit(5)});
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_Button5Held"), 1);
    Read({0});
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_Button5Held"), 0);
    // Set after the reading without the button, which would have opened the latch again, and
    // before the press it is meant to stop.
    setVar<std::int32_t>(m_player, "mb_Button5Used", 1);
    Read({Bit(5)});
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_Button5Held"), 0) << "a used press";
    // This call looks at the button alone, unlike the reading, so the two can disagree about the
    // same frame.
    Talvan::fn_UpdateButton5Held(m_ref);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_Button5Held"), 1) << "held, whatever the latch";
    Read({0});
    Talvan::fn_UpdateButton5Held(m_ref);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_Button5Held"), 0);
}

TEST_F(TalvanInputTest, TimerThirtyFiveKeepsButtonZerosLatch)
{
    setVar<std::int32_t>(m_player, "mb_Button0Used", 1);
    setVar<std::int32_t>(m_player, "mb_Button1Used", 1);
    // While timer 35 runs, a released button 0 doesn't open its latch, though button 1's opens as
    // usual. Once the timer is stopped the ordinary rule is back: held keeps it shut, released
    // opens it.
    AI_Time_StartRealTimer(35, 1.0f);
    Read({0});
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_Button0Used"), 1);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_Button1Used"), 0);
    AI_Time_StopTimer(35);
    Read({Bit(0)});
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_Button0Used"), 1) << "held";
    Read({0});
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_Button0Used"), 0);
}

TEST_F(TalvanInputTest, InputSwitchedOffResetsEveryFrameAndKeepsTheRewindAlone)
{
    OBJ_GameObject* follower = Plain();
    AI_Obj_SetSightAndUp(follower, MATH_Vector{1.0f, 0.0f, 0.0f}, MATH_Vector{0.0f, 0.0f, 1.0f});
    setVar<std::uint32_t>(m_player, "mo_CameraFollower", RefOf(follower));
    setVar<std::int32_t>(m_player, "mb_InputOn", 0);
    InputFrame pushed;
    pushed.move[1] = 1.0f;
    pushed.buttons = Bit(2);
    for (int i = 0; i < 3; ++i)
    {
        Read(pushed);
    }
    EXPECT_EQ(var<float>(m_player, "mf_StickStrength"), 0.0f);
    EXPECT_EQ(PressTime(2), 0.0f);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_Button2Used"), 0) << "the gate reports every button up";
    // Input switched off by the flag resets like the lock does, but no timer has ended, so no
    // rewind budget is asked for.
    EXPECT_EQ(BudgetRequests(), 0);
    // The reset read the camera follower.
    ExpectVectorEq(var<MATH_Vector>(m_player, "mv_CameraSight"), MATH_Vector{1.0f, 0.0f, 0.0f});
}

TEST_F(TalvanInputTest, TheLockTimersEndCountsOnceWhateverTheInputSwitch)
{
    for (const std::int32_t on : {1, 0})
    {
        SCOPED_TRACE(on);
        // The count runs on over the test, so each pass starts it at 0.
        m_budgetRequests = 0;
        setVar<std::int32_t>(m_player, "mb_InputOn", on);
        setVar<std::int32_t>(m_player, "mb_RewindEnded", 0);
        AI_Time_StartRealTimer(37, 0.1f);
        Read({});
        EXPECT_EQ(BudgetRequests(), 0) << "still running";
        // The timer has used 1/60 s, so it ends in the second of these frames: 0.017 + 0.05 + 0.05
        // = 0.117, past 0.1. The other two run with it already stopped.
        for (int i = 0; i < 4; ++i)
        {
            Read({}, 0.05f);
        }
        EXPECT_EQ(BudgetRequests(), 1);
        EXPECT_EQ(var<std::int32_t>(m_player, "mb_RewindEnded"), 1);
        EXPECT_EQ(AI_Time_GetTimerLeft(37), -10.0f) << "stopped";
    }
}

TEST_F(TalvanInputTest, ButtonsBeyondFifteenAnswerButKeepNoTimes)
{
    Read({Bit(20)});
    std::int32_t down = 0;
    Talvan::fn_IsButtonDown(m_ref, &down, 0, 20);
    EXPECT_EQ(down, 255);
    Read({0});
    float charge = -5.0f;
    Talvan::fn_GetButtonCharge(m_ref, &charge, 0, 20, 1.0f);
    EXPECT_EQ(charge, 0.0f);
    std::int32_t released = -1;
    Talvan::fn_WasButtonReleasedWithin(m_ref, &released, 0, 20, 100.0f);
    EXPECT_EQ(released, 0);
    EXPECT_FALSE(m_diagnostics.empty()) << "a time outside the tracked buttons is reported";
    // Button 20 was pressed and released, yet none of the 16 tracked entries may have been written
    // by it.
    for (int button = 0; button < 16; ++button)
    {
        EXPECT_EQ(PressTime(button), 0.0f) << button;
        EXPECT_EQ(ReleaseTime(button), 0.0f) << button;
    }
}

TEST_F(TalvanInputTest, TheResetTakesTheCameraReferenceAxes)
{
    OBJ_GameObject* camera = Plain();
    AI_Obj_SetSightAndUp(camera, MATH_Vector{1.0f, 0.0f, 0.0f}, MATH_Vector{0.0f, 0.0f, 1.0f});
    setVar<std::uint32_t>(m_player, "mo_CameraFollower", RefOf(camera));
    setVar<float>(m_player, "mf_InputFactor", 0.5f);
    setVar<std::int32_t>(m_player, "mb_StandInterrupt", 1);
    Talvan::fn_ResetInputState(m_ref);
    // The expected axes are read back from the camera object, so the check doesn't depend on how
    // the engine derives the x axis from sight and up.
    MATH_Vector sight{};
    MATH_Vector axis{};
    AI_Obj_GetSight(camera, &sight);
    AI_Obj_GetWorldAxisX(camera, &axis);
    ExpectVectorEq(var<MATH_Vector>(m_player, "mv_CameraSight"), sight);
    ExpectVectorEq(var<MATH_Vector>(m_player, "mv_CameraAxisX"), axis);
    EXPECT_EQ(var<float>(m_player, "mf_InputFactor"), 1.0f);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_StandInterrupt"), 0);

    // Without a follower the sight becomes zero; the axes from the reset before are not kept.
    setVar<std::uint32_t>(m_player, "mo_CameraFollower", kNoObject);
    Talvan::fn_ResetInputState(m_ref);
    ExpectVectorEq(var<MATH_Vector>(m_player, "mv_CameraSight"), MATH_Vector{});
}

} // namespace talvan_input_test
