/*
 * Steps the countdown timer through short frames and checks its variables, its behaviour tracks,
 * the messages its controller receives and the raw words of an interface object built for the
 * test. A start message loads the time, each later frame takes off its own length, and the time-up
 * goes out on a frame that begins at or near zero. The main fixture opens the scene first, then
 * builds the interface object and maps its key, because the timer reaches that object through the
 * key. The last test drives the same timer from a controller that sends on a schedule.
 */
#include "scripts/objects/io_countdowntimer.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airegistry.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/engglobals.h"
#include "scripts/kit/procedure.h"
#include "scripts/objects/objects.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <bit>

using namespace scripts;

namespace io_countdowntimer_test
{
// A quarter second is exact in binary, so repeated subtraction leaves no rounding error and the
// tests can compare times with plain equality.
constexpr float kFrame = 0.25f;

// Holds one timer, its recording controller and one interface object. The helpers read whatever
// these members point to at the moment, so a test that makes a new timer or interface object must
// assign it to the member first.
class CountdownTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenCountdown({IO_CountdownTimer::kInterfaceObjectKey});
        interface = InterfaceObject();
        MapObject(IO_CountdownTimer::kInterfaceObjectKey, interface);
    }
    // The scene lists the object keys; the timer's controller is the recording receiver.
    void OpenCountdown(std::initializer_list<std::uint32_t> objectKeys)
    {
        // The key list decides whether the scene knows the interface object at all; passing an
        // empty list gives the case without one.
        OpenScene({&IO_CountdownTimer::kModel}, objectKeys);
        timer = Actor(IO_CountdownTimer::kModel);
        controller = Receiver();
        setVar<std::uint32_t>(timer, "mo_Controller", RefOf(controller));
    }
    // An in-game interface object: a block that reaches past its timer-visible int.
    OBJ_GameObject* InterfaceObject()
    {
        tvm_tools::AiVariablesFile block;
        // The published time lands in word 0 and the timer-visible int at byte 324, so the array
        // is there to make the block long enough. One test reads every word below byte 332, which
        // the block must cover too.
        block.variables = {tvm_tools::AiScalar("mf_Holder", 34), tvm_tools::AiArray("rest", 33, {81})};
        return Object(Instance(block));
    }
    void TearDown() override
    {
        // Slot 0 is global and some tests leave a controller in it; clearing it here keeps a later
        // test from resolving the main actor to an object of this one.
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }

    // Gives the frame number of each time-up received, in order of arrival, so one list shows both
    // when it came and whether it was repeated. It does not look at the receiver.
    std::vector<int> TimeUpFrames() const
    {
        std::vector<int> frames;
        for (const ReceivedMessage& r : Received())
        {
            if (r.message.id == IO_CountdownTimer::kMsgTimeUp)
            {
                frames.push_back(r.frame);
            }
        }
        return frames;
    }
    bool Counting() const
    {
        // Track 2 carries the countdown. A track with no function counts as stopped, so the
        // pointer is tested before its compiled behaviour is compared.
        const AI_Function* f = AI_InstanceOfObject(timer)->tracks[2].function;
        return f && f->compiled == IO_CountdownTimer::bhv_Countdown;
    }
    std::uint32_t InterfaceWord(std::uint32_t offset) const { return WordOf(interface, offset); }
    static std::uint32_t WordOf(OBJ_GameObject* object, std::uint32_t offset)
    {
        // Reads four bytes at a byte offset without regard to the variable's type, which is why
        // callers turn a published time back into a float with a bit cast.
        return Get(AI_InstanceOfObject(object), Var<std::uint32_t>{offset});
    }

    OBJ_GameObject* timer = nullptr;
    OBJ_GameObject* controller = nullptr;
    OBJ_GameObject* interface = nullptr;
};

