// The debris burst: its pieces fly ballistic paths from a fan along its x axis; near the reference they
// stop on its floor with a land sound (three a burst), farther out they fall to the floor 5 lower; they
// rest 2 s, fade, and the burst repeats its drawn number of times before the pieces are destroyed; a
// hold delays the next launch; without a reference object the reference is the fixed point; a removal
// mid-flight destroys the pieces.
#include "scripts/objects/io_debrisburst.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/gameobject.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripts;

namespace io_debrisburst_test
{
constexpr float kStep = 0.125f;
const auto kPieces = RunOf<ObjRef>(IO_DebrisBurst::kVars, "mao_Pieces");
const auto kLanded = RunOf<std::int32_t>(IO_DebrisBurst::kVars, "mai_Landed");

class DebrisBurstTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_DebrisBurst::kModel});
        UseTestWorld(); // the pieces are made in it
        piece = Plain();
        reference = Plain();
        AI_Obj_SetPosition(reference, {0.0f, 0.0f, 0.0f});
        m_diagnostics.clear();
    }
    struct Setup
    {
        std::int32_t count = 7;
        float spread = 6.0f;
        float speed = 2.0f;
        float height = 1.0f;
        std::int32_t repeats = 1;
        bool withReference = true;
    };
    // Pieces thrown straight up (a pitch of 90 degrees) from a fan of the spread about the object, one unit
    // above the reference; within 2 of it in x they land near.
    OBJ_GameObject* Burst(const Setup& s)
    {
        OBJ_GameObject* burst = Actor(IO_DebrisBurst::kModel, false);
        AI_Obj_SetPosition(burst, {0.0f, 0.0f, s.height});
        AI_Obj_SetPosition(piece, {0.0f, 0.0f, s.height});
        setVar<ObjRef>(burst, "mo_Template", RefOf(piece));
        setVar<ObjRef>(burst, "mo_Reference", s.withReference ? RefOf(reference) : ObjRef{0});
        setVar<std::int32_t>(burst, "mi_Count", s.count);
        setVar<float>(burst, "mf_SpreadMin", s.spread);
        setVar<float>(burst, "mf_SpreadMax", s.spread);
        setVar<float>(burst, "mf_SpeedMin", s.speed);
        setVar<float>(burst, "mf_SpeedMax", s.speed);
        setVar<float>(burst, "mf_PitchMin", 90.0f);
        setVar<float>(burst, "mf_PitchMax", 90.0f);
        setVar<float>(burst, "mf_Gravity", 1.0f);
        setVar<float>(burst, "mf_NearDistance", 2.0f);
        setVar<float>(burst, "mf_WaitMin", 0.5f);
        setVar<float>(burst, "mf_WaitMax", 0.5f);
        setVar<std::int32_t>(burst, "mi_RepeatsMin", s.repeats);
        setVar<std::int32_t>(burst, "mi_RepeatsMax", s.repeats + 1);
        setVar<std::uint32_t>(burst, "ms_LandSound", 0x5E000010u);
        AI_RaiseEvent(burst, kEventInit);
        return burst;
    }
    // Runs frames until the burst has launched (its pending flag cleared), at most a hundred.
    void UntilLaunched(OBJ_GameObject* burst)
    {
        for (int i = 0; i < 100 && var<std::int32_t>(burst, "mi_LaunchPending") == 1; ++i)
        {
            Frame(kStep);
        }
        ASSERT_EQ(var<std::int32_t>(burst, "mi_LaunchPending"), 0);
    }
    static OBJ_GameObject* Piece(OBJ_GameObject* burst, int i)
    {
        return ObjectOf(GetAt(AI_InstanceOfObject(burst), kPieces, i));
    }

    OBJ_GameObject* piece = nullptr;
    OBJ_GameObject* reference = nullptr;
};

TEST_F(DebrisBurstTest, APieceThrownUpAtNineEightyOneComesBackToItsStartAfterTwoSeconds)
{
    OBJ_GameObject* burst = Burst({.count = 1, .speed = 9.81f, .height = 50.0f});
    UntilLaunched(burst);
    OBJ_GameObject* thrown = Piece(burst, 0);
    ASSERT_NE(thrown, nullptr);
    const float launched = var<float>(burst, "mf_LaunchTime");
    EXPECT_FLOAT_EQ(PositionOf(RefOf(thrown)).x, -3.0f) << "one piece: the fan's first point, spacing 0";
    Frames(7, kStep);
    Frame(kStep);
    ASSERT_FLOAT_EQ(AI_Time_GetCurrent() - launched, 1.0f);
    EXPECT_NEAR(PositionOf(RefOf(thrown)).z, 50.0f + 4.905f, 1e-3f) << "the top of its path";
    Frames(8, kStep);
    ASSERT_FLOAT_EQ(AI_Time_GetCurrent() - launched, 2.0f);
    EXPECT_NEAR(PositionOf(RefOf(thrown)).z, 50.0f, 1e-3f);
}

