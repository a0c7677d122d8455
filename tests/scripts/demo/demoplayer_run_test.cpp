// The demo's actor playing the player in-process: the demo archive loaded with the start list as the game
// loads it, the compiled scripts in place, 9 s of engine frames at 1/60 s with the black-box row's input on
// pad 0: nothing for the first four seconds (the player's start-up holds the input), forward toward the ledge, the jump
// button within 1.5 m of it, the let-go or the jump button two seconds after the catch. The actor runs along its sight,
// jumps, hangs with its hands on the ledge's edge on the low set's hang action and drops back to the floor
// or pulls himself up onto the ledge. Standing, he draws his sword.
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/engclock.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "scripts/all/tables.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"
#include "tests/engine/world/demo_checks.h"
#include "tests/engine/world/demo_fixture.h"
#include "tests/support/ai_fixture.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/democollision.h"
#include "tools/demo/demoplayerbody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

namespace demoplayer_run_test
{
// Pad 0 of this frame and the last: the button word and the move stick.
std::uint32_t g_buttons = 0;
std::uint32_t g_previous = 0;
float g_forward = 0.0f;

bool Held(std::uint32_t word, int pad, int bit)
{
    return pad == 0 && ((word >> (static_cast<unsigned>(bit) % 32)) & 1) != 0;
}

AI_ShellHooks Pad()
{
    AI_ShellHooks hooks{};
    hooks.isButtonDown = [](int pad, int bit) { return Held(g_buttons, pad, bit) ? 1 : 0; };
    hooks.isButtonPressed = [](int pad, int bit)
    { return Held(g_buttons, pad, bit) && !Held(g_previous, pad, bit) ? 1 : 0; };
    hooks.isButtonReleased = [](int pad, int bit)
    { return !Held(g_buttons, pad, bit) && Held(g_previous, pad, bit) ? 1 : 0; };
    hooks.getStickVector = [](int pad, int stick, float* vector)
    {
        vector[0] = 0.0f;
        // Toward the ledge, along his sight (-y in the world): with no camera the stick's +y is the world's -y.
        vector[1] = pad == 0 && stick == 0 ? g_forward : 0.0f;
        vector[2] = 0.0f;
    };
    hooks.clearButtons = [] { g_buttons = g_previous = 0; };
    return hooks;
}

struct Line
{
    long long frame;
    float y, z;
    int action;
};

class DemoPlayerRunTest : public DemoTest
{
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        m_tables = std::make_unique<AiScriptGuard>(scripts::PlaceRows(scripts::AllTables()));
        g_buttons = g_previous = 0;
        g_forward = 0.0f;
        AI_SetShellHooks(Pad());
    }
    void TearDown() override
    {
        AI_SetShellHooks({});
        DemoTest::TearDown();
        m_tables.reset();
    }

private:
    std::unique_ptr<AiScriptGuard> m_tables;
};

// How the hang ends, two seconds after the catch: the let-go button drops him back to the floor; the jump
// button pulls him up onto the ledge (the hang's pull-up action lifts him by its rise, then forward by its
// step), where he stands on its top.
struct Ending
{
    const char* name;
    int button;
    bool onTop;
};

class DemoPlayerHangTest : public DemoPlayerRunTest, public testing::WithParamInterface<Ending>
{
};

