// The video trigger: which messages play its video, the cinematics it hands to the next load instead, and
// the forward message to its targets the frame after, an insert trigger being switched on directly.
#include "engine/ai/airun.h"
#include "engine/ai/aishellhooks.h"
#include "engine/world/engglobals.h"
#include "scripts/camera/cam_inserttrigger_model.h"
#include "scripts/camera/cam_videotrigger_model.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_vars.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace scripts;

namespace cam_videotrigger_test
{
// Puts a recorder in place of the shell's video player and drives triggers with queued messages,
// one frame at a time. A matching message either adds a category and number here or, for certain
// cinematics, writes the number into the universe or the global object. The forward to the targets
// follows one frame later. The list is shared at file level because the recorder captures nothing,
// so set-up and the tests clear it before counting.
std::vector<std::pair<int, int>> g_played;
constexpr auto kTargets = ArrayOf<ObjRef>(Cam_VideoTrigger::kVars, "mao_Targets");

class VideoTriggerTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&Cam_VideoTrigger::kModel, &Cam_InsertTrigger::kModel, &Universe::kModel, &Global::kModel},
                  {Global::kObjectKey});
        universe = AI_InstanceOfObject(QuietActor(Universe::kModel));
        ENG_UniverseInstance = universe;
        global = QuietActor(Global::kModel);
        // The key already given to OpenScene is bound to the actor made here, the same one the
        // tests read the reinit cinematic from.
        MapObject(Global::kObjectKey, global);
        g_played.clear();
        // The recorder goes into a copy of the saved hooks, so the other hooks keep working as
        // before.
        AI_ShellHooks hooks = m_saved;
        hooks.playVideoByType = [](int category, int number, int, int, int)
        {
            g_played.emplace_back(category, number);
            return 1;
        };
        AI_SetShellHooks(hooks);
    }
    void TearDown() override
    {
        AI_SetShellHooks(m_saved);
        // The pointer outlives the fixture, so it must not go on naming an instance of the scene
        // being taken down.
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    // A trigger of video 4 x 10 + 2 of the type, its events raised.
    OBJ_GameObject* Trigger(std::int32_t message, std::int32_t type = 0, std::int32_t tens = 4, std::int32_t units = 2,
                            std::int32_t atOnce = 0)
    {
        OBJ_GameObject* trigger = Actor(Cam_VideoTrigger::kModel, false);
        setVar<std::int32_t>(trigger, "mi_TriggerMessage", message);
        setVar<std::int32_t>(trigger, "mi_VideoType", type);
        setVar<std::int32_t>(trigger, "mi_VideoTens", tens);
        setVar<std::int32_t>(trigger, "mi_VideoUnits", units);
        setVar<std::int32_t>(trigger, "mb_StartAtOnce", atOnce);
        // The events are raised after the variables are set, since the start event acts on them:
        // with atOnce 1 the trigger sets itself off here.
        AI_RaiseEvent(trigger, kEventInit);
        AI_RaiseEvent(trigger, kEventStart);
        return trigger;
    }
    void Message(OBJ_GameObject* to, std::int32_t id, std::int32_t parameter)
    {
        AI_Message message{};
        message.id = id;
        message.i1 = parameter;
        AI_Msg_Send(to, &message);
    }

    AI_Instance* universe = nullptr;
    OBJ_GameObject* global = nullptr;

private:
    // Taken when the fixture is constructed, before SetUp swaps the hook, so TearDown restores the
    // real set.
    const AI_ShellHooks m_saved = AI_GetShellHooks();
};

TEST_F(VideoTriggerTest, TheTriggerMessageAndItsParameterHalf)
{
    struct Case
    {
        std::int32_t trigger;
        std::int32_t id;
        std::int32_t parameter;
        bool plays;
    };
    // The low 16 bits hold the message and the high half the parameter it must carry: (5 << 16) |
    // 112 is 327792 and wants message 112 with 5. A high half of 0 accepts any parameter, as 110
    // with 7 shows. The last case swaps the two halves and must not play.
    const Case cases[] = {
        {110, 110, 7, true},
        {110, 111, 0, false},
        {(5 << 16) | 112, 112, 5, true},
        {(5 << 16) | 112, 112, 4, false},
        {(5 << 16) | 112, 5, 112, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trigger);
        g_played.clear();
        OBJ_GameObject* trigger = Trigger(c.trigger);
        Message(trigger, c.id, c.parameter);
        Frame();
        EXPECT_EQ(g_played.size(), c.plays ? 1u : 0u);
        if (c.plays)
        {
            EXPECT_EQ(g_played[0], (std::pair<int, int>{0, 42}));
        }
    }
}

