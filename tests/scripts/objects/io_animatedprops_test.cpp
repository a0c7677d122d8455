// The animated props: the jumper moves its animation on by its jump within the animation's frames once
// per trigger (a second trigger before the jump changes nothing), keeps a pending jump across a reload
// and undoes a jump a rewind took back; the ambient prop acts with its companions after its wait, which
// runs at the unseen rate while the camera does not see it, and moves about its home after each act.
#include "scripts/objects/io_ambientprop.h"
#include "scripts/objects/io_animjumper.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/gameobject.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace scripts;

namespace io_animatedprops_test
{
constexpr float kStep = 0.25f;
constexpr std::int32_t kOwner = 0x5C00E7C5;
const auto kCompanions = RunOf<ObjRef>(IO_AmbientProp::kVars, "mao_Companions");

class AnimatedPropsTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_AnimJumper::kModel, &IO_AmbientProp::kModel});
        m_diagnostics.clear();
    }
    void TearDown() override
    {
        kits.clear();
        ScriptTest::TearDown();
    }
    // A jumper of 25 frames on a 100-frame animation standing at the frame.
    OBJ_GameObject* Jumper(float frame, std::int32_t owner = -1)
    {
        OBJ_GameObject* jumper = Actor(IO_AnimJumper::kModel, false, OBJ_ID_ANIMATED);
        kits.push_back(std::make_unique<TestActionKit>(jumper));
        kits.back()->PlayTrack(100, frame);
        setVar<float>(jumper, "mf_Jump", 25.0f);
        setVar<std::int32_t>(jumper, "mk_owner", owner);
        AI_RaiseEvent(jumper, kEventInit);
        AI_RaiseEvent(jumper, kEventStart);
        return jumper;
    }
    // An animated object without AI whose actions the test ends.
    OBJ_GameObject* Animated()
    {
        OBJ_GameObject* object = Plain(OBJ_ID_ANIMATED);
        kits.push_back(std::make_unique<TestActionKit>(object));
        return object;
    }

    std::vector<std::unique_ptr<TestActionKit>> kits;
};

TEST_F(AnimatedPropsTest, TheJumperMovesItsFrameOnOncePerTriggerWithinTheAnimation)
{
    OBJ_GameObject* jumper = Jumper(90.0f);
    AI_Msg_SendId(jumper, objects::kMsgSwitchOn, 0);
    AI_Msg_SendId(jumper, objects::kMsgEvent, objects::kEventOn);
    Frame(kStep);
    EXPECT_NEAR(AI_Ani_GetFrame(jumper, 0), 15.0f, 1e-3f) << "90 + 25 within 100 frames, once";
    EXPECT_EQ(var<std::int32_t>(jumper, "mi_Jumped"), 1);
    EXPECT_EQ(var<std::int32_t>(jumper, "mi_AtBase"), 0);
    EXPECT_EQ(var<std::int32_t>(jumper, "mi_Started"), 0);
    Frame(kStep);
    EXPECT_NEAR(AI_Ani_GetFrame(jumper, 0), 15.0f, 1e-3f);

    // A rewind back to the base frame: the jump is undone within the animation.
    setVar<std::int32_t>(jumper, "mi_AtBase", 1);
    AI_RaiseEvent(jumper, kEventRewind);
    EXPECT_NEAR(AI_Ani_GetFrame(jumper, 0), 90.0f, 1e-3f);
    EXPECT_EQ(var<std::int32_t>(jumper, "mi_Jumped"), 0);
}

TEST_F(AnimatedPropsTest, AJumperWithoutFramesLeavesItsFrameAndAPendingJumpSurvivesAReload)
{
    OBJ_GameObject* jumper = Jumper(10.0f, kOwner);
    kits.back()->PlayTrack(0, 10.0f);
    AI_Msg_SendId(jumper, objects::kMsgSwitchOn, 0);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(jumper, "mi_Jumped"), 1) << "no frames: nothing to wrap within";

    OBJ_GameObject* pending = Jumper(0.0f, kOwner);
    IO_AnimJumper::fn_Start(RefOf(pending));
    AI_Msg_SendId(pending, objects::kMsgNotify, objects::kNotifyCheckpoint);
    AI_Msg_SendId(pending, objects::kMsgSwitchOff, 0); // newest first: the stop, then the save
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(pending, "mi_Started"), 1) << "stopped before its jump";
    OBJ_GameObject* reloaded = Jumper(0.0f, kOwner);
    EXPECT_EQ(var<std::int32_t>(reloaded, "mi_Started"), 1) << "the pending jump came back";
    Frame(kStep);
    EXPECT_NEAR(AI_Ani_GetFrame(reloaded, 0), 25.0f, 1e-3f);
}

TEST_F(AnimatedPropsTest, TheAmbientPropActsAfterItsWaitAtTheUnseenRateAndMovesAboutItsHome)
{
    struct Case
    {
        float rate;
        int framesToAct; // -1: never within 40 frames
    };
    const Case cases[] = {{1.0f, 8}, {2.0f, 4}, {0.0f, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        OBJ_GameObject* prop = Actor(IO_AmbientProp::kModel, false, OBJ_ID_ANIMATED);
        kits.push_back(std::make_unique<TestActionKit>(prop));
        OBJ_GameObject* companion = Animated();
        AI_Obj_SetPosition(prop, {10.0f, 20.0f, 30.0f});
        SetAt(AI_InstanceOfObject(prop), kCompanions, 2, RefOf(companion));
        setVar<float>(prop, "mf_WaitMin", 2.0f);
        setVar<float>(prop, "mf_WaitMax", 2.0f);
        setVar<float>(prop, "mf_OffsetXMin", 1.0f);
        setVar<float>(prop, "mf_OffsetXMax", 1.0f);
        setVar<float>(prop, "mf_OffsetZMin", -1.0f);
        setVar<float>(prop, "mf_OffsetZMax", -1.0f);
        setVar<float>(prop, "mf_UnseenRate", c.rate); // no camera: never seen
        setVar<std::int32_t>(prop, "mi_StartAtOnce", 1);
        AI_RaiseEvent(prop, kEventInit);
        AI_RaiseEvent(prop, kEventStart);
        const MATH_Vector moved = PositionOf(RefOf(prop));
        EXPECT_FLOAT_EQ(moved.x, 11.0f) << "relocated about its home at the start";
        EXPECT_FLOAT_EQ(moved.z, 29.0f);
        int frames = 1;
        for (; frames <= 40 && AI_Act_GetAction(prop) != 1; ++frames)
        {
            Frame(kStep);
        }
        EXPECT_EQ(AI_Act_GetAction(prop) == 1 ? frames - 1 : -1, c.framesToAct);
        if (c.framesToAct < 0)
        {
            continue;
        }
        EXPECT_EQ(AI_Act_GetAction(companion), 1) << "the companion acts too";
        kits[kits.size() - 2]->EndAction();
        Frame(kStep);
        EXPECT_EQ(AI_Act_GetAction(prop), 1) << "waits for the companion's end";
        kits.back()->EndAction();
        Frame(kStep);
        EXPECT_EQ(AI_Act_GetAction(prop), 0);
        EXPECT_EQ(AI_Act_GetAction(companion), 0);

        AI_Msg_SendId(prop, objects::kMsgSwitchOff, 0);
        Frame(kStep);
        AI_Msg_SendId(prop, objects::kMsgSwitchOn, 0);
        Frames(20, kStep);
        EXPECT_EQ(AI_InstanceOfObject(prop)->tracks[4].function, nullptr) << "a start after a stop does nothing";
    }
}

} // namespace io_animatedprops_test
