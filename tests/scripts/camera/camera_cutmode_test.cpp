// The special cut: a committed placement on track 2 jumps the camera there, follows its subject by kind
// and ends when the kind's hold time has passed: the delayed focus shot's 4.1 s with its time scale
// rising from 0.2 to 0.5, a static cut that holds its placement, the look past the main actor, and the
// hold-time table.
#include "scripts/camera/camera_cutmode.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_place.h"
#include "scripts/camera/camera_slowmotion.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/camera_scene.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace camera_cutmode_test
{
class CameraSpecialCutTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        LoadCameraScene(kAtA, {}, {{.key = Combat_Manager::kObjectKey, .model = &Combat_Manager::kModel}});
        cam = AI_InstanceOfObject(camera);
        Set(cam, Camera::mb_DynamicPlacements, 1);
        Set(cam, Camera::mb_SlowMo_Free, 1);
    }
    void TearDown() override
    {
        AI_Time_SetTimeScale(1.0f);
        CameraScene::TearDown();
    }
    void Commit(std::int32_t kind, float timeScale, std::int32_t isStatic)
    {
        std::int32_t ok = 0;
        Camera::fn_Place_Commit(Ref(camera), &ok, kind, kAt, {0.0f, 1.0f, 0.0f}, 0.0f, 1.6f, timeScale, -1.0f,
                                isStatic);
        ASSERT_EQ(ok, 1);
    }
    MATH_Vector Position() const
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(camera, &at);
        return at;
    }

    static constexpr MATH_Vector kAt{2.0f, -4.0f, 3.0f};
    AI_Instance* cam = nullptr;
};

// The delayed focus shot (kind 51) under the placement's slow motion: 0.2 for the first 0.82 s, then the
// elapsed fraction of its 4.1 s, 0.5 from 2.05 s; the camera stays where the cut put it, and the end gives
// the time back.
TEST_F(CameraSpecialCutTest, TheDelayedFocusShotLastsItsHoldTimeAndSpeedsTimeUp)
{
    Frames(4);
    std::int32_t ok = 0;
    Camera::fnb_SlowMotion_Start(Ref(camera), &ok, -1.0f, Camera::kSlowMoPlacement);
    ASSERT_EQ(ok, 1);
    Commit(Camera::kPlaceDelayedFocus, 0.2f, 0);
    Frame();
    ASSERT_EQ(Get(cam, Camera::mi_SpecialCut_State), 2);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Fight_HoldTime), 4.1f);
    const float start = Get(cam, Camera::mf_Fight_LastReactionTime);
    float elapsed = 0.0f;
    while (Get(cam, Camera::mb_Place_Active) != 0)
    {
        ASSERT_LT(elapsed, 4.2f) << "the cut ends by its hold time";
        const MATH_Vector at = Position();
        ASSERT_FLOAT_EQ(at.x, kAt.x) << elapsed;
        ASSERT_FLOAT_EQ(at.z, kAt.z) << elapsed;
        const float scale = AI_Time_GetTimeScale();
        if (elapsed > 0.05f && elapsed < 0.8f)
        {
            ASSERT_FLOAT_EQ(scale, 0.2f) << elapsed;
        }
        else if (elapsed > 1.0f && elapsed < 2.0f)
        {
            ASSERT_NEAR(scale, elapsed / 4.1f, 0.01f) << elapsed;
        }
        else if (elapsed > 2.1f)
        {
            ASSERT_FLOAT_EQ(scale, 0.5f) << elapsed;
        }
        Frame();
        elapsed = Get(cam, Camera::mf_PlayTime) - start;
    }
    EXPECT_GE(elapsed, 4.1f);
    EXPECT_EQ(Get(cam, Camera::mi_Place_Kind), Camera::kPlaceNone);
    EXPECT_EQ(Get(cam, Camera::mi_SpecialCut_State), 0);
    EXPECT_EQ(Get(cam, Camera::mb_SlowMo_Free), 1) << "the slow motion went back";
    EXPECT_FLOAT_EQ(AI_Time_GetTimeScale(), 1.0f);
}

// A static cut stays exactly on its committed placement until its hold time (1.9 s for the focus shot).
TEST_F(CameraSpecialCutTest, AStaticCutHoldsItsPlacement)
{
    Frames(4);
    Commit(52, -1.0f, 1);
    Frame();
    const float start = Get(cam, Camera::mf_Fight_LastReactionTime);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Fight_HoldTime), 1.9f);
    MoveActor({1.0f, 1.0f, 0.0f});
    while (Get(cam, Camera::mb_Place_Active) != 0)
    {
        const MATH_Vector at = Position();
        ASSERT_FLOAT_EQ(at.x, kAt.x);
        ASSERT_FLOAT_EQ(at.y, kAt.y);
        MATH_Vector sight{};
        AI_Obj_GetSight(camera, &sight);
        ASSERT_NEAR(sight.y, 1.0f, 1e-5f);
        Frame();
    }
    EXPECT_NEAR(Get(cam, Camera::mf_PlayTime) - start, 1.9f, 0.02f);
}

TEST_F(CameraSpecialCutTest, TheHoldTimeFollowsTheKindAndTheEventAnswered)
{
    struct Case
    {
        std::int32_t kind;
        std::int32_t event;
        std::int32_t parameter;
        float hold;
    };
    const Case cases[] = {
        {2, 0, 0, -1.0f},   {8, 0, 0, -1.0f},   {5, 0, 0, 1.5f},     {30, 0, 0, 1.5f},
        {70, 0, 0, 1.5f},   {51, 0, 0, 4.1f},   {52, 0, 0, 1.9f},    {40, 0, 0, 1.5f},
        {31, 10, 12, 0.3f}, {31, 10, 15, 1.1f}, {31, 10, 14, -1.0f}, {31, 33, 2, 0.6f},
        {31, 39, 0, 0.8f},  {31, 77, 0, 0.8f},  {31, 72, 0, 1.75f},  {31, 91, 0, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.event << " " << c.parameter);
        Set(cam, Camera::mi_Fight_EventKind, c.event);
        Set(cam, Camera::mi_Fight_EventParam, c.parameter);
        Camera::fn_SpecialCut_SetHoldTime(Ref(camera), c.kind);
        EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Fight_HoldTime), c.hold);
    }
}
} // namespace camera_cutmode_test
