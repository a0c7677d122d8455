// The scene aids of the script harness: pad 0's input arrays as compiled scripts read them, the puppet's
// path, and interpreted drivers loaded from the scene that move and send on their schedule.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/objref.h"
#include "tests/support/script_fixture.h"
#include "tests/support/script_test_models.h"
#include "tests/support/vector_expect.h"

#include <gtest/gtest.h>

#include <bit>
#include <iterator>
#include <string>
#include <vector>

namespace harness_test
{
struct InputSeen
{
    std::int32_t down, pressed, released, otherPad;
    MATH_Vector move, camera;
};
std::vector<InputSeen> g_seen;
std::vector<MATH_Vector> g_mainActorAt;

constexpr std::int32_t kButton = 4;

int ReadInput()
{
    InputSeen seen{};
    seen.down = AI_Inp_IsButtonDown(0, kButton);
    seen.pressed = AI_Inp_IsButtonJustPressed(0, kButton);
    seen.released = AI_Inp_IsButtonJustReleased(0, kButton);
    seen.otherPad = AI_Inp_IsButtonDown(1, kButton) + AI_Inp_IsButtonJustPressed(1, kButton);
    AI_Inp_GetMoveStick(0, &seen.move);
    AI_Inp_GetCameraStick(0, &seen.camera);
    g_seen.push_back(seen);
    return 1000;
}

int FollowMainActor()
{
    MATH_Vector at{};
    AI_Obj_GetPosition(AI_GetMainActor(), &at);
    g_mainActorAt.push_back(at);
    return 1000;
}

class HarnessTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        g_seen.clear();
        g_mainActorAt.clear();
    }
};

TEST_F(HarnessTest, ScriptsReadPadZerosInputArraysFrameByFrame)
{
    List(Object(Tracks({Compiled(ReadInput)})));
    constexpr std::uint32_t kBit = 1u << kButton;
    constexpr std::uint32_t kOthers = ~kBit & 0xFFFFu;
    PlayInput({{kBit, {0.5f, -1.0f}, {0.0f, 2.0f}}, {kBit | kOthers}, {kOthers}, {kBit}});
    Frames(5);
    struct Row
    {
        std::int32_t down, pressed, released;
        float moveX, cameraY;
    };
    const Row expected[] = {
        {255, 1, 0, 0.5f, 2.0f}, // the first frame of a press
        {255, 0, 0, 0.0f, 0.0f}, // held: no edge; the sticks are back at rest
        {0, 0, 1, 0.0f, 0.0f},   // let go, other buttons held
        {255, 1, 0, 0.0f, 0.0f}, // pressed again
        {0, 0, 1, 0.0f, 0.0f},   // past the array every button is idle
    };
    ASSERT_EQ(g_seen.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(g_seen[i].down, expected[i].down);
        EXPECT_EQ(g_seen[i].pressed, expected[i].pressed);
        EXPECT_EQ(g_seen[i].released, expected[i].released);
        EXPECT_EQ(g_seen[i].otherPad, 0) << "only pad 0 has input";
        EXPECT_EQ(g_seen[i].move.x, expected[i].moveX);
        EXPECT_EQ(g_seen[i].camera.y, expected[i].cameraY);
        EXPECT_EQ(g_seen[i].move.z, 0.0f);
    }
    EXPECT_EQ(g_seen[0].move.y, -1.0f);

    // A reset empties both words: the held button is neither down nor let go until the next frame.
    PlayInput({{kBit}, {kBit}});
    Frame();
    AI_Inp_ResetButtons(0);
    EXPECT_EQ(AI_Inp_IsButtonDown(0, kButton), 0);
    Frame();
    EXPECT_EQ(g_seen.back().pressed, 1) << "after a reset a held button counts as a fresh press";
}

TEST_F(HarnessTest, ThePuppetFollowsItsPathAndStaysAtItsEnd)
{
    List(Object(Tracks({Compiled(FollowMainActor)})));
    Frame();
    PuppetPath({{1, 0, 0}, {2, 0, 0}, {2, 3, 0}});
    Frames(4);
    ASSERT_EQ(g_mainActorAt.size(), 5u);
    // No puppet before the path.
    ExpectVectorEq(g_mainActorAt[0], {0, 0, 0});
    ExpectVectorEq(g_mainActorAt[1], {1, 0, 0});
    ExpectVectorEq(g_mainActorAt[2], {2, 0, 0});
    ExpectVectorEq(g_mainActorAt[3], {2, 3, 0});
    ExpectVectorEq(g_mainActorAt[4], {2, 3, 0});
    EXPECT_EQ(AI_GetMainActor(), Puppet());
}

constexpr std::uint32_t kDriverKey = 0x5C00D000;
constexpr std::uint32_t kMovedKey = 0x5C00E001;
constexpr std::uint32_t kToldKey = 0x5C00E002;
constexpr std::uint32_t kAbsentKey = 0x5C00E0FF;

