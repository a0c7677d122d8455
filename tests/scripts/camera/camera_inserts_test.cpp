// The camera's inserts: the insert mode over the alternate and free-look sub-modes, the entry and exit
// requests of the transition behaviour, the two ends, a cinematic re-armed after its insert; the cut the
// player's hit asks for; and the screen fades.
#include "scripts/camera/camera_inserts.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectscript.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_transition.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/cinematic_model.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/camera_scene.h"
#include "tests/support/vector_expect.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace camera_inserts_test
{
// An attacker of the model whose blows the camera cuts to.
inline constexpr VarRow kAttackerVars[] = {{"unused", type::Int, 0}};
inline constexpr ModelDescription kCuttingAttacker = {.name = "CuttingAttacker",
                                                      .key = 0x32002491,
                                                      .variablesKey = kOwnVariablesFirst + 0x2A3,
                                                      .blockSize = 4,
                                                      .vars = kAttackerVars,
                                                      .keys = {},
                                                      .data = {}};
constexpr std::uint32_t kAttackerKey = 0x5C0012A0;
constexpr std::uint32_t kCinematicKey = 0x5C0012A1;
constexpr std::int32_t kFadeId = 1023;
const auto mi_PlayMode = VarOf<std::int32_t>(Cinematic::kVars, "mi_PlayMode");
const auto mb_Ended = VarOf<std::int32_t>(Cinematic::kVars, "mb_Ended");
const auto mb_Play = VarOf<std::int32_t>(Cinematic::kVars, "mb_Play");
const auto mi_RecordValue = VarOf<std::int32_t>(Cinematic::kVars, "mi_RecordValue");

class CameraInsertsTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        LoadCameraScene(kAtA, {},
                        {{.key = kAttackerKey, .model = &kCuttingAttacker},
                         {.key = kCinematicKey, .model = &Cinematic::kModel},
                         {.key = VCR_Manager::kObjectKey, .model = &VCR_Manager::kModel}});
        Frames(10);
        cam = AI_InstanceOfObject(camera);
    }
    void TearDown() override { CameraScene::TearDown(); }
    MATH_Vector Position() const
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(camera, &at);
        return at;
    }

    AI_Instance* cam = nullptr;
};

// In the alternate sub-mode the insert leaves the camera in sub-mode 2; in free look it gives the look
// back to the main actor first; either way the fixed behaviour holds the camera.
TEST_F(CameraInsertsTest, TheInsertModeHoldsTheCameraWithTheFixedBehaviour)
{
    const struct
    {
        std::int32_t sub, after, restore;
    } cases[] = {{Camera::kSubAlternate, Camera::kSubAlternate, 0}, {Camera::kSubFreeLook, 0, 1}, {0, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sub);
        Set(cam, Camera::mi_SubMode, c.sub);
        Set(cam, Camera::mb_FreeLook_RestoreActor, 0);
        Camera::fn_EnterInsertMode(Ref(camera));
        EXPECT_EQ(Get(cam, Camera::mi_SubMode), c.after);
        EXPECT_EQ(Get(cam, Camera::mb_FreeLook_RestoreActor), c.restore);
        EXPECT_TRUE(Track2Runs(Camera::kModeFixedKey));
    }
}

