// The feedback manager as gameplay reaches it: the rumble requests and their sums, the hold, the messages
// and their sub-commands (shakes, rumble, the flash and teleport), the hit and its tint, the pushes; and the
// ring and shockwave effect objects it makes.
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aiview.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "pc/render/renderoptions.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/camera/fx_manager_vars.h"
#include "scripts/camera/fx_ring.h"
#include "scripts/camera/fx_ring_model.h"
#include "scripts/camera/fx_shockwave_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/recorder_scope.h"
#include "tests/support/restore_on_exit.h"
#include "tests/support/script_fixture.h"
#include "tests/support/stored_post_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace scripts;

namespace fx_manager_test
{
constexpr float kStep = 1.0f / 60.0f;
constexpr std::uint32_t kCopyAKey = 0x2e004efc;
constexpr std::uint32_t kCopyBKey = 0x2e004efd;
constexpr auto kPresent = VarOf<std::int32_t>(Universe::kVars, "mb_FXManagerPresent");

class FeedbackTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&FX_Manager::kModel, &FX_Ring::kModel, &FX_Shockwave::kModel, &Camera::kModel, &Universe::kModel},
                  {FX_Manager::kObjectKey, Camera::kObjectKey, kCopyAKey, kCopyBKey});
        UseTestWorld();
        universe = AI_InstanceOfObject(QuietActor(Universe::kModel));
        ENG_UniverseInstance = universe;
        camera = QuietActor(Camera::kModel);
        MapObject(Camera::kObjectKey, camera);
        cam = AI_InstanceOfObject(camera);
        Puppet();
        manager = Actor(FX_Manager::kModel, false);
        MapObject(FX_Manager::kObjectKey, manager);
        AI_RaiseEvent(manager, kEventInit);
        self = AI_InstanceOfObject(manager);
        Frame(kStep);
    }
    void TearDown() override
    {
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    ObjRef Me() const { return RefOf(manager); }
    std::int32_t Strength()
    {
        std::int32_t out = 0;
        FX_Manager::fni_Rumble_GetStrength(Me(), &out);
        return out;
    }
    // Message 8 with the sub-command, its integer B and float A and B, about the object.
    void Command(std::int32_t sub, std::int32_t b = 0, float fa = 0.0f, float fb = 0.0f,
                 OBJ_GameObject* about = nullptr, MATH_Vector va = {})
    {
        AI_Message message{};
        message.id = 8;
        message.i1 = sub;
        message.i2 = b;
        message.f1 = fa;
        message.f2 = fb;
        message.object = RefOf(about);
        message.vec1 = va;
        FX_Manager::fn_HandleMessage(Me(), message);
    }
    // The test world shows view 0 through an object that keeps its messages.
    OBJ_GameObject* ViewCamera()
    {
        if (World()->viewCount == 0)
        {
            WOR_AddView(World());
        }
        OBJ_GameObject* viewer = Receiver();
        viewer->identityFlags |= OBJ_ID_AI; // as a camera's data marks its AI
        AI_View_SetCameraObject(viewer, 0);
        return viewer;
    }

    AI_Instance* universe = nullptr;
    OBJ_GameObject* camera = nullptr;
    AI_Instance* cam = nullptr;
    OBJ_GameObject* manager = nullptr;
    AI_Instance* self = nullptr;
};

TEST_F(FeedbackTest, TheStartMarksTheManagerPresentAndItsReleaseForgetsIt)
{
    EXPECT_EQ(Get(universe, kPresent), 1);
    AI_CurObject = AI_CallObject = manager;
    AI_CurInstance = AI_CallInstance = self;
    FX_Manager::bhv_release();
    EXPECT_EQ(Get(universe, kPresent), 0);
}