TEST_F(HarnessTest, ADriverMovesAndSendsOnItsScheduleAndKeepsItsNodes)
{
    LoadScene(
        {{.key = kMovedKey},
         {.key = kToldKey, .model = &scene_models::kReceiver, .messageQueue = true},
         {.key = kDriverKey,
          .driver = {MoveAt(2, kMovedKey, {4, 5, 6}), SendAt(3, kToldKey, 110, 1.5f), SendAt(3, kToldKey, 103),
                     SendAt(3, kAbsentKey, 7), MoveAt(4, kAbsentKey, {1, 1, 1}), MoveAt(5, kMovedKey, {-1, 0, 0})}}});
    OBJ_GameObject* moved = Placed(kMovedKey);
    OBJ_GameObject* self = Placed(kDriverKey);
    ASSERT_NE(self, nullptr);
    const AI_Function* track = AI_InstanceOfObject(self)->tracks[0].function;
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->compiled, nullptr);
    EXPECT_NE(track->nodes, nullptr) << "a full-layout direct item keeps its nodes beside the compiled tables";

    MATH_Vector at{};
    Frame();
    AI_Obj_GetPosition(moved, &at);
    ExpectVectorEq(at, {0, 0, 0});
    Frame();
    AI_Obj_GetPosition(moved, &at);
    ExpectVectorEq(at, {4, 5, 6});
    Frames(3);
    AI_Obj_GetPosition(moved, &at);
    ExpectVectorEq(at, {-1, 0, 0});

    // Sent on frame 3, kept by the receiver in the frame after (it runs before the driver in the list).
    ASSERT_EQ(Received().size(), 2u);
    for (const ReceivedMessage& r : Received())
    {
        EXPECT_EQ(r.frame, 4);
        EXPECT_EQ(r.message.sender, scripts::RefOf(self));
    }
    EXPECT_EQ(Received()[0].message.id, 103) << "newest first";
    EXPECT_EQ(Received()[1].message.id, 110);
    EXPECT_EQ(Received()[1].message.f1, 1.5f);
}

} // namespace harness_test

namespace harness_test
{
constexpr std::uint32_t kPlayerKey = 0x5C00E021;
constexpr std::uint32_t kListenerKey = 0x5C00E022;

// The player's place in a level: a compiled model reading pad 0 through the input queries, loaded with
// the world, its own speed and the object it tells given by the level's data.
TEST_F(HarnessTest, ACompiledPlayerReadsPadZerosArraysInALoadedScene)
{
    using namespace scene_models;
    LoadScene({{.key = kListenerKey, .model = &kReceiver, .messageQueue = true},
               {.key = kPlayerKey,
                .model = &kPadReader,
                .overrides = {{"mf_Speed", std::bit_cast<std::uint32_t>(4.0f)}, {"mo_Told", kListenerKey}},
                .at = {1, 2, 3}}});
    OBJ_GameObject* player = Placed(kPlayerKey);
    OBJ_GameObject* listener = Placed(kListenerKey);
    EXPECT_EQ(var<std::uint32_t>(player, "mo_Told"), scripts::RefOf(listener));

    constexpr std::uint32_t kBit = 1u << kPadButton;
    constexpr std::uint32_t kOther = 1u << (kPadButton + 1);
    PlayInput({{0, {1.0f, 0.0f}}, {kBit, {0.0f, -0.5f}}, {kBit, {}, {0.25f, 0.75f}}, {0}, {kBit | kOther}, {kOther}});
    // A quarter-second frame at speed 4: a full stick moves one unit.
    struct Row
    {
        MATH_Vector at;
        std::int32_t presses, releases, held;
    };
    const Row expected[] = {
        {{2, 2, 3}, 0, 0, 0},    // the stick alone
        {{2, 1.5f, 3}, 1, 0, 1}, // a press: counted and told
        {{2, 1.5f, 3}, 1, 0, 2}, // held; the camera stick kept
        {{2, 1.5f, 3}, 1, 1, 2}, // let go
        {{2, 1.5f, 3}, 2, 1, 3}, // pressed again with another button
        {{2, 1.5f, 3}, 2, 2, 3}, // only the other button: a release
        {{2, 1.5f, 3}, 2, 2, 3}, // past the arrays the pad is idle
    };
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        Frame(0.25f);
        MATH_Vector at{};
        AI_Obj_GetPosition(player, &at);
        ExpectVectorEq(at, expected[i].at);
        EXPECT_EQ(var<std::int32_t>(player, "mi_Presses"), expected[i].presses);
        EXPECT_EQ(var<std::int32_t>(player, "mi_Releases"), expected[i].releases);
        EXPECT_EQ(var<std::int32_t>(player, "mi_HeldFrames"), expected[i].held);
        if (i == 2)
        {
            ExpectVectorEq(var<MATH_Vector>(player, "mv_Camera"), {0.25f, 0.75f, 0});
        }
    }
    ExpectVectorEq(var<MATH_Vector>(player, "mv_Camera"), {0, 0, 0});
    // The listener runs first in the list: each press reaches it the frame after.
    ASSERT_EQ(Received().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(Received()[i].frame, i == 0 ? 3 : 6);
        EXPECT_EQ(Received()[i].receiver, listener);
        EXPECT_EQ(Received()[i].message.id, kMsgPressed);
        EXPECT_EQ(Received()[i].message.sender, scripts::RefOf(player));
        EXPECT_EQ(Received()[i].message.f1, static_cast<float>(i + 1)) << "the press count";
    }
}

} // namespace harness_test
