#include "scripts/objects/io_traps.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/swingpole_model.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace scripts;

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

class TrapTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_Traps::kModel, &SwingPole::kModel});
        trap = Actor(IO_Traps::kModel);
        AI_Obj_SetSightAndUp(trap, {1, 0, 0}, {0, 0, 1});
        AI_Obj_SetPosition(trap, {5, 5, 0});
        setVar(trap, "mv_RestPosition", MATH_Vector{5, 5, 0});
    }
    bool Reported(const std::string& text)
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }
    ObjRef ref() const { return RefOf(trap); }
    OBJ_GameObject* trap = nullptr;
};

TEST_F(TrapTest, ATravelStepMovesAlongTheSightAndReflectsAnOvershoot)
{
    struct Case
    {
        const char* what;
        float offset, target, speed, returnSpeed;
        bool useReturn;
        float expected;
        bool done;
        float earlier; // seconds the next timed leg comes before the leg delay
    };
    const Case cases[] = {
        {"short of the target", 0.0f, 10.0f, 6.0f, 0.0f, false, 0.1f, false, 0.0f},
        {"past the target, mirrored back", 9.5f, 10.0f, 60.0f, 0.0f, false, 9.5f, true, 0.5f / 60.0f},
        {"exactly onto the target", 9.0f, 10.0f, 60.0f, 0.0f, false, 10.0f, true, 0.0f},
        {"back past rest, mirrored", 0.5f, 0.0f, 60.0f, 0.0f, false, 0.5f, true, 0.5f / 60.0f},
        {"back at the return speed", 2.0f, 0.0f, 60.0f, 30.0f, true, 1.5f, false, 0.0f},
        {"a still trap never arrives", 0.0f, 10.0f, 0.0f, 0.0f, false, 0.0f, false, 0.0f},
        {"exact arrival at rest when the outward speed is 0", 0.5f, 0.0f, 0.0f, 30.0f, true, 0.0f, true, 0.0f},
    };
    Frame(kFrame);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        setVar(trap, "mb_TravelDone", 0);
        setVar(trap, "mf_TravelOffset", c.offset);
        setVar(trap, "mf_TravelTarget", c.target);
        setVar(trap, "mf_TravelSpeed", c.speed);
        setVar(trap, "mf_ReturnSpeed", c.returnSpeed);
        setVar(trap, "mb_UseReturnSpeed", c.useReturn ? 1 : 0);
        setVar(trap, "mb_TimedLegs", 1);
        setVar(trap, "mf_LegDelay", 2.0f);
        setVar(trap, "mf_NextLegTime", -1.0f);
        IO_Traps::fn_TravelStep(ref());
        EXPECT_NEAR(var<float>(trap, "mf_TravelOffset"), c.expected, 1e-5f);
        std::int32_t done = -1;
        IO_Traps::fn_IsTravelDone(ref(), &done);
        EXPECT_EQ(done, c.done ? 1 : 0);
        const MATH_Vector at = var<MATH_Vector>(trap, "mv_TravelPosition");
        EXPECT_NEAR(at.x, 5.0f + c.expected, 1e-5f) << "the offset runs along the trap's sight";
        EXPECT_NEAR(at.y, 5.0f, 1e-5f);
        const float next = var<float>(trap, "mf_NextLegTime");
        if (c.done)
        {
            EXPECT_NEAR(next, AI_Time_GetCurrent() + 2.0f - c.earlier, 1e-5f);
            EXPECT_TRUE(std::isfinite(next));
        }
        else
        {
            EXPECT_EQ(next, -1.0f) << "no leg time before an arrival";
        }
    }
    setVar(trap, "mb_TravelDone", 0);
    setVar(trap, "mf_TravelOffset", 3.0f);
    setVar(trap, "mf_TravelTarget", 3.0f);
    setVar(trap, "mv_TravelPosition", MATH_Vector{});
    IO_Traps::fn_TravelStep(ref());
    EXPECT_EQ(var<std::int32_t>(trap, "mb_TravelDone"), 1) << "standing on the target is arriving";
    EXPECT_EQ(var<MATH_Vector>(trap, "mv_TravelPosition").x, 0.0f) << "and computes no position";
}

// A slider of 2 units at 4 units a second, run by its check each frame as the active phase runs it; the
// frames are steps of half a unit, so that every leg ends exactly.
TEST_F(TrapTest, ASingleRunSlidesOutAndBackOnceAndAFreeRunRepeatsUntilAStop)
{
    setVar(trap, "mi_Kind", 5);
    setVar(trap, "mf_TravelDistance", 2.0f);
    setVar(trap, "mf_TravelSpeed", 4.0f);
    setVar(trap, "mf_TravelTarget", 2.0f);
    setVar(trap, "mb_SingleRun", 1);
    float farthest = 0.0f;
    int frames = 0;
    std::int32_t complete = 0;
    while (!complete && frames < 200)
    {
        Frame(0.125f);
        IO_Traps::fn_TravelCheck(ref(), &complete);
        farthest = std::max(farthest, PositionOf(ref()).x - 5.0f);
        ++frames;
    }
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(frames, 8) << "four frames out, four back";
    EXPECT_NEAR(farthest, 2.0f, 1e-4f);
    EXPECT_NEAR(PositionOf(ref()).x, 5.0f, 1e-4f) << "back at rest";
    EXPECT_NEAR(var<float>(trap, "mf_TravelTarget"), 2.0f, 1e-6f) << "the next outward leg is set";

    setVar(trap, "mb_SingleRun", 0);
    int legsBack = 0;
    for (int f = 0; f < 40; ++f)
    {
        Frame(0.125f);
        const float before = var<float>(trap, "mf_TravelTarget");
        IO_Traps::fn_TravelCheck(ref(), &complete);
        EXPECT_EQ(complete, 0) << "a free run never completes by itself";
        legsBack += before == 0.0f && var<float>(trap, "mf_TravelTarget") > 0.0f;
    }
    EXPECT_EQ(legsBack, 5);
    setVar(trap, "mb_StopRequested", 1);
    for (int f = 0; f < 20 && !complete; ++f)
    {
        Frame(0.125f);
        IO_Traps::fn_TravelCheck(ref(), &complete);
    }
    EXPECT_EQ(complete, 1) << "a stop completes back at rest";
    EXPECT_NEAR(PositionOf(ref()).x, 5.0f, 1e-4f);
}