TEST_F(CountdownTest, StartedByItsControllerItCountsDownAndSendsTimeUpOnce)
{
    Send(timer, controller, IO_CountdownTimer::kMsgStart, 1.0f);
    Frame(kFrame);
    EXPECT_EQ(var<float>(timer, "mf_TimeLeft"), 1.0f) << "the starting frame only takes the time";
    EXPECT_EQ(var<std::int32_t>(timer, "mi_Halted"), 0);
    // Four frames of 0.25 take the 1.0 to exactly 0, yet the time-up waits for the next frame, the
    // first that begins at 0.05 or less.
    Frames(4, kFrame);
    EXPECT_EQ(var<float>(timer, "mf_TimeLeft"), 0.0f);
    EXPECT_TRUE(TimeUpFrames().empty()) << "the time-up test runs only on a frame that begins at 0.05 or less";
    Frame(kFrame);
    EXPECT_EQ(TimeUpFrames(), std::vector<int>{m_frame});
    EXPECT_EQ(var<std::int32_t>(timer, "mi_Halted"), 1);
    Frames(5, kFrame);
    // Five more frames at zero must not add a second message. The assertion also stops the test
    // before back() is called on an empty list.
    ASSERT_EQ(TimeUpFrames().size(), 1u);
    const AI_Message& sent = Received().back().message;
    EXPECT_EQ(sent.sender, RefOf(timer));
    EXPECT_EQ(sent.object, RefOf(controller));
    EXPECT_EQ(sent.f1, 0.0f);
    EXPECT_TRUE(Counting()) << "the time-up does not stop the countdown";
}