// Each later request adds its strength less its overlap, each term rounded (ties to even) first.
TEST_F(FeedbackTest, OverlappingRumbleRequestsSumLessTheirOverlaps)
{
    struct Request
    {
        float strength, overlap;
    };
    const struct
    {
        std::vector<Request> requests;
        std::int32_t total;
    } cases[] = {
        {{{140, 140}, {140, 140}}, 140},
        {{{140, 100}, {140, 100}}, 180},
        {std::vector<Request>(10, {140, 100}), 500},
        {std::vector<Request>(11, {140, 100}), 500}, // the eleventh is dropped
        {{{100.5f, 0}, {2.5f, 0}}, 102},             // 100 and 2, both halves to even
        {{}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.requests.size());
        FX_Manager::fn_Reset(Me());
        for (const Request& r : c.requests)
        {
            FX_Manager::fn_Rumble_Add(Me(), 1, 0.5f, r.strength, r.overlap);
        }
        EXPECT_EQ(Strength(), c.total);
        EXPECT_LE(Get(self, FX_Manager::mi_Rumble_Count), 10);
    }
}

// A request shorter than a frame keeps 0.0001 s and goes in the next count-down; the last request takes
// its slot and is counted down from the next frame on.
TEST_F(FeedbackTest, AnEndedRequestGivesItsSlotToTheLast)
{
    FX_Manager::fn_Rumble_Add(Me(), 1, 0.001f, 90, 90);
    FX_Manager::fn_Rumble_Add(Me(), 1, 0.5f, 150, 120);
    EXPECT_FLOAT_EQ(GetAt(self, FX_Manager::maf_Rumble_Remaining, 0), 0.0001f);
    FX_Manager::fn_Rumble_Update(Me());
    ASSERT_EQ(Get(self, FX_Manager::mi_Rumble_Count), 1);
    EXPECT_FLOAT_EQ(GetAt(self, FX_Manager::maf_Rumble_Strength, 0), 150.0f);
    EXPECT_FLOAT_EQ(GetAt(self, FX_Manager::maf_Rumble_Remaining, 0), 0.5f - kStep) << "not counted down yet";
    EXPECT_EQ(Strength(), 150) << "alone it plays at full strength";
    FX_Manager::fn_Rumble_Update(Me());
    EXPECT_FLOAT_EQ(GetAt(self, FX_Manager::maf_Rumble_Remaining, 0), 0.5f - 2 * kStep);
}

// Mode 0 only extends the hold, and only to a longer one; mode 2 queues and holds.
TEST_F(FeedbackTest, TheHoldOnlyGrows)
{
    std::int32_t held = 0;
    FX_Manager::fn_Rumble_Add(Me(), 0, 0.5f, 0, 0);
    EXPECT_FLOAT_EQ(Get(self, FX_Manager::mf_Rumble_HoldTime), 0.5f - kStep);
    EXPECT_EQ(Get(self, FX_Manager::mi_Rumble_Count), 0);
    FX_Manager::fn_Rumble_Add(Me(), 0, 0.2f, 0, 0);
    EXPECT_FLOAT_EQ(Get(self, FX_Manager::mf_Rumble_HoldTime), 0.5f - kStep);
    FX_Manager::fn_Rumble_Add(Me(), 2, 0.8f, 100, 50);
    EXPECT_FLOAT_EQ(Get(self, FX_Manager::mf_Rumble_HoldTime), 0.8f - kStep);
    EXPECT_EQ(Get(self, FX_Manager::mi_Rumble_Count), 1);
    FX_Manager::fnb_Rumble_IsHeld(Me(), &held);
    EXPECT_EQ(held, 1);
    Frames(60, kStep);
    FX_Manager::fnb_Rumble_IsHeld(Me(), &held);
    EXPECT_EQ(held, 0) << "the manager's frames count it down";
    EXPECT_EQ(Get(self, FX_Manager::mi_Rumble_Count), 0);
}