TEST_F(TrapTest, TimedLegsPauseBetweenLegs)
{
    setVar(trap, "mf_TravelDistance", 1.0f);
    setVar(trap, "mf_TravelSpeed", 10.0f);
    setVar(trap, "mf_TravelTarget", 1.0f);
    setVar(trap, "mb_TimedLegs", 1);
    setVar(trap, "mf_LegDelay", 0.5f);
    std::int32_t complete = 0;
    int outward = 0;
    while (var<float>(trap, "mf_TravelTarget") > 0.0f && outward < 100)
    {
        Frame(0.05f);
        IO_Traps::fn_TravelCheck(ref(), &complete);
        ++outward;
    }
    EXPECT_EQ(outward, 2 + 10) << "two frames of travel, then half a second at the end";
}

TEST_F(TrapTest, TheBladeWallSideFollowsWhereItsActivatorStands)
{
    // The wall faces +x from (5, 5, 0); its edges lie 4 units along its local x axis either side.
    MATH_Vector edge{};
    const MATH_Vector local{4, 0, 0};
    AI_Obj_DirToWorld(trap, &local, &edge);
    const float e = edge.y / 4.0f; // the world y direction of the +4 edge
    struct Case
    {
        const char* what;
        MATH_Vector point;
        std::int32_t side;
    };
    const Case cases[] = {
        {"ahead, beyond the +4 edge", {10, 5 + 6 * e, 0}, 2},
        {"ahead, between centre and the +4 edge", {10, 5 + 2 * e, 0}, 0},
        {"ahead, beyond the -4 edge", {10, 5 - 6 * e, 0}, 1},
        {"ahead, between centre and the -4 edge", {10, 5 - 2 * e, 0}, 0},
        {"straight ahead", {10, 5, 0}, 0},
    };
    ASSERT_NEAR(std::fabs(e), 1.0f, 1e-5f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::int32_t side = -1;
        IO_Traps::fn_BladeWall_GetSide(ref(), &side, c.point);
        EXPECT_EQ(side, c.side);
    }

    OBJ_GameObject* activator = Plain();
    setVar(trap, "mo_Activator", RefOf(activator));
    AI_Obj_SetPosition(activator, {10, 5 - 6 * e, 0});
    IO_Traps::fn_BladeWall_ChooseSide(ref());
    EXPECT_TRUE(Reported("Bad configuration used for the BladeWall")) << "neither action was set up";
    EXPECT_EQ(var<std::int32_t>(trap, "mb_ActionOnce"), 1);
    EXPECT_EQ(var<std::int32_t>(trap, "mb_ActionLoop"), 0);
    m_diagnostics.clear();
    AI_Obj_SetPosition(activator, {10, 5 + 6 * e, 0});
    IO_Traps::fn_BladeWall_ChooseSide(ref());
    EXPECT_TRUE(m_diagnostics.empty());
    EXPECT_EQ(var<std::int32_t>(trap, "mb_ActionOnce"), 0);
    EXPECT_EQ(var<std::int32_t>(trap, "mb_ActionLoop"), 1);
    AI_Obj_SetPosition(activator, {10, 5, 0});
    IO_Traps::fn_BladeWall_ChooseSide(ref());
    EXPECT_EQ(var<std::int32_t>(trap, "mb_ActionLoop"), 1) << "between the edges nothing changes";
    setVar(trap, "mo_Activator", kNoObject);
    IO_Traps::fn_BladeWall_ChooseSide(ref());
    EXPECT_TRUE(Reported("The Trigger Actor is invalid"));
}

TEST_F(TrapTest, TheKindIsReadFromAnyBlockLargeEnough)
{
    setVar(trap, "mi_Kind", 14);
    std::int32_t kind = -1;
    IO_Traps::fn_GetKind(ref(), &kind);
    EXPECT_EQ(kind, 14);
    IO_Traps::fn_GetKind(RefOf(Actor(SwingPole::kModel)), &kind);
    EXPECT_EQ(kind, 0) << "a block too small for the word reads nothing";
    IO_Traps::fn_GetKind(RefOf(Plain()), &kind);
    EXPECT_EQ(kind, 0);
}

TEST_F(TrapTest, ModeZeroStopsTrackTwoAndOtherModesWithoutAFunctionKeepIt)
{
    AI_Instance* self = AI_InstanceOfObject(trap);
    Actor(SwingPole::kModel);
    AI_Function* running = ADDR32_ToPtrAs<AI_Function>(ResolveChecked({type::Function, SwingPole::kInitKey}));
    ASSERT_NE(running, nullptr);
    for (const std::int32_t mode : {3, 5, 6, 8, 9, 0})
    {
        SCOPED_TRACE(mode);
        {
            Procedure frame(trap);
            AI_Flow_SwitchTrack(2, running);
        }
        IO_Traps::fn_SetMode(ref(), mode);
        EXPECT_EQ(var<std::int32_t>(trap, "mi_Mode"), mode);
        EXPECT_EQ(var<float>(trap, "mf_ModeTime"), AI_Time_GetCurrent());
        EXPECT_EQ(self->tracks[2].function, mode == 0 ? nullptr : running);
    }
}

} // namespace
