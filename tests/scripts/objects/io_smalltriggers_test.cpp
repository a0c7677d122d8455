// The small trigger models: the stage switcher shows one of its stages (4 as 2, other values nothing);
// the rising platform rises to its height at its speed on its start trigger (its parameter in the high
// half, with its sign) and stops on its stop trigger, ignoring everything while disabled; the
// spawn-on-trigger makes one copy and reads no more; the action copier takes over the first three
// actions and goes back to its initial action after a rewind to before the copy.
#include "scripts/objects/io_actioncopier.h"
#include "scripts/objects/io_risingplatform.h"
#include "scripts/objects/io_spawnontrigger.h"
#include "scripts/objects/io_stageswitcher.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace scripts;

namespace io_smalltriggers_test
{
// A platform rising 1 unit a second moves 1/60 of a unit in a frame, which is why kStep also
// serves as a distance below.
constexpr float kStep = 1.0f / 60.0f;
const auto kStages = RunOf<ObjRef>(IO_StageSwitcher::kVars, "mao_Stages");

// The four models share one scene. Each test makes its own actors, starts them through their
// events, sends triggers with Tell() and looks at variables, places or hidden flags. The kit is
// used by the action copier's test alone.
class SmallTriggersTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_StageSwitcher::kModel, &IO_RisingPlatform::kModel, &IO_SpawnOnTrigger::kModel,
                   &IO_ActionCopier::kModel},
                  {IO_SpawnOnTrigger::kTemplateKey});
        UseTestWorld(); // the spawned copy is made in it
        m_diagnostics.clear();
    }
    void TearDown() override
    {
        // The kit was built on an actor of the scene, so it is released before the base class
        // takes its own things down.
        kit.reset();
        ScriptTest::TearDown();
    }
    static bool Hidden(const OBJ_GameObject* object) { return (object->secondFlags & OBJ_SF_HIDDEN) != 0; }
    // Sends the message and runs one frame, so the receiver has had its chance to read it when
    // this returns.
    void Tell(OBJ_GameObject* to, std::int32_t id, std::int32_t parameter)
    {
        AI_Msg_SendId(to, id, parameter);
        Frame(kStep);
    }
    // A platform rising 2 units at 1 unit a second on Event 206, stopped by 111.
    OBJ_GameObject* Platform(std::int32_t start, std::int32_t enabled = 1)
    {
        OBJ_GameObject* platform = Actor(IO_RisingPlatform::kModel, false);
        // It starts at a height other than 0, so a rise measured from the ground instead of from
        // its own place would show: it has to end near 5, not near 2.
        AI_Obj_SetPosition(platform, {0.0f, 0.0f, 3.0f});
        setVar<std::int32_t>(platform, "mi_StartTrigger", start);
        setVar<std::int32_t>(platform, "mi_StopTrigger", objects::kMsgSwitchOff);
        setVar<std::int32_t>(platform, "mi_Enabled", enabled);
        setVar<float>(platform, "mf_RiseSpeed", 1.0f);
        setVar<float>(platform, "mf_RiseHeight", 2.0f);
        AI_RaiseEvent(platform, kEventInit);
        AI_RaiseEvent(platform, kEventStart);
        return platform;
    }
    static float Z(OBJ_GameObject* object) { return PositionOf(RefOf(object)).z; }

    std::unique_ptr<TestActionKit> kit;
};

TEST_F(SmallTriggersTest, TheStageSwitcherShowsTheStageOfItsMessage)
{
    struct Case
    {
        std::int32_t n;
        int shown; // -1: all as they were (all shown)
    };
    const Case cases[] = {{0, 0}, {1, 1}, {3, 3}, {2, 2}, {4, 2}, {5, -1}, {-1, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.n);
        // Switcher and stages are new for each case, so none is still hidden from the case before.
        OBJ_GameObject* switcher = Actor(IO_StageSwitcher::kModel, false);
        std::vector<OBJ_GameObject*> stages;
        for (std::uint32_t i = 0; i < IO_StageSwitcher::kStages; ++i)
        {
            stages.push_back(Plain());
            SetAt(AI_InstanceOfObject(switcher), kStages, i, RefOf(stages.back()));
        }
        AI_RaiseEvent(switcher, kEventInit);
        AI_RaiseEvent(switcher, kEventStart);
        // Whatever the events reported is dropped, so the one line expected below belongs to the
        // message. It comes for 5 and -1 as well, where no stage changes.
        m_diagnostics.clear();
        Tell(switcher, objects::kMsgSwitchOn, c.n);
        EXPECT_EQ(m_diagnostics, std::vector<std::string>{"We are in visit"});
        for (int i = 0; i < 4; ++i)
        {
            // For 4, stage 2 is the one shown, so 0, 1 and 3 have to be hidden. For 5 or -1 the
            // first condition is false and all four must still be visible.
            EXPECT_EQ(Hidden(stages[i]), c.shown >= 0 && i != c.shown) << i;
        }
    }
}