// Message 7 clears the requests for the parameters 2 and 3 only; sub-command 50 queues and holds with
// half the strength as overlap, 51 clears.
TEST_F(FeedbackTest, TheClearMessagesAndTheRumbleSubCommands)
{
    for (const auto& [parameter, clears] : {std::pair{1, false}, {2, true}, {3, true}, {4, false}})
    {
        SCOPED_TRACE(parameter);
        FX_Manager::fn_Reset(Me());
        FX_Manager::fn_Rumble_Add(Me(), 1, 0.5f, 100, 100);
        AI_Message message{};
        message.id = 7;
        message.i1 = parameter;
        FX_Manager::fn_HandleMessage(Me(), message);
        EXPECT_EQ(Get(self, FX_Manager::mi_Rumble_Count), clears ? 0 : 1);
    }
    FX_Manager::fn_Reset(Me());
    Command(50, 0, 0.3f, 120.0f);
    ASSERT_EQ(Get(self, FX_Manager::mi_Rumble_Count), 1);
    EXPECT_FLOAT_EQ(GetAt(self, FX_Manager::maf_Rumble_Strength, 0), 120.0f);
    EXPECT_FLOAT_EQ(GetAt(self, FX_Manager::maf_Rumble_Overlap, 0), 60.0f);
    EXPECT_FLOAT_EQ(Get(self, FX_Manager::mf_Rumble_HoldTime), 0.3f - kStep);
    Command(51);
    EXPECT_EQ(Get(self, FX_Manager::mi_Rumble_Count), 0);
}

// Sub-commands 10 to 15 ask view 0's camera for a shake: integer B tenths of a second, or the row's own
// duration without it.
TEST_F(FeedbackTest, TheShakeSubCommandsAskViewZerosCamera)
{
    const RestoreOnExit<WOR_World*> keepWorld(WOR_CurrentWorld);
    OBJ_GameObject* viewer = ViewCamera();
    const struct
    {
        std::int32_t sub, b;
        MATH_Vector shake;
    } cases[] = {
        {10, 0, {0.3f, 1.05f, 1.05f}}, {10, 5, {0.5f, 1.05f, 1.05f}}, {11, 0, {0.3f, 1.1f, 1.2f}},
        {12, 0, {0.7f, 1.1f, 1.3f}},   {13, -3, {0.9f, 1.2f, 1.4f}},  {14, 0, {1.5f, 1.3f, 1.45f}},
        {15, 0, {2.0f, 1.35f, 0.8f}},  {15, 12, {1.2f, 1.35f, 0.8f}},
    };
    std::size_t seen = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sub << " with " << c.b);
        Command(c.sub, c.b);
        Frame(kStep);
        std::vector<AI_Message> shakes;
        for (const ReceivedMessage& r : Received())
        {
            if (r.receiver == viewer && r.message.id == 115)
            {
                shakes.push_back(r.message);
            }
        }
        ASSERT_EQ(shakes.size(), seen + 1);
        seen = shakes.size();
        EXPECT_FLOAT_EQ(shakes.back().vec1.x, c.shake.x);
        EXPECT_FLOAT_EQ(shakes.back().vec1.y, c.shake.y);
        EXPECT_FLOAT_EQ(shakes.back().vec1.z, c.shake.z);
        EXPECT_EQ(shakes.back().vec2.x, 0.0f);
    }
    Command(16);
    Command(9);
    Frame(kStep);
    EXPECT_EQ(Received().size(), seen) << "no other sub-command shakes";
}