TEST_F(VideoTriggerTest, ASecondMatchInTheSameFrameIsIgnoredAndTheStartMayTriggerItself)
{
    OBJ_GameObject* trigger = Trigger(110);
    Message(trigger, 110, 0);
    Message(trigger, 110, 0);
    Frame();
    EXPECT_EQ(g_played.size(), 1u);

    g_played.clear();
    // Tens 1 and units 3 make video 13. No message is sent from the test, so a recorded video can
    // only come from the start event.
    Trigger(110, 0, 1, 3, 1);
    Frame();
    EXPECT_EQ(g_played, (std::vector<std::pair<int, int>>{{0, 13}})) << "its own message 110 at start";
}

TEST_F(VideoTriggerTest, CinematicsForTheNextLoadAreHandedOverAndTheForwardFollows)
{
    struct Case
    {
        std::int32_t tens;
        std::int32_t units;
        std::int32_t loadCinematic;
        std::int32_t reinitCinematic;
    };
    // With type 1 the number is again tens x 10 + units: 82 and 0 give 820, which goes to the
    // universe, while 83 and 0 give 830, which goes to the global object.
    const Case cases[] = {{1, 0, 10, -1}, {11, 0, 110, -1}, {82, 0, 820, -1}, {83, 0, -1, 830}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tens);
        // Both places go back to -1 so that a number left by the previous case cannot pass for
        // this one.
        Set(universe, Universe::kLoadCinematic, -1);
        setVar<std::int32_t>(global, "mi_ReinitCinematic", -1);
        // The target is made before the trigger and so runs earlier in a frame; the two frames
        // waited for below depend on that order.
        OBJ_GameObject* target = Receiver();
        OBJ_GameObject* trigger = Trigger(110, 1, c.tens, c.units);
        // The forward is packed like the trigger message: 3 in the high half is the parameter, 50
        // the message.
        setVar<std::int32_t>(trigger, "mi_ForwardMessage", (3 << 16) | 50);
        // Entry 0 is left unset, which shows that an empty entry does not end the walk over the
        // targets.
        SetAt(AI_InstanceOfObject(trigger), kTargets, 1, RefOf(target));
        Message(trigger, 110, 0);
        const std::size_t before = Received().size();
        Frame();
        EXPECT_TRUE(g_played.empty()) << "nothing plays now";
        EXPECT_EQ(Get(universe, Universe::kLoadCinematic), c.loadCinematic);
        EXPECT_EQ(var<std::int32_t>(global, "mi_ReinitCinematic"), c.reinitCinematic);
        EXPECT_EQ(var<std::int32_t>(trigger, "mb_Played"), 1) << "the forward waits a frame";
        // The forward goes out in the next frame; the target, listed before, takes it in the one after.
        Frames(2);
        ASSERT_EQ(Received().size(), before + 1);
        EXPECT_EQ(Received().back().message.id, 50);
        EXPECT_EQ(Received().back().message.i1, 3);
        EXPECT_EQ(var<std::int32_t>(trigger, "mb_Played"), 0);
    }
}

TEST_F(VideoTriggerTest, AForward110SwitchesAnInsertTriggerOnDirectly)
{
    OBJ_GameObject* insert = Actor(Cam_InsertTrigger::kModel, false);
    OBJ_GameObject* trigger = Trigger(110);
    setVar<std::int32_t>(trigger, "mi_ForwardMessage", 110);
    SetAt(AI_InstanceOfObject(trigger), kTargets, 0, RefOf(insert));
    Message(trigger, 110, 0);
    // The first frame plays the video and the second forwards. The insert trigger was made
    // earlier, so a queued message would still be waiting now; the flag already set and the empty
    // queue show the direct way.
    Frames(2);
    EXPECT_EQ(var<std::int32_t>(insert, "mb_TriggerOn"), 1);
    EXPECT_EQ(AI_Msg_GetCount(insert), 0) << "no message queued";
}

} // namespace cam_videotrigger_test
