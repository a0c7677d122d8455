// The special shots' candidates: a target of none leaves the table, the high shot from a focus object
// prefers the spots beside its facing, a fight event's fan takes its shape from the parameter and the
// event (two pairs of equal spots square to the middle, the height range given the other way round), and
// every spot of a fan looks at one point.
#include "scripts/camera/camera_place_cutshots.h"

#include "engine/ai/natives/aiobjplace.h"
#include "platform/crtrand.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_place.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/camera_scene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace camera_place_cutshots_test
{
constexpr std::uint32_t kFoeKey = 0x5C001030;

class CameraPlaceSpecialTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        LoadCameraScene(kAtA, {},
                        {{.key = Combat_Manager::kObjectKey, .model = &Combat_Manager::kModel},
                         {.key = kFoeKey, .at = {0.0f, 6.0f, 0.0f}}});
        cam = AI_InstanceOfObject(camera);
        foe = Ref(Placed(kFoeKey));
        Set(cam, Camera::mv_MainActorPosition, MATH_Vector{0.0f, 0.0f, 0.0f});
        Set(cam, Camera::mv_TargetPoint, MATH_Vector{0.0f, 0.0f, 1.0f});
    }
    std::int32_t Build(std::int32_t kind, ObjRef target)
    {
        std::int32_t ok = -1;
        Camera::fn_Place_SpecialCandidates(Ref(camera), &ok, kind, target, kNoObject);
        return ok;
    }
    MATH_Vector Spot(int i) const { return GetAt(cam, Camera::mav_Cand_Position, i); }
    // The point candidate i looks at.
    MATH_Vector Look(int i) const
    {
        const MATH_Vector at = Spot(i);
        const MATH_Vector offset = GetAt(cam, Camera::mav_Cand_LookOffset, i);
        return {at.x + offset.x, at.y + offset.y, at.z + offset.z};
    }
    // Seeds the generator so that its first draw in [0, 1] lies within (lo, hi].
    static void FirstDrawWithin(float lo, float hi)
    {
        for (unsigned seed = 1;; ++seed)
        {
            crt_srand(seed);
            const float r = static_cast<float>(crt_rand()) / 32767.0f;
            if (r > lo && r <= hi)
            {
                crt_srand(seed);
                return;
            }
        }
    }

    AI_Instance* cam = nullptr;
    ObjRef foe = kNoObject;
};

TEST_F(CameraPlaceSpecialTest, ATargetOfNoneLeavesTheTable)
{
    SetAt(cam, Camera::mav_Cand_Position, 0, MATH_Vector{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(Build(40, kNoObject), 0);
    EXPECT_FLOAT_EQ(Spot(0).z, 3.0f);
}

TEST_F(CameraPlaceSpecialTest, TheHighShotFromTheFocusPrefersTheSpotsBesideItsFacing)
{
    Set(cam, Camera::mo_Focus_Object, foe);
    ASSERT_EQ(Build(51, foe), 1);
    MATH_Vector facing{};
    AI_Obj_GetSight(Placed(kFoeKey), &facing);
    const float ahead = std::atan2(facing.y, facing.x);
    const float degrees[] = {15.0f, -15.0f, -165.0f, 165.0f};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const MATH_Vector at = Spot(i);
        EXPECT_FLOAT_EQ(at.z, 7.0f);
        EXPECT_NEAR(std::remainder(std::atan2(at.y - 6.0f, at.x) - ahead - degrees[i] * 0.017453f, 6.2831853f), 0.0f,
                    1e-4f);
        EXPECT_EQ(GetAt(cam, Camera::mai_Cand_Priority, i), i < 2 ? 1 : 0);
        EXPECT_FLOAT_EQ(Look(i).z, 1.0f) << "the player's look-at point";
    }
    EXPECT_LT(Get(cam, Camera::mi_Place_ChosenIndex), 2);
}

TEST_F(CameraPlaceSpecialTest, AFightEventsFanTakesItsShape)
{
    Set(cam, Camera::mi_Fight_EventKind, 10);
    Set(cam, Camera::mi_Fight_EventParam, 15);
    FirstDrawWithin(0.3f, 0.6f);
    Build(Camera::kPlaceFight, foe);
    // Square to either side of the middle (0, 3, 0): 0.5 out along the flattened direction to the camera's
    // target point, 3.5 up; candidates 0 and 1 the same, 2 and 3 the same.
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const MATH_Vector at = Spot(i);
        EXPECT_NEAR(std::fabs(at.x), 0.5f, 1e-5f);
        EXPECT_NEAR(at.y, 3.0f, 1e-5f);
        EXPECT_FLOAT_EQ(at.z, 3.5f);
        EXPECT_FLOAT_EQ(at.x, Spot(i ^ 1).x);
    }
    EXPECT_FLOAT_EQ(Spot(0).x, -Spot(2).x);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Cand_Roll), 0.0f);

    Set(cam, Camera::mi_Fight_EventKind, 77);
    Set(cam, Camera::mi_Fight_EventParam, 0);
    FirstDrawWithin(0.5f, 1.0f);
    Build(Camera::kPlaceFight, foe);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_GE(Spot(i).z, 1.5f) << i;
        EXPECT_LE(Spot(i).z, 1.6f) << i;
    }
}

TEST_F(CameraPlaceSpecialTest, EverySpotOfTheGenericFanLooksAtOnePoint)
{
    Set(cam, Camera::mb_Place_Static, 1);
    Build(40, foe);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const MATH_Vector look = Look(i);
        EXPECT_NEAR(look.x, 0.0f, 1e-4f);
        EXPECT_NEAR(look.y, 3.0f, 1e-4f);
        EXPECT_NEAR(look.z, 1.0f, 1e-4f) << "the lower of the two heights, raised by 1 for a static shot";
        const MATH_Vector at = Spot(i);
        const float out = std::hypot(at.x, at.y - 6.0f);
        EXPECT_GE(out, 2.9f);
        EXPECT_LE(out, 3.6f);
    }
}
} // namespace camera_place_cutshots_test