// A hit shakes the camera, queues the rumble of its second vector (its x the mode) and tints the screen at
// the shake's y: 0.03 gives strength 0.8 without delay, above 0.05 full strength after 0.05 s; no amount
// turns the tint flag off without touching the pass.
TEST_F(FeedbackTest, AHitShakesRumblesAndTints)
{
    StoredPostEffects post;
    const struct
    {
        float amount;
        std::int32_t mode;
        std::int32_t tint;
        float strength, delay, duration;
    } cases[] = {
        {0.03f, 1, 1, 0.8f, 0.0f, 0.1f},
        {0.05f, 2, 1, 1.0f, 0.0f, 0.1f},
        {0.2f, 0, 1, 1.0f, 0.05f, 0.4f},
        {0.0f, 1, 0, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.amount);
        FX_Manager::fn_HitTint_Stop(Me());
        FX_Manager::fn_Reset(Me());
        Set(self, FX_Manager::mf_HitTint_Strength, 0.0f);
        Set(self, FX_Manager::mf_HitTint_Delay, 0.0f);
        Set(self, FX_Manager::mf_HitTint_Duration, 0.0f);
        Set(cam, Camera::mb_Shake_Running, 0);
        FX_Manager::fn_Hit(Me(), {0.5f, c.amount, 2.0f}, {1.7f, 0.3f, 150.0f}, c.mode);
        EXPECT_EQ(Get(self, FX_Manager::mb_HitTint), c.tint);
        EXPECT_EQ(DISP_IsRenderOptionOn(29), c.tint);
        EXPECT_FLOAT_EQ(Get(self, FX_Manager::mf_HitTint_Strength), c.strength);
        EXPECT_FLOAT_EQ(Get(self, FX_Manager::mf_HitTint_Delay), c.delay);
        EXPECT_FLOAT_EQ(Get(self, FX_Manager::mf_HitTint_Duration), c.duration);
        ASSERT_EQ(Get(self, FX_Manager::mi_Rumble_Count), 1) << "mode 1, the integer part of 1.7";
        EXPECT_FLOAT_EQ(GetAt(self, FX_Manager::maf_Rumble_Strength, 0), 150.0f);
        EXPECT_FLOAT_EQ(GetAt(self, FX_Manager::maf_Rumble_Remaining, 0), 0.3f - kStep);
        EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Shake_Duration), 0.5f);
    }
    FX_Manager::fn_Hit(Me(), {0.5f, 0.2f, 2.0f}, {0.0f, 0.3f, 150.0f}, -1);
    EXPECT_EQ(Get(self, FX_Manager::mb_HitTint), 0) << "mode -1 stops the tint";
    EXPECT_EQ(DISP_IsRenderOptionOn(29), 0);
}

// A hit given to no manager (a level without one, or an object of another model) still shakes the camera,
// but tints nothing: no frame of the manager's would ever fade the tint out and switch its pass off.
TEST_F(FeedbackTest, AHitWithoutTheManagerLeavesTheScreenUntinted)
{
    StoredPostEffects post;
    const float colour = DISP_GetRenderOptionParam(29, 0);
    for (const ObjRef notAManager : {kNoObject, RefOf(camera)})
    {
        Set(cam, Camera::mb_Shake_Running, 0);
        FX_Manager::fn_Hit(notAManager, {0.15f, 0.005f, 0.5f}, {1.0f, 0.15f, 180.0f}, 2);
        EXPECT_EQ(DISP_IsRenderOptionOn(29), 0);
        EXPECT_FLOAT_EQ(DISP_GetRenderOptionParam(29, 0), colour) << "the pass's colour untouched";
        EXPECT_EQ(Get(cam, Camera::mb_Shake_Running), 1);
    }
    EXPECT_EQ(Get(self, FX_Manager::mb_HitTint), 0) << "the manager of the scene is not the one hit";
}

// Mode 0 flashes white (160 + 95 g), any other mode darkens, red the least (128 - 20 g, 118 - 70 g);
// the end puts the three parameters back to 128 and the pass off.
TEST_F(FeedbackTest, TheTintFadesOverItsDurationAndEnds)
{
    StoredPostEffects post;
    const auto p = [](int n) { return DISP_GetRenderOptionParam(29, n); };
    FX_Manager::fn_HitTint_Start(Me(), 0.2f, 0);
    Set(self, FX_Manager::mb_HitTint, 1);
    FX_Manager::fn_HitTint_Update(Me());
    EXPECT_FLOAT_EQ(p(0), 255.0f);
    EXPECT_FLOAT_EQ(p(2), 255.0f);
    Set(self, FX_Manager::mf_HitTint_Elapsed, 0.225f); // half way through the fade after the delay
    FX_Manager::fn_HitTint_Update(Me());
    EXPECT_NEAR(p(1), 160.0f + 95.0f * 0.5f, 1e-3f);
    Set(self, FX_Manager::mf_HitTint_Elapsed, 0.4f - kStep / 2);
    FX_Manager::fn_HitTint_Update(Me());
    EXPECT_EQ(Get(self, FX_Manager::mb_HitTint), 0);
    EXPECT_EQ(DISP_IsRenderOptionOn(29), 0);
    EXPECT_FLOAT_EQ(p(0), 128.0f);

    FX_Manager::fn_HitTint_Start(Me(), 0.03f, 1);
    Set(self, FX_Manager::mb_HitTint, 1);
    FX_Manager::fn_HitTint_Update(Me());
    EXPECT_NEAR(p(0), 128.0f - 20.0f * 0.8f, 1e-3f);
    EXPECT_NEAR(p(1), 118.0f - 70.0f * 0.8f, 1e-3f);
    EXPECT_NEAR(p(2), 118.0f - 70.0f * 0.8f, 1e-3f);
    Frames(7, kStep);
    EXPECT_EQ(Get(self, FX_Manager::mb_HitTint), 0) << "0.1 s of the manager's frames end it";
}