// Each case sends one message to a halted timer holding 5.0. An accepted start gives 3.0, not
// halted and counting; anything refused leaves 5.0, halted and not counting.
TEST_F(CountdownTest, OnlyTheControllersStartAndPauseCount)
{
    OBJ_GameObject* stranger = Plain();
    struct Case
    {
        const char* name;
        std::uint32_t controllerWord; // mo_Controller
        OBJ_GameObject* slot0;
        OBJ_GameObject* from;
        std::uint32_t senderWord; // 0: the sender's address
        std::int32_t id;
        float expectedLeft;
        std::int32_t expectedHalted;
        bool expectedCounting;
    };
    // The word 1 stands for the object in global slot 0, on either side of the comparison: a
    // controller held as 1 matches the real sender, and a sender given as 1 matches the real
    // controller. With the slot empty, 1 matches nobody, and a timer with no controller obeys
    // nobody.
    const Case cases[] = {
        {"start", RefOf(controller), nullptr, controller, 0, 110, 3.0f, 0, true},
        {"pause", RefOf(controller), nullptr, controller, 0, 103, 5.0f, 1, false},
        {"start from a stranger", RefOf(controller), nullptr, stranger, 0, 110, 5.0f, 1, false},
        {"pause from a stranger", RefOf(controller), nullptr, stranger, 0, 103, 5.0f, 1, false},
        {"another id", RefOf(controller), nullptr, controller, 0, 104, 5.0f, 1, false},
        {"controller held as 1", kMainActor, controller, controller, 0, 110, 3.0f, 0, true},
        {"sender given as 1", RefOf(controller), controller, controller, kMainActor, 110, 3.0f, 0, true},
        {"controller 1 with an empty slot", kMainActor, nullptr, controller, 0, 110, 5.0f, 1, false},
        {"no controller", kNoObject, nullptr, stranger, 0, 110, 5.0f, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* fresh = Actor(IO_CountdownTimer::kModel);
        // Counting() reads the member, so the new timer has to replace it before anything is
        // checked.
        timer = fresh;
        setVar<std::uint32_t>(timer, "mo_Controller", c.controllerWord);
        setVar<float>(timer, "mf_TimeLeft", 5.0f);
        setVar<std::int32_t>(timer, "mi_Halted", 1);
        if (c.slot0)
        {
            AI_Glob_SetObject(c.slot0, 0);
        }
        else
        {
            // The slot outlives a pass of the loop, so a case without an object must empty it or
            // it would inherit the previous case's controller.
            AI_Glob_ClearObject(0);
        }
        AI_Message message{};
        message.sender = c.senderWord ? c.senderWord : RefOf(c.from);
        message.id = c.id;
        message.f1 = 3.0f;
        AI_Msg_Send(timer, &message);
        Frame(kFrame);
        EXPECT_EQ(var<float>(timer, "mf_TimeLeft"), c.expectedLeft);
        EXPECT_EQ(var<std::int32_t>(timer, "mi_Halted"), c.expectedHalted);
        EXPECT_EQ(Counting(), c.expectedCounting);
        // Later cases use fresh timers; this one stops taking part.
        AI_InstanceOfObject(timer)->tracks[0].function = nullptr;
        AI_InstanceOfObject(timer)->tracks[2].function = nullptr;
    }
}

TEST_F(CountdownTest, APauseHoldsTheTimeUntilANewStart)
{
    Send(timer, controller, IO_CountdownTimer::kMsgStart, 10.0f);
    Frames(3, kFrame);
    // The first frame takes 10.0 and the next two subtract 0.25 each, giving 9.5.
    EXPECT_EQ(var<float>(timer, "mf_TimeLeft"), 9.5f);
    Send(timer, controller, IO_CountdownTimer::kMsgPause);
    // The frame that receives the pause already subtracts nothing, so the value stays at 9.5 from
    // the first of these six frames.
    Frames(6, kFrame);
    EXPECT_EQ(var<float>(timer, "mf_TimeLeft"), 9.5f);
    Send(timer, controller, IO_CountdownTimer::kMsgStart, 2.0f);
    Frames(3, kFrame);
    EXPECT_EQ(var<float>(timer, "mf_TimeLeft"), 1.5f) << "the pause is not counted afterwards";
}

TEST_F(CountdownTest, ShownOnTheInterfaceANegativeTimeIsPublishedAsATinyPositiveOne)
{
    setVar<std::int32_t>(timer, "mi_ShowOnInterface", 1);
    // 0.0625 is just above the 0.05 limit, so the following frame still counts down instead of
    // sending the time-up.
    Send(timer, controller, IO_CountdownTimer::kMsgStart, 0.0625f);
    Frame(kFrame);
    EXPECT_EQ(InterfaceWord(324), 1u) << "told to show the timer";
    EXPECT_EQ(var<std::int32_t>(timer, "mi_InterfaceShown"), 1);
    EXPECT_EQ(std::bit_cast<float>(InterfaceWord(0)), 0.0625f);
    // 0.0625 less 0.3125 is -0.25. The timer replaces it with 0.00001 in its own variable as well
    // as on the interface, and sends nothing yet because the frame began above the limit.
    Frame(0.3125f);
    EXPECT_EQ(var<float>(timer, "mf_TimeLeft"), 0.00001f);
    EXPECT_EQ(std::bit_cast<float>(InterfaceWord(0)), 0.00001f);
    EXPECT_TRUE(TimeUpFrames().empty());
    for (int i = 0; i < 3; ++i)
    {
        // Both words are wiped before each frame, so a value found afterwards was written in that
        // frame: the time comes back each time, the visible int does not.
        Set(AI_InstanceOfObject(interface), Var<std::uint32_t>{0}, 0u);
        Set(AI_InstanceOfObject(interface), Var<std::uint32_t>{324}, 0u);
        Frame(kFrame);
        EXPECT_EQ(std::bit_cast<float>(InterfaceWord(0)), 0.00001f) << "published every frame";
        EXPECT_EQ(InterfaceWord(324), 0u) << "told to show the timer on the first shown frame only";
    }
    // Frame 3 is the first pass of the loop and the first to begin at 0.00001; the two passes
    // after it send nothing more.
    EXPECT_EQ(TimeUpFrames(), std::vector<int>{3});
}

TEST_F(CountdownTest, AfterAReloadTheNewInterfaceObjectReceivesTheTime)
{
    setVar<std::int32_t>(timer, "mi_ShowOnInterface", 1);
    Send(timer, controller, IO_CountdownTimer::kMsgStart, 10.0f);
    Frame(kFrame);
    ASSERT_EQ(std::bit_cast<float>(InterfaceWord(0)), 10.0f);
    // The reload: the old object is gone from the loader's maps, the key names a new one.
    OBJ_GameObject* old = interface;
    LOA_ForgetAddress(old);
    // The old word is zeroed so that a late write of 9.75 to the old object would show.
    Set(AI_InstanceOfObject(old), Var<std::uint32_t>{0}, 0u);
    // The world generation goes up after the old address is forgotten and before the key is mapped
    // again, as part of imitating the reload.
    ++ENG_WorldGeneration;
    interface = InterfaceObject();
    MapObject(IO_CountdownTimer::kInterfaceObjectKey, interface);
    Frame(kFrame);
    EXPECT_EQ(std::bit_cast<float>(InterfaceWord(0)), 9.75f);
    EXPECT_EQ(WordOf(old, 0), 0u) << "the old object is not written any more";
}

// Calls the script fixture's SetUp directly, skipping the parent's, so no interface key is listed
// or mapped and the interface member stays null. The parent's TearDown still runs.
class CountdownWithoutInterfaceTest : public CountdownTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenCountdown({});
    }
};

