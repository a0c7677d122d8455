// The demo's player driver on the demo's actor playing the player: made the main actor with its input held
// for the first second, then turned to face the stick, and kept facing it once the stick is let go.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/demo/demoplayerdriver.h"
#include "scripts/player/talvan_calllog.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/vector_expect.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace
{
class DemoPlayerDriverTest : public TalvanTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenPlayerScene({DemoPlayerDriver::kActorKey});
        MapObject(DemoPlayerDriver::kActorKey, m_player);
        AI_Time_Reset();
        TIM_Clock.realTimeSeconds = 10.0f;
        Talvan::RecordStandIns(true);
        m_driver = Object(Tracks({Compiled(DemoPlayerDriver::bhv_Frame)}));
        List(m_driver);
    }
    void TearDown() override
    {
        AI_Time_Reset();
        AI_Glob_ClearObject(0);
        Talvan::RecordStandIns(false);
        ScriptTest::TearDown();
    }

    MATH_Vector Sight(OBJ_GameObject* object)
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(object, &sight);
        return sight;
    }

    // The frames of the seconds with the stick at (x, y) all along.
    void Stick(float x, float y, float seconds)
    {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        InputFrame in;
        in.move[0] = x;
        in.move[1] = y;
        PlayInput(std::vector<InputFrame>(static_cast<std::size_t>(frames), in));
        for (int i = 0; i < frames; ++i)
        {
            RealFrame();
        }
    }

    OBJ_GameObject* m_driver = nullptr;
};

TEST_F(DemoPlayerDriverTest, TheActorFacesTheStickAfterTheFirstSecond)
{
    DemoPlayerDriver::bhv_Start();
    EXPECT_EQ(AI_GetMainActor(), m_player);
    const MATH_Vector start = Sight(m_player);
    Stick(1.0f, 0.0f, 0.9f);
    ExpectVectorEq(Sight(m_player), start);

    // The stick is stored negated and flattened into the sight.
    Stick(1.0f, 0.0f, 0.3f);
    ExpectVectorEq(Sight(m_player), {-1.0f, 0.0f, 0.0f});
    Stick(0.6f, -0.8f, 0.1f);
    ExpectVectorEq(Sight(m_player), {-0.6f, 0.8f, 0.0f});
    Stick(0.0f, 0.0f, 0.5f);
    ExpectVectorEq(Sight(m_player), {-0.6f, 0.8f, 0.0f});
    Stick(0.0f, 0.2f, 0.5f);
    ExpectVectorEq(Sight(m_player), {-0.6f, 0.8f, 0.0f});
    EXPECT_TRUE(m_diagnostics.empty());
}

TEST_F(DemoPlayerDriverTest, AMainActorOfAnotherModelIsLeftAlone)
{
    OBJ_GameObject* other = Plain();
    AI_Glob_SetObject(other, 0);
    const MATH_Vector start = Sight(other);
    Stick(1.0f, 0.0f, 0.2f);
    ExpectVectorEq(Sight(other), start);
}

} // namespace