TEST_F(SmallTriggersTest, TheRisingPlatformRisesToItsHeightOnItsTriggerAndStopsOnTheOther)
{
    const std::int32_t onEvent206 = (objects::kEventOn << 16) | objects::kMsgEvent;
    OBJ_GameObject* platform = Platform(onEvent206);
    // The id fits but the parameter does not, so this checks the high half of the trigger alone.
    Tell(platform, objects::kMsgEvent, objects::kEventOff);
    EXPECT_EQ(var<std::int32_t>(platform, "mi_Rising"), 0) << "Event 207 is not the trigger";
    Tell(platform, objects::kMsgEvent, objects::kEventOn);
    EXPECT_EQ(var<std::int32_t>(platform, "mi_Rising"), 1);
    // 2 units at 1 unit a second take 120 frames; 150 leave half a second to spare.
    Frames(150, kStep);
    EXPECT_EQ(var<std::int32_t>(platform, "mi_Rising"), 0) << "the height reached";
    EXPECT_GE(Z(platform) - 3.0f, 2.0f);
    // The height is tested once a frame, so the platform may pass it by one frame's move, 1/60 of
    // a unit. The small extra term covers rounding.
    EXPECT_LE(Z(platform) - 3.0f, 2.0f + kStep + 1e-4f) << "at most one step past it";

    // This trigger has nothing in its high half, and so the parameter is not compared.
    OBJ_GameObject* anyParameter = Platform(objects::kMsgSwitchOn);
    Tell(anyParameter, objects::kMsgSwitchOn, 12345);
    EXPECT_EQ(var<std::int32_t>(anyParameter, "mi_Rising"), 1) << "110 with any parameter";
    // Half a second brings it up about 0.5 of its 2 units, so it is the stop message and not the
    // height that ends the rise.
    Frames(30, kStep);
    Tell(anyParameter, objects::kMsgSwitchOff, 0);
    const float stopped = Z(anyParameter);
    Frames(10, kStep);
    EXPECT_EQ(var<std::int32_t>(anyParameter, "mi_Rising"), 0);
    EXPECT_FLOAT_EQ(Z(anyParameter), stopped) << "it stays where the stop found it";

    OBJ_GameObject* disabled = Platform(objects::kMsgSwitchOn, 0);
    Tell(disabled, objects::kMsgSwitchOn, 0);
    EXPECT_EQ(var<std::int32_t>(disabled, "mi_Rising"), 0) << "disabled: every message ignored";
}

TEST_F(SmallTriggersTest, TheSpawnOnTriggerMakesOneCopyAndReadsNoMore)
{
    OBJ_GameObject* source = Plain();
    // The spawner finds its template under this key, so the object has to be mapped before the
    // trigger arrives.
    MapObject(IO_SpawnOnTrigger::kTemplateKey, source);
    OBJ_GameObject* spawner = Actor(IO_SpawnOnTrigger::kModel);
    AI_Obj_SetPosition(spawner, {4.0f, 5.0f, 6.0f});
    // Taken after the source and the spawner were made, so the difference is down to the copy.
    const std::uint32_t before = World()->allObjects.usedCount;
    Tell(spawner, objects::kMsgEvent, objects::kEventOn);
    EXPECT_EQ(World()->allObjects.usedCount, before + 1) << "one copy";
    // With its function on track 0 gone the spawner reads no more messages, and the next trigger
    // just stays in its queue.
    EXPECT_EQ(AI_InstanceOfObject(spawner)->tracks[0].function, nullptr);
    Tell(spawner, objects::kMsgSwitchOn, 0);
    EXPECT_EQ(World()->allObjects.usedCount, before + 1) << "no second copy";
    EXPECT_EQ(AI_Msg_GetCount(spawner), 1) << "the second trigger is never read";
}

TEST_F(SmallTriggersTest, TheActionCopierTakesOverActionsAndGoesBackAfterARewindToBeforeThem)
{
    // The copier is made as an animated object and gets its actions from the kit, which has to be
    // in place before the events are raised.
    OBJ_GameObject* copier = Actor(IO_ActionCopier::kModel, false, OBJ_ID_ANIMATED);
    kit = std::make_unique<TestActionKit>(copier);
    OBJ_GameObject* source = Plain();
    setVar<ObjRef>(copier, "mo_ActionSource", RefOf(source));
    AI_RaiseEvent(copier, kEventInit);
    AI_RaiseEvent(copier, kEventStart);
    EXPECT_EQ(var<std::int32_t>(copier, "mi_AtInitAction"), 1);
    // An action other than 0 is set first, so that finding 0 after the copy shows that the copier
    // changed it.
    AI_Act_SetAction(copier, 7);
    Tell(copier, objects::kMsgSwitchOn, 0);
    EXPECT_EQ(var<std::int32_t>(copier, "mi_Copied"), 1);
    EXPECT_EQ(var<std::int32_t>(copier, "mi_AtInitAction"), 0);
    EXPECT_EQ(AI_Act_GetAction(copier), 0) << "action 0 plays";
    AI_RaiseEvent(copier, kEventRewind);
    EXPECT_EQ(var<std::int32_t>(copier, "mi_AtInitAction"), 0) << "still copied: nothing to undo";
    setVar<std::int32_t>(copier, "mi_Copied", 0); // the rewind took the copy back
    // With the copy marked as undone while the initial action is not playing, the rewind has
    // something to put right and goes back to that action.
    AI_RaiseEvent(copier, kEventRewind);
    EXPECT_EQ(var<std::int32_t>(copier, "mi_AtInitAction"), 1);
}

} // namespace io_smalltriggers_test