// The player's blows start the tint on their own, without a hit: the white flash plays over the manager's
// frames and ends with the pass off, as a hit's tint does.
TEST_F(FeedbackTest, ATintStartedWithoutAHitFlashesAndEnds)
{
    StoredPostEffects post;
    FX_Manager::fn_HitTint_Stop(Me());
    FX_Manager::fn_HitTint_Start(Me(), 0.01f, 0);
    Frame(kStep);
    EXPECT_EQ(Get(self, FX_Manager::mb_HitTint), 1);
    EXPECT_EQ(DISP_IsRenderOptionOn(29), 1);
    EXPECT_GT(DISP_GetRenderOptionParam(29, 0), 160.0f) << "white";
    Frames(24, kStep);
    EXPECT_EQ(Get(self, FX_Manager::mb_HitTint), 0) << "0.4 s of the manager's frames end it";
    EXPECT_EQ(DISP_IsRenderOptionOn(29), 0);
    EXPECT_FLOAT_EQ(DISP_GetRenderOptionParam(29, 0), 128.0f);
}

// The manager's frame runs its rewind watch after its main track: a tint goes on fading through the frames
// that follow its hit, recording or rewinding alike, and only the end of a rewind stops it at once.
TEST_F(FeedbackTest, ATintRunsThroughTheFramesAfterItsHitAndOnlyARewindsEndStopsIt)
{
    StoredPostEffects post;
    const struct
    {
        int recorder; // -1: none
        std::int32_t running;
    } cases[] = {{-1, 1}, {1, 1}, {3, 1}, {5, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.recorder);
        std::optional<RecorderScope> recorder;
        if (c.recorder >= 0)
        {
            recorder.emplace(c.recorder);
        }
        FX_Manager::fn_HitTint_Stop(Me());
        FX_Manager::fn_Hit(Me(), {0.15f, 0.03f, 0.5f}, {1.0f, 0.15f, 180.0f}, 2);
        Frame(kStep);
        EXPECT_EQ(Get(self, FX_Manager::mb_HitTint), c.running);
        EXPECT_EQ(DISP_IsRenderOptionOn(29), c.running);
        if (c.running)
        {
            EXPECT_LT(DISP_GetRenderOptionParam(29, 1), DISP_GetRenderOptionParam(29, 0)) << "darkened, red the least";
        }
    }
}