TEST_F(CountdownWithoutInterfaceTest, ShownWithNoInterfaceObjectItWritesNothingAndStillCounts)
{
    // Has the shape of an interface object but is mapped to no key. Its 83 words are saved so that
    // a stray write anywhere in it is noticed.
    OBJ_GameObject* bystander = InterfaceObject();
    std::vector<std::uint32_t> before;
    for (std::uint32_t offset = 0; offset < 332; offset += 4)
    {
        before.push_back(WordOf(bystander, offset));
    }
    setVar<std::int32_t>(timer, "mi_ShowOnInterface", 1);
    Send(timer, controller, IO_CountdownTimer::kMsgStart, 0.5f);
    Frames(4, kFrame);
    EXPECT_EQ(var<float>(timer, "mf_TimeLeft"), 0.0f);
    // The shown flag is set even though there was no object to tell.
    EXPECT_EQ(var<std::int32_t>(timer, "mi_InterfaceShown"), 1);
    // The four frames leave 0.5, 0.25, 0 and 0; the fourth begins at zero and sends the time-up.
    EXPECT_EQ(TimeUpFrames(), std::vector<int>{4});
    for (std::uint32_t offset = 0; offset < 332; offset += 4)
    {
        ASSERT_EQ(WordOf(bystander, offset), before[offset / 4]) << "byte " << offset;
    }
    EXPECT_TRUE(m_diagnostics.empty());
}

// Calls the procedures directly, with no frame run between, so each effect belongs to the call
// just before it.
TEST_F(CountdownTest, SurfaceProcedures)
{
    AI_Glob_SetObject(controller, 0);
    struct Case
    {
        const char* name;
        std::uint32_t controllerWord;
        std::size_t expectedMessages;
    };
    for (const Case& c : {Case{"a controller", RefOf(controller), 1}, Case{"controller as 1", kMainActor, 1},
                          Case{"none", kNoObject, 0}})
    {
        SCOPED_TRACE(c.name);
        // The queue is not emptied between cases, so each case counts only what it added.
        const std::size_t before = AI_Msg_GetCount(controller);
        setVar<std::uint32_t>(timer, "mo_Controller", c.controllerWord);
        IO_CountdownTimer::fn_SendTimeUp(RefOf(timer));
        EXPECT_EQ(AI_Msg_GetCount(controller) - before, c.expectedMessages);
    }
    AI_Msg_Clear(controller);

    setVar<float>(timer, "mf_TimeLeft", -3.0f);
    IO_CountdownTimer::fn_PublishTime(RefOf(timer));
    EXPECT_EQ(var<float>(timer, "mf_TimeLeft"), 0.00001f);
    setVar<float>(timer, "mf_TimeLeft", 2.0f);
    IO_CountdownTimer::fn_PublishTime(RefOf(timer));
    EXPECT_EQ(std::bit_cast<float>(InterfaceWord(0)), 2.0f);

    // The value is stored as given, not reduced to 0 or 1, which 7 makes visible.
    objects::fn_SetTimerVisible(RefOf(interface), 7);
    EXPECT_EQ(InterfaceWord(324), 7u);
    objects::fn_SetTimerVisible(RefOf(timer), 7);
    EXPECT_EQ(var<std::int32_t>(timer, "mi_Halted"), 0) << "a block too small to hold the int is left alone";
    // Passes by returning: no object means there is nothing to write.
    objects::fn_SetTimerVisible(kNoObject, 7);
}

