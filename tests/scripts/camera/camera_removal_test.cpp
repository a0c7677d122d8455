// Objects of other models that the camera names, removed while it names them: a generated foe taken as
// the focus and as a fight event's object is destroyed mid-run, and nothing of the camera names it in the
// frames after (the sanitizer sees any read of the freed block).
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/gameobject.h"
#include "platform/crtrand.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_fightreaction.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_calllog.h"
#include "tests/support/camera_scene.h"
#include "tests/support/fighter_models.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace
{
constexpr std::uint32_t kFoeKey = 0x5C001030;
constexpr auto kInsertFrequency = VarOf<std::int32_t>(Universe::kVars, "Univ_CameraInsertFrequency");

class CameraRemovalTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        LoadCameraScene(kAtA, {},
                        {{.key = Combat_Manager::kObjectKey, .model = &Combat_Manager::kModel},
                         {.key = kFoeKey, .model = &fighter_models::kTestFighter, .at = {3.0f, 0.0f, 0.0f}}});
        cam = AI_InstanceOfObject(camera);
        Set(cam, Camera::mf_PlayTime, 100.0f);
        Set(cam, Camera::mi_Fight_EventKind, -1);
        Set(cam, Camera::mb_SlowMo_Free, 1);
        Set(cam, Camera::mi_SlowMo_Kind, Camera::kSlowMoNone);
        Set(cam, Camera::mb_DynamicPlacements, 1);
        Set(camera::GameState(), kInsertFrequency, 3);
        Talvan::RecordStandIns(true);
        Talvan::SetStandInAnswer("Camera::fn_Place_SpecialCandidates", 1.0);
    }
    void TearDown() override
    {
        Talvan::RecordStandIns(false);
        AI_Time_SetTimeScale(1.0f);
        CameraScene::TearDown();
    }
    // A foe the level generates from the placed one, as spawners do.
    OBJ_GameObject* Generated()
    {
        OBJ_GameObject* foe = AI_Obj_Duplicate(Placed(kFoeKey), {3.0f, 1.0f, 0.0f}, nullptr);
        EXPECT_NE(foe, nullptr);
        EXPECT_NE(foe->identityFlags & OBJ_ID_GENERATED, 0u);
        return foe;
    }
    std::int32_t Ask(std::int32_t id, ObjRef sender, bool fightEvent)
    {
        AI_Message request;
        AI_Msg_Reset(&request);
        request.id = id;
        request.sender = sender;
        AI_Message reply;
        (fightEvent ? Camera::fnm_ProcessFightEvent : Camera::fnm_ProcessRequest)(Ref(camera), &reply, &request);
        return reply.id;
    }

    AI_Instance* cam = nullptr;
};

TEST_F(CameraRemovalTest, AGeneratedFoeDestroyedAsFocusAndEventObjectIsForgotten)
{
    Frames(4);
    OBJ_GameObject* foe = Generated();
    OBJ_GameObject* other = Generated();
    const ObjRef gone = Ref(foe);
    ASSERT_EQ(Ask(201, Ref(other), false), 201);
    ASSERT_EQ(Ask(202, Ref(other), false), 202);
    ASSERT_EQ(Ask(201, gone, false), 201);
    ASSERT_EQ(Get(cam, Camera::mo_Focus_Object), gone);
    crt_srand(1);
    ASSERT_EQ(Ask(72, gone, true), 72);
    ASSERT_EQ(Get(cam, Camera::mo_Fight_EventObject), gone);
    Frames(10);
    // The foe that was the focus before goes first: the camera still watches it, and keeps what it names.
    AI_Obj_Destroy(other);
    AI_Obj_ClearDestroyedList();
    EXPECT_EQ(Get(cam, Camera::mo_Focus_Object), gone);

    AI_Obj_Destroy(foe);
    AI_Obj_ClearDestroyedList();
    EXPECT_EQ(Get(cam, Camera::mo_Focus_Object), kNoObject);
    EXPECT_EQ(Get(cam, Camera::mb_Focus_Active), 0);
    EXPECT_EQ(Get(cam, Camera::mo_Fight_EventObject), kNoObject);
    Frames(30);
    EXPECT_EQ(Ask(78, gone, true), Camera::kUnhandledAnswer) << "the end event of a reaction whose object left";
}
} // namespace