// Sub-command 110: the white flash (fade-out 1 s), an instant placement of the camera and the main
// actor's jump to the object, facing as it does.
TEST_F(FeedbackTest, TheFlashTeleportsTheMainActorToTheObject)
{
    OBJ_GameObject* to = Plain();
    AI_Obj_SetPosition(to, {4.0f, -2.0f, 1.0f});
    AI_Obj_SetSightAndUp(to, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Set(cam, Camera::mb_InstantPlacement, 0);
    Command(110, -1, 0.0f, 0.0f, to);
    EXPECT_EQ(Get(cam, Camera::mb_InstantPlacement), 1);
    MATH_Vector at{};
    AI_Obj_GetPosition(Puppet(), &at);
    EXPECT_FLOAT_EQ(at.x, 4.0f);
    EXPECT_FLOAT_EQ(at.y, -2.0f);
    MATH_Vector sight{};
    AI_Obj_GetSight(Puppet(), &sight);
    EXPECT_NEAR(sight.x, 1.0f, 1e-5f);
}

// The data's pushes move their objects by the sum of the running velocities, each for its own time.
TEST_F(FeedbackTest, PushesMoveTheirObjectsForTheirTimes)
{
    OBJ_GameObject* pushed = Plain();
    AI_Obj_SetPosition(pushed, {0.0f, 0.0f, 0.0f});
    SetAt(self, FX_Manager::mao_Push_Object, 4, RefOf(pushed));
    SetAt(self, FX_Manager::mav_Push_Velocity, {0, 4}, MATH_Vector{6.0f, 0.0f, 0.0f});
    SetAt(self, FX_Manager::maf_Push_Time, {0, 4}, 0.5f);
    SetAt(self, FX_Manager::mav_Push_Velocity, {2, 4}, MATH_Vector{0.0f, 3.0f, 0.0f});
    SetAt(self, FX_Manager::maf_Push_Time, {2, 4}, 0.25f);
    SetAt(self, FX_Manager::mav_Push_Velocity, {1, 4}, MATH_Vector{0.0f, 0.0f, 9.0f});
    Frames(60, kStep);
    MATH_Vector at{};
    AI_Obj_GetPosition(pushed, &at);
    EXPECT_NEAR(at.x, 3.0f, 0.11f);
    EXPECT_NEAR(at.y, 0.75f, 0.06f);
    EXPECT_FLOAT_EQ(at.z, 0.0f) << "a push without time does not move";
    EXPECT_EQ(GetAt(self, FX_Manager::maf_Push_Time, {0, 4}), 0.0f);
}

class RingTest : public FeedbackTest
{
protected:
    void SetUp() override
    {
        FeedbackTest::SetUp();
        copyA = Plain();
        copyB = Plain();
        MapObject(kCopyAKey, copyA);
        MapObject(kCopyBKey, copyB);
    }
    static MATH_Vector ScaleOf(OBJ_GameObject* object)
    {
        const MATH_Matrix* m = object->matrices;
        return {m->m[0][3], m->m[1][3], m->m[2][3]};
    }

    OBJ_GameObject* copyA = nullptr;
    OBJ_GameObject* copyB = nullptr;
};

// A ring scaled by 2 grows to (10, 10, 0.2) at 0.9 s; its level stays 255 until 0.73 s and reaches 0 at
// 1 s; 10.6 s after both ended the copies and the ring are destroyed.
TEST_F(RingTest, AScaledRingGrowsFadesAndGoesAfterItsWait)
{
    OBJ_GameObject* ring = Actor(FX_Ring::kModel);
    AI_Instance* r = AI_InstanceOfObject(ring);
    FX_Ring::fn_ScaleKeys(RefOf(ring), 2.0f);
    Frame(kStep);
    const ObjRef a = Get(r, VarOf<ObjRef>(FX_Ring::kVars, "mo_CopyA"));
    ASSERT_NE(ObjectOf(a), nullptr) << "the spawn made its copies";
    ASSERT_NE(ObjectOf(Get(r, VarOf<ObjRef>(FX_Ring::kVars, "mo_CopyB"))), nullptr);
    for (int i = 0; i < 54; ++i)
    {
        Frame(kStep);
    }
    const float time = Get(r, VarOf<float>(FX_Ring::kVars, "mf_Time"));
    ASSERT_NEAR(time, 0.9f, 1e-4f);
    const MATH_Vector scale = ScaleOf(ObjectOf(a));
    EXPECT_NEAR(scale.x, 10.0f, 1e-3f);
    EXPECT_NEAR(scale.y, 10.0f, 1e-3f);
    EXPECT_NEAR(scale.z, 0.2f, 1e-3f);
    EXPECT_EQ(Get(r, VarOf<std::int32_t>(FX_Ring::kVars, "mb_ScaleDone")), 0);
    Frames(4, kStep);
    EXPECT_EQ(Get(r, VarOf<std::int32_t>(FX_Ring::kVars, "mb_ScaleDone")), 1);
    EXPECT_EQ(Get(r, VarOf<std::int32_t>(FX_Ring::kVars, "mb_AlphaDone")), 0) << "the fade runs to 1 s";
    EXPECT_EQ(Get(r, VarOf<float>(FX_Ring::kVars, "mf_EndTime")), 0.0f);
    Frames(4, kStep);
    const float end = Get(r, VarOf<float>(FX_Ring::kVars, "mf_EndTime"));
    EXPECT_GT(end, 0.0f) << "both ended";
    Frames(600, kStep);
    EXPECT_FALSE(AI_Obj_WasDestroyed(ring));
    Frames(40, kStep);
    EXPECT_TRUE(AI_Obj_WasDestroyed(ring)) << "10.6 s after the end";
}

// The keys without a scale stay as the table has them; the scale touches no key time.
TEST_F(RingTest, TheScaleOfTheKeysLeavesTheirTimes)
{
    OBJ_GameObject* ring = Actor(FX_Ring::kModel);
    AI_Instance* r = AI_InstanceOfObject(ring);
    const auto keys = ArrayOf<MATH_Vector>(FX_Ring::kVars, "mav_ScaleKeys");
    const auto times = ArrayOf<float>(FX_Ring::kVars, "maf_ScaleTimes");
    EXPECT_FLOAT_EQ(GetAt(r, keys, 1).z, 3.0f);
    FX_Ring::fn_ScaleKeys(RefOf(ring), 0.5f);
    EXPECT_FLOAT_EQ(GetAt(r, keys, 1).z, 1.5f);
    EXPECT_FLOAT_EQ(GetAt(r, keys, 4).x, 2.5f);
    EXPECT_FLOAT_EQ(GetAt(r, times, 4), 0.9f);
    EXPECT_FLOAT_EQ(GetAt(r, times, 3), 0.65f);
}

class ShockwaveTest : public FeedbackTest
{
protected:
    OBJ_GameObject* Shockwave(float duration, float damage)
    {
        OBJ_GameObject* wave = Actor(FX_Shockwave::kModel, false);
        setVar<float>(wave, "mf_Duration", duration);
        setVar<float>(wave, "mf_StartScale", 1.0f);
        setVar<float>(wave, "mf_EndScale", 5.0f);
        setVar<float>(wave, "mf_RadiusFactor", 1.0f);
        setVar<float>(wave, "mf_Damage", damage);
        AI_RaiseEvent(wave, kEventInit);
        return wave;
    }
};

// The main actor 3 away is on the edge once the scale passes 1.5: he is hit once however long he stays,
// and never while he stands 0.15 or more above the ring.
TEST_F(ShockwaveTest, AShockwaveHitsTheMainActorOnceOnItsEdge)
{
    for (const auto& [height, hit] : {std::pair{0.1f, true}, {-2.0f, true}, {0.15f, false}})
    {
        SCOPED_TRACE(height);
        OBJ_GameObject* wave = Shockwave(1.0f, 25.0f);
        AI_Obj_SetPosition(wave, {0.0f, 0.0f, 0.0f});
        PuppetPath({{3.0f, 0.0f, height}});
        Frames(5, kStep);
        EXPECT_EQ(var<float>(wave, "mf_Damage"), 25.0f) << "not on the edge yet";
        Frames(65, kStep);
        EXPECT_EQ(var<float>(wave, "mf_Damage"), hit ? 0.0f : 25.0f);
        EXPECT_NEAR(var<float>(wave, "mf_Remaining"), 11.6f - 70 * kStep, 1e-3f);
    }
}

// A duration of no length grows at once to the end scale instead of dividing by it.
TEST_F(ShockwaveTest, AShockwaveOfNoDurationTakesItsEndScale)
{
    OBJ_GameObject* wave = Shockwave(0.0f, 0.0f);
    setVar<float>(wave, "mf_Remaining", 11.0f);
    Frame(kStep);
    EXPECT_FLOAT_EQ(wave->matrices->m[0][3], 5.0f);
}

} // namespace fx_manager_test