// The function registered under the stop key ends the countdown, and with it the publishing, while it
// counts and after its time-up alike.
TEST_F(CountdownTest, TheStopFunctionEndsTheCountdown)
{
    // A pattern the countdown would not publish, so finding it intact means nothing was written to
    // the word.
    constexpr std::uint32_t kMarker = 0xDEADBEEF;
    struct Case
    {
        const char* name;
        float start;
        int frames;
        std::size_t timeUps;
    };
    // The second case starts at 0.25, reaches 0 on frame 2, sends its time-up on frame 3 and
    // spends frame 4 idle, still counting.
    for (const Case& c : {Case{"while counting", 10.0f, 1, 0}, Case{"after the time-up", 0.25f, 4, 1}})
    {
        SCOPED_TRACE(c.name);
        timer = Actor(IO_CountdownTimer::kModel);
        setVar<std::uint32_t>(timer, "mo_Controller", RefOf(controller));
        setVar<std::int32_t>(timer, "mi_ShowOnInterface", 1);
        // Received messages pile up over both cases, so only the difference belongs to this timer.
        const std::size_t timeUpsBefore = TimeUpFrames().size();
        Send(timer, controller, IO_CountdownTimer::kMsgStart, c.start);
        Frames(c.frames, kFrame);
        ASSERT_TRUE(Counting());
        EXPECT_EQ(TimeUpFrames().size() - timeUpsBefore, c.timeUps);
        Set(AI_InstanceOfObject(interface), Var<std::uint32_t>{0}, kMarker);
        Frame(kFrame);
        EXPECT_NE(InterfaceWord(0), kMarker) << "still publishing";
        {
            // The registered function takes no argument; the procedure frame opened on the timer
            // tells it whom to act on, and the braces close that frame before the checks.
            Procedure frame(RefOf(timer));
            AI_FindScript(IO_CountdownTimer::kStopKey)();
        }
        EXPECT_FALSE(Counting());
        const float left = var<float>(timer, "mf_TimeLeft");
        Set(AI_InstanceOfObject(interface), Var<std::uint32_t>{0}, kMarker);
        Frames(2, kFrame);
        EXPECT_EQ(var<float>(timer, "mf_TimeLeft"), left);
        EXPECT_EQ(InterfaceWord(0), kMarker) << "nothing published once stopped";
        AI_InstanceOfObject(timer)->tracks[0].function = nullptr;
    }
}

} // namespace io_countdowntimer_test

namespace io_countdowntimer_test
{
constexpr std::uint32_t kTimerKey = 0x5C00E003;
constexpr std::uint32_t kDriverKey = 0x5C00E004;

class CountdownDriverTest : public ScriptTest
{
};

// The countdown scene driven as a level would drive it: an interpreted controller starts the timer,
// pauses it and starts it again on its schedule, and receives the time-up.
TEST_F(CountdownDriverTest, AnInterpretedControllerStartsPausesAndRestartsIt)
{
    // The timer is listed before its controller. The override names the controller by key, and the
    // controller keeps a message queue so that the time-up can be counted and read afterwards.
    LoadScene({{.key = kTimerKey, .model = &IO_CountdownTimer::kModel, .overrides = {{"mo_Controller", kDriverKey}}},
               {.key = kDriverKey,
                .driver = {SendAt(1, kTimerKey, IO_CountdownTimer::kMsgStart, 2.0f),
                           SendAt(4, kTimerKey, IO_CountdownTimer::kMsgPause),
                           SendAt(8, kTimerKey, IO_CountdownTimer::kMsgStart, 0.5f)},
                .messageQueue = true}});
    OBJ_GameObject* timer = Placed(kTimerKey);
    OBJ_GameObject* controller = Placed(kDriverKey);
    EXPECT_EQ(var<std::uint32_t>(timer, "mo_Controller"), RefOf(controller)) << "named by key, resolved by the link";
    std::vector<float> left;
    std::vector<std::uint32_t> answers;
    for (int i = 0; i < 13; ++i)
    {
        Frame(kFrame);
        left.push_back(var<float>(timer, "mf_TimeLeft"));
        answers.push_back(AI_Msg_GetCount(controller));
    }
    // The timer runs before its controller: each command counts from the frame after it is sent.
    EXPECT_EQ(left, (std::vector<float>{0, 2, 1.75f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 0.5f, 0.25f, 0, 0, 0}));
    // The time reaches 0 in frame 11, but the message appears in frame 12, the first that begins
    // at zero.
    EXPECT_EQ(answers, (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
    const AI_Message* timeUp = AI_Msg_GetAt(controller, 0);
    EXPECT_EQ(timeUp->id, IO_CountdownTimer::kMsgTimeUp);
    EXPECT_EQ(timeUp->sender, RefOf(timer));
    EXPECT_EQ(timeUp->object, RefOf(controller));
}

} // namespace io_countdowntimer_test