// The entry asks the transition behaviour for request 10, the exit for 11 from where the camera stands,
// aimed at the target.
TEST_F(CameraInsertsTest, TheEntryAndTheExitRequestTheirTransitions)
{
    OBJ_GameObject* target = Placed(kCinematicKey);
    Camera::fn_StartInsertTrans(Ref(camera), Ref(target), 1.5f, 1, 3);
    EXPECT_EQ(Get(cam, Camera::mi_Trans_Request), Camera::trans::kInsert);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Trans_Duration), 1.5f);
    EXPECT_EQ(Get(cam, Camera::mb_Trans_EffectAlways), 1);
    EXPECT_EQ(Get(cam, Camera::mb_Trans_RequestPending), 1);
    EXPECT_TRUE(Track2Runs(Camera::kModeTransitionKey));

    AI_Obj_SetPosition(camera, {1.0f, 2.0f, 3.0f});
    Set(cam, Camera::mb_Trans_RequestPending, 0);
    Camera::fn_StartInsertExit(Ref(camera), Ref(target), 0.7f, 0, 3);
    EXPECT_EQ(Get(cam, Camera::mi_Trans_Request), Camera::trans::kInsertToZone);
    EXPECT_FLOAT_EQ(Get(cam, Camera::mf_Trans_Duration), 0.7f);
    EXPECT_EQ(Get(cam, Camera::mb_Trans_RequestPending), 1);
    EXPECT_EQ(Get(cam, Camera::mo_OverrideObject), Ref(target));
    ExpectVectorEq(Get(cam, Camera::mv_Position), {1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(Track2Runs(Camera::kModeTransitionKey));
}

// The entry over a running special cut is reported and goes on.
TEST_F(CameraInsertsTest, AnInsertOverASpecialCutIsReportedAndGoesOn)
{
    Set(cam, Camera::mb_Place_Active, 1);
    m_diagnostics.clear();
    Camera::fn_StartInsertTrans(Ref(camera), kNoObject, 1.0f, 0, 1);
    Camera::fn_StartInsertCut(Ref(camera), kNoObject, 1);
    EXPECT_EQ(Get(cam, Camera::mi_Trans_Request), Camera::trans::kInsert);
    EXPECT_EQ(Diagnosed("===> Camera ASSERT : <==="), 2);
    EXPECT_EQ(Diagnosed("fn_StartInsertTrans && fnb_IsASpecialCutRunning"), 1);
    EXPECT_EQ(Diagnosed("fn_StartInsertCut && fnb_IsASpecialCutRunning"), 1);
}

// A cut end places the camera at once and remembers the target; the camera's side of the end holds the
// rewind a quarter second, forgets the trigger and re-arms a cinematic of modes 5 to 7 only.
TEST_F(CameraInsertsTest, TheEndsOfAnInsertBringTheCameraBack)
{
    OBJ_GameObject* cinematic = Placed(kCinematicKey);
    AI_Instance* cin = AI_InstanceOfObject(cinematic);
    Set(cam, Camera::mb_InstantPlacement, 0);
    Camera::fn_EndInsert(Ref(camera), Ref(cinematic), 3);
    EXPECT_EQ(Get(cam, Camera::mb_InstantPlacement), 1);
    EXPECT_EQ(Get(cam, Camera::mo_OverrideObject), Ref(cinematic));
    EXPECT_EQ(Get(cam, Camera::mb_OverrideAsked), 0) << "not in a free-camera zone";

    const struct
    {
        std::int32_t mode, kind;
        bool rearmed;
    } cases[] = {{5, 3, true}, {7, 3, true}, {4, 3, false}, {0, 3, false}, {6, 2, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " kind " << c.kind);
        setVar<float>(Placed(VCR_Manager::kObjectKey), "mf_BlockTime", 0.0f);
        Set(cin, mi_PlayMode, c.mode);
        Set(cin, mb_Ended, 1);
        Set(cin, mb_Play, 0);
        Set(cin, mi_RecordValue, 6);
        Set(cam, Camera::mb_InsertPlaying, 1);
        Set(cam, Camera::mo_InsertTrigger, Ref(zoneA));
        Camera::fn_EndInsertOnCamera(Ref(camera), Ref(zoneA), Ref(cinematic), c.kind);
        EXPECT_EQ(Get(cin, mb_Ended), c.rearmed ? 0 : 1);
        EXPECT_EQ(Get(cin, mb_Play), c.rearmed ? 1 : 0);
        EXPECT_EQ(Get(cin, mi_RecordValue), c.rearmed ? 65 : 6);
        EXPECT_EQ(Get(cam, Camera::mb_InsertPlaying), 0);
        EXPECT_EQ(Get(cam, Camera::mo_InsertTrigger), kNoObject);
        EXPECT_FLOAT_EQ(var<float>(Placed(VCR_Manager::kObjectKey), "mf_BlockTime"), 0.25f) << "rewinding held back";
    }
}

// The camera takes a trigger's insert over; a cinematic's (kind 3) holds the rewind a quarter second.
TEST_F(CameraInsertsTest, TheCameraTakesATriggersInsertOver)
{
    OBJ_GameObject* cinematic = Placed(kCinematicKey);
    for (const auto& [kind, hold] : {std::pair{2, 0.0f}, {3, 0.25f}})
    {
        SCOPED_TRACE(kind);
        setVar<float>(Placed(VCR_Manager::kObjectKey), "mf_BlockTime", 0.0f);
        Set(cam, Camera::mb_InsertPlaying, 0);
        Camera::fn_SetInsertTrigger(Ref(camera), Ref(zoneC), Ref(cinematic), kind);
        EXPECT_EQ(Get(cam, Camera::mb_InsertPlaying), 1);
        EXPECT_EQ(Get(cam, Camera::mo_InsertTrigger), Ref(zoneC));
        EXPECT_EQ(Get(cam, Camera::mo_OverrideObject), Ref(cinematic));
        EXPECT_FLOAT_EQ(var<float>(Placed(VCR_Manager::kObjectKey), "mf_BlockTime"), hold);
    }
}

// Only an attacker of the cutting model, with the flag and a blow of kind 1, 2, 7 or 12, asks for the
// direct cut of kind 3; another type of cut is reported and changes nothing.
TEST_F(CameraInsertsTest, APlayerHitCutsOnlyForTheCuttingBlows)
{
    OBJ_GameObject* attacker = Placed(kAttackerKey);
    const struct
    {
        OBJ_GameObject* attacker;
        std::int32_t kind, flag;
        bool cuts;
    } cases[] = {
        {attacker, 1, 1, true},  {attacker, 2, 1, true},  {attacker, 7, 1, true}, {attacker, 12, 1, true},
        {attacker, 3, 1, false}, {attacker, 1, 0, false}, {actor, 1, 1, false},   {nullptr, 1, 1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " flag " << c.flag);
        Set(cam, Camera::mi_Place_Kind, 0);
        Set(cam, Camera::mb_Place_Active, 0);
        Set(cam, Camera::mb_DynamicPlacements, 1);
        Set(cam, Camera::mi_SubMode, 0);
        Camera::fn_CC_OnPlayerHit(Ref(camera), Ref(c.attacker), c.kind, c.flag);
        EXPECT_EQ(Get(cam, Camera::mi_Place_Kind), c.cuts ? 3 : 0);
    }
    Set(cam, Camera::mb_Place_Active, 0);
    Camera::fn_CC_AskForCut(Ref(camera), 1);
    EXPECT_EQ(Get(cam, Camera::mi_Place_Kind), 0);
    EXPECT_EQ(Diagnosed("fn_CC_AskForCut :: Unknown Cam Special Cut"), 1);
}

TEST_F(CameraInsertsTest, TheFadeToBlackHoldsBlackHalfASecond)
{
    Camera::fn_FadeToBlack(Ref(camera));
    GFX_EffectList* list = GFX_ScriptList(kFadeId);
    ASSERT_NE(GFX_FindEffectInList(list, kFadeId), nullptr);
    EXPECT_EQ(static_cast<std::uint32_t>(GFX_GetEffectIntParam(list, kFadeId, 25100)), 0xFF000000u);
    EXPECT_FLOAT_EQ(GFX_GetEffectFloatParam(list, kFadeId, 25000), 0.0f);
    EXPECT_FLOAT_EQ(GFX_GetEffectFloatParam(list, kFadeId, 25001), 0.5f);
    EXPECT_FLOAT_EQ(GFX_GetEffectFloatParam(list, kFadeId, 25002), 0.0f);
}

} // namespace camera_inserts_test