TEST_P(DemoPlayerHangTest, TheActorRunsJumpsToTheLedgeHangsAndLetsGoOrPullsHimselfUp)
{
    const Ending ending = GetParam();
    OBJ_GameObject* actor = LoadStartListAiObject(tvm_tools::kDemoActor);
    ASSERT_NE(actor, nullptr);
    constexpr float kHangZ = tvm_tools::kDemoLedgeHeight - 1.4f;
    std::vector<Line> lines;
    long long jumpAt = -1, hangAt = -1, endAt = -1;
    for (long long frame = 1; frame <= 540; ++frame)
    {
        g_previous = g_buttons;
        g_buttons = 0;
        MATH_Vector at{};
        AI_Obj_GetPosition(actor, &at);
        const int action = ANI_Get(actor) ? ANI_Get(actor)->actionId : -1;
        if (frame > 246 && jumpAt < 0)
        {
            g_forward = 1.0f;
        }
        if (jumpAt < 0 && g_forward > 0.0f && at.y <= tvm_tools::kDemoLedgeFront + 1.5f)
        {
            jumpAt = frame;
            g_buttons = 1u << 0;
            g_forward = 0.0f;
        }
        if (hangAt < 0 && jumpAt >= 0 && action == tvm_tools::kDemoLowHangAction)
        {
            hangAt = frame;
        }
        if (endAt < 0 && hangAt >= 0 && frame >= hangAt + 120)
        {
            endAt = frame;
            g_buttons = 1u << static_cast<unsigned>(ending.button);
        }
        // The input hold runs on the unscaled clock, which moves with the game's.
        TIM_Clock.realTimeSeconds += 1.0f / 60.0f;
        TIM_Clock.unscaledFrameTime = 1.0f / 60.0f;
        StepOneFrame();
        AI_Obj_GetPosition(actor, &at);
        lines.push_back({frame, at.y, at.z, ANI_Get(actor) ? ANI_Get(actor)->actionId : -1});
    }
    ASSERT_GE(jumpAt, 0) << "the actor never came within reach of the ledge";
    ASSERT_GE(hangAt, 0) << "the actor never hung from the ledge";
    ASSERT_GE(endAt, 0);

    bool ran = false;
    float highest = 0.0f, lastY = tvm_tools::kDemoActorStart.y, lastZ = kHangZ;
    int hanging = 0;
    bool pulled = false;
    for (const Line& line : lines)
    {
        SCOPED_TRACE(testing::Message() << "frame " << line.frame << ": " << line.y << " " << line.z << " action "
                                        << line.action);
        if (line.frame <= 240)
        {
            EXPECT_NEAR(line.y, tvm_tools::kDemoActorStart.y, 1e-3f) << "the input is held for four seconds";
            continue;
        }
        if (line.frame < jumpAt)
        {
            EXPECT_LE(line.y, lastY + 1e-4f) << "forward along the sight";
            EXPECT_NEAR(line.z, 0.0f, 0.01f) << "on the floor";
            ran = ran || line.action == tvm_tools::kDemoWalkAction || line.action == tvm_tools::kDemoRunAction;
            lastY = line.y;
            continue;
        }
        highest = std::max(highest, line.z);
        if (line.frame >= hangAt && line.frame < endAt)
        {
            EXPECT_EQ(line.action, tvm_tools::kDemoLowHangAction);
            EXPECT_NEAR(line.z, kHangZ, 0.05f) << "the hands on the edge";
            ++hanging;
        }
        if (ending.onTop && line.frame >= endAt)
        {
            pulled = pulled || std::count(std::begin(tvm_tools::kDemoPullUpActions),
                                          std::end(tvm_tools::kDemoPullUpActions), line.action) != 0;
            // Up to the top's height, then over its edge and down onto it.
            EXPECT_TRUE(line.z >= lastZ - 1e-3f || line.z >= tvm_tools::kDemoLedgeHeight - 0.01f)
                << "he never sinks on the way up";
            lastZ = line.z;
        }
    }
    EXPECT_TRUE(ran);
    EXPECT_GE(highest, kHangZ - 0.05f);
    EXPECT_EQ(hanging, 120);
    EXPECT_NE(lines.back().action, tvm_tools::kDemoLowHangAction);
    if (ending.onTop)
    {
        EXPECT_TRUE(pulled) << "the pull-up action never played";
        EXPECT_NEAR(lines.back().z, tvm_tools::kDemoLedgeHeight, 0.01f) << "standing on the ledge's top";
        EXPECT_LT(lines.back().y, tvm_tools::kDemoLedgeFront) << "past its edge";
        EXPECT_EQ(lines.back().action, tvm_tools::kDemoWaitAction);
    }
    else
    {
        EXPECT_NEAR(lines.back().z, 0.0f, 0.01f) << "back on the floor after the let-go";
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, DemoPlayerHangTest,
                         testing::Values(Ending{"LetGo", 1, false}, Ending{"PullUp", 0, true}),
                         [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// The two side draws once the start-up's hold is over: button 1 on the ground with the sword sheathed
// reaches for it with 507, the draw with the side flag (as the attack triggers ask for it) with 508. Either
// plays on his upper-body layer and, at its fifth frame, its list's event puts the sword in his hand socket
// (channel 51), where it stays (in the hand, no layer pose), and no second draw follows. The upper-body poses
// play on the layered action controller, which the demo's actor is not given (in the demo level his draws
// and sheathes never play): the row gives him one.
struct Draw
{
    const char* name;
    bool button; // button 1, else the procedure with the side flag
    std::int32_t action;
    // Frames from the draw's to the snap's: the draw's fifth animation step. The button is read after the
    // frame's animation has run, the procedure called before it runs.
    long long snapAfter;
};

class DemoPlayerDrawTest : public DemoPlayerRunTest, public testing::WithParamInterface<Draw>
{
};

TEST_P(DemoPlayerDrawTest, TheSideDrawPutsTheSwordInHisHandAtItsFifthFrame)
{
    const Draw draw = GetParam();
    OBJ_GameObject* actor = LoadStartListAiObject(tvm_tools::kDemoActor);
    ASSERT_NE(actor, nullptr);
    OBJ_ChangeIdentityFlags(actor, actor->identityFlags | OBJ_ID_LAYERED_CONTROLLER, actor->identityFlags);
    ASSERT_NE(ANI_Get(actor)->controller, nullptr);
    AI_Instance* self = actor->extended->ai;
    constexpr long long kDrawFrame = 260;
    long long drawAt = -1, inHandAt = -1;
    int draws = 0;
    for (long long frame = 1; frame <= 320; ++frame)
    {
        const std::int32_t before = scripts::Get(self, scripts::Talvan::mi_MainWeaponHandPos);
        g_previous = g_buttons;
        g_buttons = draw.button && frame == kDrawFrame ? 1u << 1 : 0;
        if (!draw.button && frame == kDrawFrame)
        {
            scripts::Talvan::fn_DrawMainWeaponBySide(scripts::RefOf(actor), 1);
        }
        TIM_Clock.realTimeSeconds += 1.0f / 60.0f;
        TIM_Clock.unscaledFrameTime = 1.0f / 60.0f;
        StepOneFrame();
        const std::int32_t hand = scripts::Get(self, scripts::Talvan::mi_MainWeaponHandPos);
        SCOPED_TRACE(testing::Message() << "frame " << frame << ": hand position " << hand);
        if (before == 0 && hand == 1)
        {
            ++draws;
            AI_Act_SelectLayer(actor, 0);
            EXPECT_EQ(AI_Act_GetLayerAction(actor), draw.action);
            drawAt = drawAt < 0 ? frame : drawAt;
        }
        if (inHandAt < 0 && hand == 2)
        {
            inHandAt = frame;
        }
        if (inHandAt >= 0)
        {
            EXPECT_EQ(hand, 2) << "the sword stays in his hand";
        }
    }
    ASSERT_GE(drawAt, 0) << "he never reached for his sword";
    ASSERT_GE(inHandAt, 0) << "the draw never put the sword in his hand";
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(inHandAt - drawAt, draw.snapAfter) << "at the draw's fifth frame";
    OBJ_GameObject* sword = scripts::ObjectOf(scripts::Get(self, scripts::Talvan::mo_MainWeapon));
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(AI_Obj_GetFather(sword), AI_Ani_GetChannelObject(actor, tvm_tools::kDemoMainHandChannel))
        << "in the hand socket";
}

INSTANTIATE_TEST_SUITE_P(Draws, DemoPlayerDrawTest,
                         testing::Values(Draw{"ButtonOne", true, 507, 5}, Draw{"SideFlag", false, 508, 4}),
                         [](const testing::TestParamInfo<Draw>& info) { return std::string(info.param.name); });

} // namespace demoplayer_run_test
