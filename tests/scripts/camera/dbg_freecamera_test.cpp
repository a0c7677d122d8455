// The free-fly camera object: it becomes its viewport's camera, moves with the camera stick, four times
// as fast with button 6, and button 7 holds back the buttons that raise, lower and roll it.
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aiview.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "scripts/camera/dbg_freecamera_model.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

using namespace scripts;

namespace dbg_freecamera_test
{
// Flies one camera object through single frames of played input, then compares where it ends up,
// or whether its matrix changed, with what the input should do. The fixture lends the world a view
// list of its own and gives the saved one back afterwards. With a step of 0.5 s and a move speed
// of 2, full deflection moves the camera 2 * 0.5 = 1 unit, which keeps the expected moves whole
// numbers.
constexpr float kStep = 0.5f;

class FreeCameraTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&Dbg_FreeCamera::kModel});
        // One view to fly, in the current world.
        WOR_CurrentWorld = World();
        // Saved before the world is pointed at m_view, which dies with the fixture; TearDown must
        // put this pair back or the world would keep a dangling view list.
        m_views = {World()->views, World()->viewCount};
        World()->views = &m_view;
        World()->viewCount = 1;
        flyer = Actor(Dbg_FreeCamera::kModel);
        setVar<float>(flyer, "mf_MoveSpeed", 2.0f);
        setVar<float>(flyer, "mf_TurnSpeed", 1.0f);
        Frame(kStep);
    }
    void TearDown() override
    {
        World()->views = m_views.first;
        World()->viewCount = m_views.second;
        WOR_CurrentWorld = nullptr;
        ScriptTest::TearDown();
    }
    MATH_Vector At()
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(flyer, &at);
        return at;
    }
    // Starts from the origin, so the position returned is this frame's movement alone and nothing
    // adds up from case to case.
    MATH_Vector AfterOneFrame(const InputFrame& input)
    {
        AI_Obj_SetPosition(flyer, {0.0f, 0.0f, 0.0f});
        PlayInput({input});
        Frame(kStep);
        return At();
    }

    OBJ_GameObject* flyer = nullptr;

private:
    WOR_View m_view{};
    std::pair<WOR_View*, std::uint32_t> m_views{};
};

TEST_F(FreeCameraTest, ItFliesWithTheStickAndTheButtons)
{
    EXPECT_EQ(AI_View_GetCameraObject(0), flyer) << "viewport 0's camera";

    struct Case
    {
        const char* name;
        InputFrame input;
        MATH_Vector moved;
    };
    // Bit n of the buttons is button n. With button 6 the full stick moves 4 * 2 * 0.5 = 4; with
    // button 7 also down it is back to 1.
    const Case cases[] = {
        {"idle", {}, {0.0f, 0.0f, 0.0f}},
        {"inside the dead zone", {.camera = {-0.29f, 0.0f}}, {0.0f, 0.0f, 0.0f}},
        {"the stick, against its sign", {.camera = {-1.0f, 0.0f}}, {1.0f, 0.0f, 0.0f}},
        {"button 6: four times as fast", {.buttons = 1u << 6, .camera = {-1.0f, 0.0f}}, {4.0f, 0.0f, 0.0f}},
        {"button 6 under button 7: not faster",
         {.buttons = (1u << 6) | (1u << 7), .camera = {-1.0f, 0.0f}},
         {1.0f, 0.0f, 0.0f}},
        {"button 12 raises", {.buttons = 1u << 12}, {0.0f, 0.0f, 1.0f}},
        {"button 14 lowers", {.buttons = 1u << 14}, {0.0f, 0.0f, -1.0f}},
        {"button 7 holds 12 and 14 back", {.buttons = (1u << 7) | (1u << 12)}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const MATH_Vector at = AfterOneFrame(c.input);
        EXPECT_NEAR(at.x, c.moved.x, 1e-4f);
        EXPECT_NEAR(at.y, c.moved.y, 1e-4f);
        EXPECT_NEAR(at.z, c.moved.z, 1e-4f);
    }
}

TEST_F(FreeCameraTest, TheRollButtonsTurnItAndButtonSevenHoldsThemBack)
{
    // Compares the matrix byte for byte around one frame, so even the smallest change counts as a
    // turn. The orientation carries over between calls, which is harmless because each call
    // measures from its own start.
    const auto turned = [&](std::uint32_t buttons)
    {
        const MATH_Matrix before = flyer->matrices[0];
        PlayInput({{.buttons = buttons}});
        Frame(kStep);
        return std::memcmp(&before, &flyer->matrices[0], sizeof before) != 0;
    };
    EXPECT_FALSE(turned((1u << 7) | (1u << 4) | (1u << 5))) << "held back by button 7";
    EXPECT_TRUE(turned(1u << 4));
    EXPECT_TRUE(turned(1u << 5));
    EXPECT_FALSE(turned((1u << 4) | (1u << 5))) << "both cancel out";
}

} // namespace dbg_freecamera_test