TEST_F(DebrisBurstTest, PiecesNearTheReferenceStopOnItsFloorWithThreeSoundsAndTheOthersFallFiveLower)
{
    OBJ_GameObject* burst = Burst({});
    UntilLaunched(burst);
    Frames(40, kStep);
    EXPECT_EQ(var<std::int32_t>(burst, "mi_LandSoundCount"), 3) << "five land near, three sound";
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetAt(AI_InstanceOfObject(burst), kLanded, i), 1);
        const MATH_Vector at = PositionOf(RefOf(Piece(burst, i)));
        EXPECT_NEAR(at.x, -3.0f + static_cast<float>(i), 1e-4f);
        // 2 from the reference (pieces 1 and 5) still lands near.
        EXPECT_FLOAT_EQ(at.z, i == 0 || i == 6 ? -5.0f : 0.0f);
    }
}

TEST_F(DebrisBurstTest, TheBurstRepeatsItsDrawnNumberOfTimesAfterItsRestAndFadeThenDestroysThePieces)
{
    OBJ_GameObject* burst = Burst({.count = 2, .repeats = 2});
    EXPECT_EQ(var<std::int32_t>(burst, "mi_Repeats"), 2) << "drawn from 2 to 3 less one";
    std::vector<float> launches;
    OBJ_GameObject* first = nullptr;
    float lastLaunch = -1.0f;
    for (int i = 0; i < 200 && AI_InstanceOfObject(burst)->tracks[2].function; ++i)
    {
        Frame(kStep);
        const float at = var<float>(burst, "mf_LaunchTime");
        if (at != lastLaunch && var<std::int32_t>(burst, "mi_LaunchPending") == 0 && at > 0.0f)
        {
            launches.push_back(at);
            lastLaunch = at;
            first = first ? first : Piece(burst, 0);
        }
    }
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_GT(launches[1] - launches[0], 2.0f + 1.8f) << "the rest and the fade before the wait";
    EXPECT_EQ(AI_InstanceOfObject(burst)->tracks[2].function, nullptr) << "the track stops";
    EXPECT_TRUE(AI_Obj_WasDestroyed(first));
    EXPECT_EQ(Piece(burst, 0), nullptr);
}

TEST_F(DebrisBurstTest, AHoldDelaysTheLaunchAndNoReferenceObjectMeansTheFixedPoint)
{
    OBJ_GameObject* burst = Burst({.withReference = false});
    const MATH_Vector fixed = var<MATH_Vector>(burst, "mv_Reference");
    EXPECT_FLOAT_EQ(fixed.x, -1000.0f);
    EXPECT_FLOAT_EQ(fixed.y, -1006.5f);
    EXPECT_FLOAT_EQ(fixed.z, 408.3f);
    EXPECT_FLOAT_EQ(var<float>(burst, "mf_FloorA"), 408.3f);
    EXPECT_FLOAT_EQ(var<float>(burst, "mf_FloorB"), 403.3f);

    OBJ_GameObject* held = Burst({});
    AI_Msg_SendId(held, objects::kMsgSwitchOff, 0);
    Frames(3, kStep);
    EXPECT_EQ(var<std::int32_t>(held, "mi_Stopped"), 1);
    EXPECT_EQ(var<std::int32_t>(held, "mi_LaunchPending"), 1) << "held";
    AI_Msg_SendId(held, objects::kMsgSwitchOn, 0);
    Frames(3, kStep);
    EXPECT_EQ(var<std::int32_t>(held, "mi_LaunchPending"), 0) << "released";
}

TEST_F(DebrisBurstTest, ARemovalMidFlightDestroysThePiecesAndTooManyAreCutToFifty)
{
    OBJ_GameObject* burst = Burst({.count = 60});
    UntilLaunched(burst);
    EXPECT_EQ(var<std::int32_t>(burst, "mi_Count"), 50);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"IO_DebrisBurst: more than 50 pieces, 50 are made"});
    std::vector<OBJ_GameObject*> pieces;
    for (int i = 0; i < 50; ++i)
    {
        pieces.push_back(Piece(burst, i));
        ASSERT_NE(pieces.back(), nullptr);
    }
    Frame(kStep);
    AI_RaiseEvent(burst, kEventRemoval);
    for (OBJ_GameObject* p : pieces)
    {
        EXPECT_TRUE(AI_Obj_WasDestroyed(p));
    }
    EXPECT_EQ(Piece(burst, 0), nullptr);
}

} // namespace io_debrisburst_test
