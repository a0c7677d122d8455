// The camera's spine in a scene: its state after the start and every frame, the zones registering and
// the camera choosing among them, and a zone removed while the camera holds it.
#include "engine/ai/aimessages.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/airun.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aiview.h"
#include "engine/base/engclock.h"
#include "engine/sound/soundglue.h"
#include "engine/world/engglobals.h"
#include "engine/world/eventtracks.h"
#include "engine/world/hierarchy.h"
#include "engine/world/recorder.h"
#include "engine/world/recorderappend.h"
#include "engine/world/soundlistener.h"
#include "engine/world/typedrecords.h"
#include "engine/world/worldinfo.h"
#include "pc/render/renderoptions.h"
#include "platform/addr32.h"
#include "scripts/camera/cam_inserttrigger.h"
#include "scripts/camera/cam_inserttrigger_model.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/cam_manager_vars.h"
#include "scripts/camera/camera_idle.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_tracks.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_zonemode.h"
#include "scripts/camera/cinematic_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/camera_scene.h"
#include "tests/support/stored_post_effects.h"
#include "tools/archive/worldwriter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

using namespace scripts;

namespace camera_scene_test
{
class CameraSceneTest : public CameraScene
{
protected:
    std::int32_t Int(OBJ_GameObject* object, const char* name) { return var<std::int32_t>(object, name); }
    ObjRef Obj(OBJ_GameObject* object, const char* name) { return var<ObjRef>(object, name); }
    ObjRef ZoneAt(std::int32_t slot, std::int32_t row)
    {
        return GetAt(AI_InstanceOfObject(manager), CAM_Manager::mao_Zones, {slot, row});
    }
    std::int32_t KeyAt(std::int32_t slot, std::int32_t row)
    {
        return GetAt(AI_InstanceOfObject(manager), CAM_Manager::mai_ZoneKeys, {slot, row});
    }
    bool ManagerTrack2Runs(std::uint32_t functionKey)
    {
        return ADDR32_FromPtr(AI_InstanceOfObject(manager)->tracks[2].function) ==
               AI_ResolveKey(type::Function, functionKey);
    }
    std::int32_t CountOf(std::int32_t row)
    {
        return GetAt(AI_InstanceOfObject(manager), CAM_Manager::mai_ZoneCount, row);
    }
};

// The camera in zone A of type 2: without mb_KeepCollision it takes type 3 and clears zone mask A of itself
// and its two spheres; with it, type 0 and full masks.
struct TypeCase
{
    std::int32_t keepCollision;
    std::int32_t type;
    std::int32_t mask;
};

class CameraTypeTest : public CameraSceneTest, public testing::WithParamInterface<TypeCase>
{
};

TEST_P(CameraTypeTest, TheCameraStartsAndTypesItselfInItsZone)
{
    const TypeCase c = GetParam();
    LoadCameraScene(kAtA, {.keepCollisionA = c.keepCollision});
    Frame();
    EXPECT_EQ(Int(camera, "mi_LoopSoundId"), -2);
    EXPECT_FLOAT_EQ(var<float>(camera, "mf_IdleStartTime"), var<float>(camera, "mf_PlayTime"))
        << "a calm scene starts the idle period at once";
    EXPECT_EQ(Int(camera, "mi_IdleLookState"), -1) << "the model data's value";
    EXPECT_FLOAT_EQ(var<float>(camera, "mf_LookStickX"), 0.0f);
    Frames(10);
    ASSERT_EQ(Obj(camera, "mo_CurrentZone"), Ref(zoneA));
    EXPECT_EQ(Int(camera, "mi_CameraType"), c.type);
    for (OBJ_GameObject* object : {camera, inner, outer})
    {
        EXPECT_EQ(AI_Col_GetZoneMaskA(object) & 0xFFFF, c.mask);
    }
    EXPECT_EQ(Int(camera, "mi_FrameCount"), 11);
    const float before = var<float>(camera, "mf_PlayTime");
    Frames(6, 0.5f);
    EXPECT_NEAR(var<float>(camera, "mf_PlayTime") - before, 3.0f, 1e-4f) << "the clock at the actor's factor";
}

// Sound on with the engine's listener, put back when the test ends, however it ends.
struct Heard
{
    Heard()
    {
        SNDG_SoundOn = 1;
        SNDG_SilentMode = 0;
        SNDG_CreateListener(nullptr);
    }
    ~Heard()
    {
        SNDG_FreeListener();
        SNDG_SoundOn = soundOn;
        SNDG_SilentMode = silent;
    }
    const std::uint8_t soundOn = SNDG_SoundOn;
    const std::uint8_t silent = SNDG_SilentMode;
};

// The rewind recorder installed as the engine's, recording the main actor's field-of-view records, and
// taken away when the test ends.
struct Rewound
{
    explicit Rewound(OBJ_GameObject* mainActor) : actor(mainActor)
    {
        WOR_LoadListKeyTable();
        VCR_Init(&recorder);
        ENG_Recorder = &recorder;
        actor->extended->extendedFlags |= kRecordsFieldOfView;
        VCR_AddObject(&recorder, actor);
    }
    ~Rewound()
    {
        ENG_Recorder = nullptr;
        VCR_Destroy(&recorder);
        actor->extended->extendedFlags &= ~kRecordsFieldOfView;
        WOR_FreeWorldTables();
    }
    // The field of view of each record, oldest first.
    std::vector<float> FieldOfViews()
    {
        std::vector<float> values;
        EVE_Track* track = nullptr;
        EVE_RunState* state = nullptr;
        VCR_Entry* entry = VCR_FindEntry(&recorder, actor);
        for (int i = 0; entry && VCR_TrackOf(entry, VCR_ASPECT_FIELD_OF_VIEW, &track, &state) && i < track->eventCount;
             ++i)
        {
            values.push_back(
                reinterpret_cast<const EVE_FieldOfViewRecord*>(EVE_GetRecord(EVE_GetEvent(track, state, i)))->value);
        }
        return values;
    }
    static constexpr std::uint16_t kRecordsFieldOfView = 0x0020;
    OBJ_GameObject* actor;
    VCR_Recorder recorder{};
};

// The start binds view 0 to the camera at field of view 1.4, recorded for the rewind; the initialisation
// makes the camera the listener, held between 1.5 and 5.0 units of the puppet.
TEST_F(CameraSceneTest, TheStartShowsTheCameraAndTheInitialisationHooksTheListener)
{
    Heard heard;
    const std::vector<std::uint8_t> lists = tvm_tools::WriteListKeyTable(0, {{0x0F000001, "scene"}}).bytes;
    m_archiveItems = {{tvm_tools::kListKeyTableDirect, lists}, {tvm_tools::kListKeyTableStreaming, lists}};
    LoadCameraScene(kAtA, {});
    ShowView();
    AI_View_SetFieldOfView(0, 1.4f);
    Rewound rewound(actor);

    AI_CurObject = AI_CallObject = camera;
    AI_CurInstance = AI_CallInstance = AI_InstanceOfObject(camera);
    Camera::bhv_start();
    EXPECT_EQ(AI_View_GetCameraObject(0), camera);
    EXPECT_FLOAT_EQ(AI_View_GetFieldOfView(0), 1.4f);
    const std::vector<float> recorded = rewound.FieldOfViews();
    ASSERT_EQ(recorded.size(), 2u) << "the detour makes 1.4 a change, so that it is recorded";
    EXPECT_FLOAT_EQ(recorded[0], 0.4f);
    EXPECT_FLOAT_EQ(recorded[1], 1.4f);

    const MATH_Vector far{0.0f, -20.0f, 0.0f};
    OBJ_SetMatrixTranslation(camera, &far);
    MATH_Vector at{};
    SNDG_GetListener()->GetPosition(&at);
    EXPECT_FLOAT_EQ(at.y, 0.0f) << "no listener camera before the initialisation";
    Frame();
    OBJ_SetMatrixTranslation(camera, &far);
    EXPECT_EQ(SNDG_GetListener()->GetActor(), actor);
    SNDG_GetListener()->GetPosition(&at);
    EXPECT_NEAR(at.y, -5.0f, 1e-4f) << "the camera is heard at most 5.0 from the puppet";
    const MATH_Vector near{0.0f, -0.5f, 0.0f};
    OBJ_SetMatrixTranslation(camera, &near);
    SNDG_GetListener()->GetPosition(&at);
    EXPECT_NEAR(at.y, -1.5f, 1e-4f) << "and at least 1.5";
}

INSTANTIATE_TEST_SUITE_P(KeepCollision, CameraTypeTest, testing::Values(TypeCase{0, 3, 0}, TypeCase{1, 0, 0xFFFF}));

TEST_F(CameraSceneTest, ZonesRegisterAndTheCameraChooses)
{
    LoadCameraScene(kAtA, {});
    EXPECT_EQ(Get(ENG_UniverseInstance, Universe::kCamManagerPresent), 1);
    ASSERT_EQ(CountOf(0), 3);
    EXPECT_EQ(CountOf(1), 1) << "C is used as an alternate camera";
    EXPECT_EQ(ZoneAt(0, 0), Ref(zoneD));
    EXPECT_EQ(ZoneAt(1, 0), Ref(zoneA));
    EXPECT_EQ(ZoneAt(2, 0), Ref(zoneB));
    EXPECT_EQ(ZoneAt(0, 1), Ref(zoneC));
    EXPECT_EQ(KeyAt(1, 0), AI_Obj_GetKey(zoneA));
    EXPECT_EQ(var<std::int32_t>(manager, "mi_RequestedMode"), 5);

    Frames(6);
    EXPECT_EQ(var<std::int32_t>(manager, "mi_Mode"), 1);
    EXPECT_EQ(Obj(camera, "mo_CurrentZone"), Ref(zoneA));
    EXPECT_EQ(Obj(camera, "mo_PreviousZone"), Ref(zoneD));
    // The follow camera of the first frame, with no zone yet, starts the selection, which takes A before
    // the manager's start puts the default zone in; the selection then takes A again.
    EXPECT_EQ(History(), (std::vector<ObjRef>{Ref(zoneA), Ref(zoneD), Ref(zoneA)}));
    EXPECT_EQ(Int(camera, "mi_ZoneRelation"), Camera::kRelationCut);
    EXPECT_TRUE(Track2Runs(Camera::kModeZoneKey));

    // Into B after A's hold time: A's relation 3 toward B blends, with A's rates for B.
    Frames(30);
    MoveActor(kAtB);
    for (int i = 0; i < 5 && Obj(camera, "mo_CurrentZone") != Ref(zoneB); ++i)
    {
        Frame();
    }
    ASSERT_EQ(Obj(camera, "mo_CurrentZone"), Ref(zoneB));
    EXPECT_EQ(Obj(camera, "mo_PreviousZone"), Ref(zoneA));
    EXPECT_EQ(Int(camera, "mi_ZoneRelation"), Camera::kRelationBlendA);
    EXPECT_EQ(Int(camera, "mi_TransitionType"), Camera::kTransitionSameType);
    EXPECT_FLOAT_EQ(var<float>(camera, "mf_Trans_StartRate"), 2.5f) << "0.05 is below 0.1";
    EXPECT_FLOAT_EQ(var<float>(camera, "mf_Trans_EndRate"), 0.8f);
    for (const char* flag : {"mb_Trans_PositionBlending", "mb_Trans_SightBlending", "mb_Trans_FOVBlending"})
    {
        EXPECT_EQ(Int(camera, flag), 1) << flag << " in the frame of the switch";
    }

    // Back to A before B's return hold: B stays; after it, A is current again.
    MoveActor(kAtA);
    Frames(30);
    EXPECT_EQ(Obj(camera, "mo_CurrentZone"), Ref(zoneB));
    Frames(120);
    EXPECT_EQ(Obj(camera, "mo_CurrentZone"), Ref(zoneA));
}

TEST_F(CameraSceneTest, ARemovedZoneLeavesNoReferenceBehind)
{
    LoadCameraScene(kAtA, {});
    Frames(40);
    MoveActor(kAtB);
    Frames(3);
    ASSERT_EQ(Obj(camera, "mo_CurrentZone"), Ref(zoneB));
    ASSERT_EQ(Obj(camera, "mo_PreviousZone"), Ref(zoneA));
    setVar<ObjRef>(camera, "mo_CurrentAltZone", Ref(zoneC));
    setVar<ObjRef>(camera, "mo_LastChosenAltZone", Ref(zoneC));
    MoveActor(kAtA);
    m_diagnostics.clear();

    // The zone's object leaves its world: event 6.
    AI_RaiseEvent(zoneB, kEventRemoval);
    EXPECT_EQ(Diagnosed("Camera::fn_TargetZ_RemoveZone : CurrentZone Cleared"), 1);
    EXPECT_EQ(Obj(camera, "mo_CurrentZone"), kNoObject);
    EXPECT_EQ(CountOf(0), 2);
    EXPECT_EQ(ZoneAt(2, 0), kNoObject);
    bool keyKept = false;
    for (int i = 0; i < static_cast<int>(Camera::kHistory); ++i)
    {
        EXPECT_NE(GetAt(AI_InstanceOfObject(camera), Camera::mao_History_Zones, i), Ref(zoneB));
        keyKept |= HistoryKey(i) == AI_Obj_GetKey(zoneB);
    }
    EXPECT_TRUE(keyKept) << "the history keeps B's key without its object";
    Frames(40);
    EXPECT_EQ(Obj(camera, "mo_CurrentZone"), Ref(zoneA));

    AI_RaiseEvent(zoneC, kEventRemoval);
    EXPECT_EQ(CountOf(1), 0);
    EXPECT_EQ(Obj(camera, "mo_CurrentAltZone"), kNoObject);
    EXPECT_EQ(Obj(camera, "mo_LastChosenAltZone"), kNoObject);
    Frames(10);
    EXPECT_EQ(Obj(camera, "mo_CurrentZone"), Ref(zoneA));
}

// The manager keeps what its zones resolve to from turn to turn, never their words: a zone switched off
// and on between turns is passed over and then taken.
TEST_F(CameraSceneTest, AZoneSwitchedOffAndOnBetweenTurnsIsPassedOverAndThenTaken)
{
    LoadCameraScene(kAtA, {});
    Frames(40);
    ASSERT_EQ(Obj(camera, "mo_CurrentZone"), Ref(zoneA));
    setVar<std::int32_t>(zoneB, "mb_Active", 0);
    MoveActor(kAtB);
    Frames(10);
    EXPECT_NE(Obj(camera, "mo_CurrentZone"), Ref(zoneB));
    setVar<std::int32_t>(zoneB, "mb_Active", 1);
    Frames(3);
    EXPECT_EQ(Obj(camera, "mo_CurrentZone"), Ref(zoneB));
}

} // namespace camera_scene_test

namespace camera_scene_test
{
TEST_F(CameraSceneTest, ACinematicHandsTheCameraBack)
{
    constexpr std::uint32_t kCinematicKey = 0x5C001030;
    constexpr std::uint32_t kTriggerKey = 0x5C001031;
    LoadCameraScene(
        kAtA, {.actorModel = &Talvan::kModel},
        {{.key = kCinematicKey, .model = &Cinematic::kModel, .overrides = {{"mb_Play", 1}}, .messageQueue = true},
         {.key = kTriggerKey,
          .model = &Cam_InsertTrigger::kModel,
          .overrides = {{"mi_State", 6}, {"mf_OutTime", std::bit_cast<std::uint32_t>(0.5f)}}}});
    OBJ_GameObject* cinematic = Placed(kCinematicKey);
    Frames(10);
    ASSERT_EQ(var<std::int32_t>(manager, "mi_Mode"), 1);
    // The manager's side alone: the cinematic leaves its messages queued instead of playing.
    {
        AI_ProcedureScope scope(cinematic, AI_InstanceOfObject(cinematic));
        AI_Flow_StopTrack(0);
    }
    setVar<std::int32_t>(actor, "mb_InputOn", 1);
    CAM_Manager::fn_RequestCinematic(Ref(manager), Ref(cinematic));
    Frames(3);
    EXPECT_EQ(var<std::int32_t>(manager, "mi_Mode"), 4);
    EXPECT_TRUE(ManagerTrack2Runs(CAM_Manager::kWaitCinematicKey));
    EXPECT_EQ(Int(camera, "mi_CurrentMode"), 4);
    EXPECT_TRUE(Track2Runs(Camera::kResumeModeKey));
    const std::size_t queued = AI_Msg_GetCount(cinematic);
    EXPECT_GE(queued, 1u);
    Frame();
    EXPECT_EQ(AI_Msg_GetCount(cinematic), queued + 1) << "110 each frame while ready";
    EXPECT_EQ(var<std::int32_t>(actor, "mb_InputOn"), 0) << "the player's input is off during the cinematic";

    setVar<std::int32_t>(cinematic, "mb_Ended", 1);
    setVar<ObjRef>(cinematic, "mo_Requester", Ref(Placed(kTriggerKey)));
    Frame();
    EXPECT_EQ(Int(camera, "mi_CurrentMode"), 1);
    EXPECT_EQ(Int(camera, "mi_RequestedMode"), 1);
    EXPECT_EQ(var<ObjRef>(manager, "mo_Cinematic"), kNoObject);
    EXPECT_EQ(var<std::int32_t>(manager, "mi_Mode"), 4) << "the return delay runs";
    Frames(3, 0.1f);
    EXPECT_EQ(var<std::int32_t>(manager, "mi_Mode"), 4);
    Frames(3, 0.1f);
    EXPECT_EQ(var<std::int32_t>(manager, "mi_Mode"), 1);
    EXPECT_TRUE(ManagerTrack2Runs(CAM_Manager::kZoneModeKey));
}

} // namespace camera_scene_test

namespace camera_scene_test
{
// Waypoint data on zones A and B: the camera 6 behind and 3 above the target, its height taken from the
// zone's reference along the reference's z and kept in a box whose floor is 1, looking at the target.
class CameraZoneModeTest : public CameraSceneTest
{
protected:
    virtual std::vector<SceneObject> Extras() { return {}; }
    void SetUp() override
    {
        CameraSceneTest::SetUp();
        LoadCameraScene(kAtA, {}, Extras());
        ShowView();
        for (OBJ_GameObject* zone : {zoneA, zoneB})
        {
            setVar<MATH_Vector>(zone, "mv_WaypointOffset", {0.0f, -6.0f, 3.0f});
            setVar<std::int32_t>(zone, "mi_WaypointAxes", 4);
            setVar<std::int32_t>(zone, "mb_KeepInBox", 1);
            setVar<MATH_Vector>(zone, "mv_BoxMin", {-20.0f, -20.0f, 1.0f});
            setVar<MATH_Vector>(zone, "mv_BoxMax", {20.0f, 20.0f, 10.0f});
            setVar<MATH_Vector>(zone, "mv_BoxMargin", {});
            setVar<std::int32_t>(zone, "mb_UseSighting", 1);
            setVar<float>(zone, "mf_FOV", 1.2f);
        }
    }
    MATH_Vector Position()
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(camera, &at);
        return at;
    }
    MATH_Vector Sight()
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(camera, &sight);
        return sight;
    }
};

TEST_F(CameraZoneModeTest, TheCameraStandsWhereItsZoneSaysAndBlendsIntoTheNext)
{
    Frames(6);
    ASSERT_EQ(Obj(camera, "mo_CurrentZone"), Ref(zoneA));
    ASSERT_TRUE(Track2Runs(Camera::kModeZoneKey));
    Frames(2);
    MATH_Vector at = Position();
    EXPECT_NEAR(at.x, 0.0f, 1e-4f);
    EXPECT_NEAR(at.y, -6.0f, 1e-4f);
    EXPECT_NEAR(at.z, 1.0f, 1e-4f) << "the reference's height, then the box's floor";
    const MATH_Vector sight = Sight();
    EXPECT_NEAR(sight.y, 1.0f, 1e-4f) << "toward the target point raised by 1";
    EXPECT_NEAR(AI_View_GetFieldOfView(0), 1.2f, 1e-5f);

    // Into B with relation 3: B stands the camera 8 behind rather than 6, and its field of view is wider;
    // position and field of view blend together on the line from where A put the camera.
    setVar<MATH_Vector>(zoneB, "mv_WaypointOffset", {0.0f, -8.0f, 3.0f});
    setVar<float>(zoneB, "mf_FOV", 1.6f);
    Frames(30);
    MoveActor(kAtB);
    for (int i = 0; i < 5 && Obj(camera, "mo_CurrentZone") != Ref(zoneB); ++i)
    {
        Frame();
    }
    ASSERT_EQ(Obj(camera, "mo_CurrentZone"), Ref(zoneB));
    bool between = false;
    for (int i = 0; i < 120 && Int(camera, "mb_Trans_PositionBlending") != 0; ++i)
    {
        Frame();
        at = Position();
        const float f = var<float>(camera, "mf_Trans_PositionProgress");
        if (Int(camera, "mb_Trans_PositionBlending") != 0)
        {
            between |= at.y < -6.1f && at.y > -7.9f;
            EXPECT_NEAR(at.x, kAtB.x, 1e-3f);
            EXPECT_NEAR(at.y, -6.0f - 2.0f * f, 1e-3f) << "on the line from the recorded start";
            EXPECT_NEAR(AI_View_GetFieldOfView(0), 1.2f + 0.4f * f, 1e-3f) << "the field of view arrives with it";
        }
    }
    EXPECT_TRUE(between) << "the camera passed between the two placements";
    Frame();
    EXPECT_NEAR(Position().y, -8.0f, 1e-4f);
    EXPECT_NEAR(AI_View_GetFieldOfView(0), 1.6f, 1e-5f);
    EXPECT_EQ(Int(camera, "mi_TransitionType"), Camera::kTransitionNone);
}

// A zone with an orbit turns the camera about the target on a full look stick, up to the zone's limit.
TEST_F(CameraZoneModeTest, AFullStickOrbitsUpToTheZonesLimit)
{
    setVar<std::int32_t>(zoneA, "mb_Orbit", 1);
    setVar<float>(zoneA, "mf_OrbitMin", -45.0f);
    setVar<float>(zoneA, "mf_OrbitMax", 45.0f);
    Frames(8);
    ASSERT_EQ(Obj(camera, "mo_CurrentZone"), Ref(zoneA));
    setVar<float>(camera, "mf_LookStickX", -1.0f);
    setVar<float>(camera, "mf_RealFrameTime", 0.1f);
    AI_CurObject = AI_CallObject = camera;
    AI_CurInstance = AI_CallInstance = AI_InstanceOfObject(camera);
    Camera::fn_Orbit_Update(Ref(camera));
    const float speed = var<float>(camera, "mf_FreeCam_OrbitSpeed");
    EXPECT_NEAR(var<float>(camera, "mf_Orbit_Angle"), 50.0f * speed * 0.1f, 1e-4f);
    for (int i = 0; i < 20; ++i)
    {
        Camera::fn_Orbit_Update(Ref(camera));
    }
    EXPECT_FLOAT_EQ(var<float>(camera, "mf_Orbit_Angle"), 45.0f);
    Camera::fn_Tmp_Waypoint_ComputePositionAndSight(Ref(camera), 0);
    const MATH_Vector chosen = var<MATH_Vector>(camera, "mv_Cand_ChosenPosition");
    EXPECT_NEAR(std::hypot(chosen.x, chosen.y), 6.0f, 1e-3f) << "still 6 from the target";
    EXPECT_GT(std::fabs(chosen.x), 4.0f) << "turned by 45 degrees or more";
}

// The free look follows the look stick within the zone's yaw limits, springs back once held, and never
// tilts the sight closer than 2 degrees to straight down.
TEST_F(CameraZoneModeTest, TheFreeLookStaysWithinItsLimitsAndSpringsBack)
{
    Frames(8);
    ASSERT_EQ(Obj(camera, "mo_CurrentZone"), Ref(zoneA));
    setVar<MATH_Vector>(zoneA, "mv_YawLimits", {-0.5f, 0.5f, 1.0f});
    setVar<MATH_Vector>(zoneA, "mv_PitchLimits", {-0.5f, 0.5f, 0.0f});
    setVar<float>(zoneA, "mf_FreeLookSpeed", 2.0f);
    setVar<float>(camera, "mf_RealFrameTime", 0.1f);
    setVar<std::int32_t>(camera, "mb_LookStickXActive", 1);
    setVar<std::int32_t>(camera, "mb_LookStickYActive", 1);
    setVar<float>(camera, "mf_LookStickX", -1.0f);
    setVar<float>(camera, "mf_LookStickY", -1.0f);
    const ObjRef cam = Ref(camera);
    Camera::fn_FreeLook_Update(cam);
    MATH_Vector offsets = var<MATH_Vector>(camera, "mv_FreeLook_Offsets");
    EXPECT_NEAR(offsets.x, 0.1f * 0.85f * 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(offsets.y, 0.0f) << "the zone allows no pitch";
    for (int i = 0; i < 10; ++i)
    {
        Camera::fn_FreeLook_Update(cam);
    }
    EXPECT_FLOAT_EQ(var<MATH_Vector>(camera, "mv_FreeLook_Offsets").x, 0.5f);
    EXPECT_EQ(Int(camera, "mb_FreeLookUsed"), 1);

    setVar<std::int32_t>(camera, "mb_LookStickXActive", 0);
    setVar<std::int32_t>(camera, "mb_FreeLook_Held", 1);
    setVar<float>(camera, "mf_LookLimitX", 1.0f);
    Camera::fn_FreeLook_Update(cam);
    EXPECT_NEAR(var<MATH_Vector>(camera, "mv_FreeLook_Offsets").x, 0.5f - 0.17f, 1e-5f);
    for (int i = 0; i < 5; ++i)
    {
        Camera::fn_FreeLook_Update(cam);
    }
    EXPECT_FLOAT_EQ(var<MATH_Vector>(camera, "mv_FreeLook_Offsets").x, 0.0f) << "stops at 0";
    EXPECT_EQ(Int(camera, "mb_FreeLook_Held"), 0);

    setVar<MATH_Vector>(camera, "mv_FreeLook_Offsets", {0.0f, -2.0f, 0.0f});
    MATH_Vector turned{};
    Camera::fnv_ApplyFreeLook(cam, &turned, {0.0f, 1.0f, 0.0f});
    const float fromDown = std::acos(std::fmax(-1.0f, std::fmin(1.0f, -turned.z)));
    EXPECT_NEAR(fromDown, 0.034906f, 1e-4f);
    EXPECT_NEAR(var<MATH_Vector>(camera, "mv_FreeLook_Offsets").y, -(1.570796f - 0.034906f), 1e-4f)
        << "the pitch offset is rewritten where it stops";
}

} // namespace camera_scene_test

namespace camera_scene_test
{
// Transitions started as the camera's requests start them, from the zone mode in zone A, with an insert's
// cinematic standing beside the camera and the insert trigger waiting for its entry transition (state 4).
class CameraTransitionTest : public CameraZoneModeTest
{
protected:
    static constexpr std::uint32_t kCinematicKey = 0x5C001030;
    static constexpr std::uint32_t kTriggerKey = 0x5C001031;

    std::vector<SceneObject> Extras() override
    {
        return {{.key = kCinematicKey,
                 .model = &Cinematic::kModel,
                 .overrides = {{"mf_FieldOfView", std::bit_cast<std::uint32_t>(0.9f)}}},
                {.key = kTriggerKey, .model = &Cam_InsertTrigger::kModel, .overrides = {{"mi_State", 4}}}};
    }
    void SetUp() override
    {
        CameraZoneModeTest::SetUp();
        Frames(8);
        ASSERT_EQ(Obj(camera, "mo_CurrentZone"), Ref(zoneA));
        ASSERT_NEAR(Position().y, -6.0f, 1e-4f);
    }
    void TearDown() override { CameraZoneModeTest::TearDown(); }
    void Start(std::int32_t kind)
    {
        setVar<std::int32_t>(camera, "mi_Trans_Request", kind);
        setVar<std::int32_t>(camera, "mb_Trans_RequestPending", 1);
        AI_InstanceOfObject(camera)->tracks[2].function =
            ADDR32_ToPtrAs<AI_Function>(AI_ResolveKey(type::Function, Camera::kModeTransitionKey));
        ASSERT_TRUE(Track2Runs(Camera::kModeTransitionKey));
    }
};

// A blocked way to the zone during the insert's exit move (state 6) starts the end blend when the trigger
// has one, else finishes the insert (back to state 0); in any other state the trigger is left alone.
TEST_F(CameraTransitionTest, ABlockedExitMoveStartsTheEndBlendOrEndsTheInsert)
{
    struct Case
    {
        std::int32_t state;
        float endBlend;
        std::int32_t after;
        bool finished;
    };
    const Case cases[] = {{6, 0.5f, 3, false}, {6, 0.0f, 0, true}, {4, 0.5f, 4, false}};
    OBJ_GameObject* trigger = Placed(kTriggerKey);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.endBlend);
        setVar<std::int32_t>(trigger, "mi_State", c.state);
        setVar<float>(trigger, "mf_EndBlendTime", c.endBlend);
        setVar<float>(trigger, "mf_StateStart", -5.0f);
        setVar<ObjRef>(camera, "mo_InsertTrigger", Ref(trigger));
        Cam_InsertTrigger::fn_OnCameraBlocked(Ref(trigger));
        EXPECT_EQ(var<std::int32_t>(trigger, "mi_State"), c.after);
        EXPECT_EQ(Obj(camera, "mo_InsertTrigger") == kNoObject, c.finished) << "the finish gives the camera back";
        EXPECT_EQ(var<float>(trigger, "mf_StateStart") >= 0.0f, c.after == 3) << "the end blend starts now";
    }
}

// Leaving the linked camera for zone A, which now stands the camera 10 behind and wider: position and field
// of view move together on the straight line, a third of a second long, then the zone mode takes over.
TEST_F(CameraTransitionTest, ABlendToTheZoneRunsAThirdOfASecondOnTheStraightLine)
{
    setVar<MATH_Vector>(zoneA, "mv_WaypointOffset", {0.0f, -10.0f, 3.0f});
    setVar<float>(zoneA, "mf_FOV", 1.6f);
    StoredPostEffects effects;
    Start(13);
    int frames = 0;
    float strength = -1.0f;
    while (Track2Runs(Camera::kModeTransitionKey) && frames < 60)
    {
        Frame();
        ++frames;
        const float f = var<float>(camera, "mf_Trans_Fraction");
        if (Track2Runs(Camera::kModeTransitionKey))
        {
            EXPECT_EQ(DISP_IsRenderOptionOn(4), 1) << "the blend's post effect";
            strength = DISP_GetRenderOptionParam(4, 0);
            EXPECT_NEAR(f, frames * 3.0f / 60.0f, 1e-4f) << "2 x frame time x 1.5 a frame";
            EXPECT_NEAR(Position().x, 0.0f, 1e-4f);
            EXPECT_NEAR(Position().y, -6.0f - 4.0f * f, 1e-3f);
            EXPECT_NEAR(AI_View_GetFieldOfView(0), 1.2f + 0.4f * f, 1e-3f);
        }
    }
    EXPECT_EQ(frames, 20);
    EXPECT_TRUE(Track2Runs(Camera::kModeZoneKey));
    EXPECT_EQ(Int(camera, "mi_Trans_Request"), 1);
    EXPECT_EQ(Int(camera, "mb_Trans_RequestPending"), 0);
    EXPECT_NEAR(Position().y, -10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(strength, 0.8f) << "the sight hardly turns";
    EXPECT_EQ(DISP_IsRenderOptionOn(4), 0);
    // The blend's sound was asked for (sound is off here: its handle is the glue's -1, not "none").
    EXPECT_EQ(Int(camera, "mi_LoopSoundId"), -1);
}

// An insert's transition to a cinematic: a sight that turns round makes it a cut that tells the insert
// trigger its insert runs; otherwise, with no duration, it lasts 0.25 s.
struct InsertCase
{
    const char* name;
    MATH_Vector at;
    MATH_Vector sight;
    bool cut;
};

TEST_F(CameraTransitionTest, AnInsertTransitionCutsWhenTheSightTurnsRound)
{
    const InsertCase cases[] = {
        {"sight turned round", {5.0f, -6.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, true},
        {"clear path, sight across", {5.0f, -6.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, false},
    };
    OBJ_GameObject* cinematic = Placed(kCinematicKey);
    OBJ_GameObject* trigger = Placed(kTriggerKey);
    const MATH_Vector start = Position();
    StoredPostEffects effects;
    for (const InsertCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        setVar<std::int32_t>(trigger, "mi_State", 4);
        AI_Obj_SetPosition(cinematic, c.at);
        AI_Obj_SetSight(cinematic, c.sight);
        AI_Obj_SetPosition(camera, start);
        setVar<MATH_Vector>(camera, "mv_LastSight", {0.0f, 1.0f, 0.0f});
        setVar<ObjRef>(camera, "mo_OverrideObject", Ref(cinematic));
        setVar<ObjRef>(camera, "mo_InsertTrigger", Ref(trigger));
        setVar<float>(camera, "mf_Trans_Duration", 0.0f);
        Start(10);
        int frames = 0;
        bool postEffectSeen = false;
        while (Track2Runs(Camera::kModeTransitionKey) && frames < 60)
        {
            Frame();
            ++frames;
            postEffectSeen = postEffectSeen || DISP_IsRenderOptionOn(4) != 0;
        }
        EXPECT_EQ(frames, c.cut ? 1 : 15) << "a cut ends at once; 2 x frame time x 2 a frame otherwise";
        EXPECT_TRUE(Track2Runs(Camera::kModeFixedKey)) << "no zone insert runs";
        EXPECT_NEAR(Position().x, c.at.x, 1e-3f);
        EXPECT_NEAR(Position().y, c.at.y, 1e-3f);
        EXPECT_NEAR(AI_View_GetFieldOfView(0), 0.9f, 1e-5f) << "the cinematic's field of view";
        EXPECT_EQ(var<std::int32_t>(trigger, "mi_State"), c.cut ? 1 : 4);
        // After the cut the trigger's running state is entered once (it starts its cinematic there: this
        // trigger has none, the insert trigger's own scenes play one).
        EXPECT_EQ(var<std::int32_t>(trigger, "mi_PrevState"), c.cut ? 1 : 0);
        EXPECT_FALSE(postEffectSeen) << "a timed transition switches no post effect on";
        EXPECT_EQ(Int(camera, "mi_LoopSoundId"), Camera::kNoLoopSound) << "an insert plays no sound";
        setVar<std::int32_t>(trigger, "mi_PrevState", 0);
        AI_InstanceOfObject(camera)->tracks[2].function =
            ADDR32_ToPtrAs<AI_Function>(AI_ResolveKey(type::Function, Camera::kModeZoneKey));
    }
}

} // namespace camera_scene_test

namespace camera_scene_test
{
// With the rewind manager beside the camera, whose block the idle look raises.
class CameraClockTest : public CameraZoneModeTest
{
protected:
    std::vector<SceneObject> Extras() override
    {
        return {{.key = VCR_Manager::kObjectKey, .model = &VCR_Manager::kModel}};
    }
};

// 150 seconds of calm start the idle look, which is renewed every 35 seconds and holds back the rewind
// recorder; a stick, a running main actor or a framed foe ends the idle period and the look.
TEST_F(CameraClockTest, TheIdleLookStartsAfterCalmAndEndsOnInput)
{
    Frames(8);
    ASSERT_EQ(Obj(camera, "mo_CurrentZone"), Ref(zoneA));
    setVar<std::int32_t>(camera, "mb_DynamicPlacements", 1);
    const float start = var<float>(camera, "mf_IdleStartTime");
    ASSERT_GE(start, 0.0f) << "the calm scene started the idle period";
    EXPECT_LT(start, var<float>(camera, "mf_PlayTime"));

    const ObjRef cam = Ref(camera);
    setVar<float>(camera, "mf_PlayTime", 200.0f);
    setVar<float>(camera, "mf_IdleStartTime", 50.0f);
    std::int32_t exceeds = 1;
    Camera::fnb_IdleTimer_Exceeds(cam, &exceeds, 150.0f);
    EXPECT_EQ(exceeds, 0) << "exactly 150 seconds is not more than 150";
    setVar<float>(camera, "mf_IdleStartTime", 49.5f);
    Camera::fnb_IdleTimer_Exceeds(cam, &exceeds, 150.0f);
    EXPECT_EQ(exceeds, 1);

    Frame();
    EXPECT_EQ(Int(camera, "mi_IdleLookState"), 1);
    EXPECT_FLOAT_EQ(var<float>(camera, "mf_IdleLookRenewTime"), 35.0f);
    EXPECT_EQ(Obj(camera, "mo_Place_Subject"), Obj(camera, "mo_MainActor"));
    EXPECT_EQ(Int(camera, "mi_Place_Kind"), 2) << "an idle placement";
    EXPECT_EQ(Int(camera, "mb_Place_Active"), 1) << "a cut: in force at once";
    // The cut took the committed field of view (1.4) when it started, in the same frame, and the actor shot
    // follows its subject from then on without one.
    EXPECT_FLOAT_EQ(var<float>(camera, "mf_Place_Focal"), -1.0f);
    EXPECT_FLOAT_EQ(var<float>(camera, "mf_Place_TimeScale"), -1.0f);
    EXPECT_EQ(Int(camera, "mb_Place_Static"), 0);
    const float committed = var<float>(camera, "mf_Place_Time");
    const float block = var<float>(Placed(VCR_Manager::kObjectKey), "mf_BlockTime");
    EXPECT_GT(block, 0.2f) << "the idle look blocks rewinding for a quarter second";
    EXPECT_LE(block, 0.25f);

    Frames(34, 1.0f);
    EXPECT_FLOAT_EQ(var<float>(camera, "mf_Place_Time"), committed);
    Frames(2, 1.0f);
    EXPECT_GT(var<float>(camera, "mf_Place_Time"), committed + 30.0f)
        << "renewed after 35 seconds: the old placement ended first, since none is committed over one in force";
    EXPECT_EQ(Int(camera, "mb_Place_Active"), 1);
    EXPECT_EQ(Int(camera, "mi_IdleLookState"), 1);

    PlayInput({{.buttons = 1u << 4}}); // a button held
    Frame();
    EXPECT_FLOAT_EQ(var<float>(camera, "mf_IdleStartTime"), -1.0f);
    EXPECT_EQ(Int(camera, "mi_IdleLookState"), -1);
    EXPECT_FLOAT_EQ(var<float>(camera, "mf_IdleLookRenewTime"), -1.0f);
    EXPECT_EQ(Int(camera, "mb_Place_Active"), 0) << "the idle placement ends";
    EXPECT_EQ(Int(camera, "mi_Place_Kind"), 1);

    struct Unrest
    {
        const char* name;
        float speed;
        std::int32_t foes;
    };
    for (const Unrest& u : {Unrest{"a running main actor", 0.3f, 0}, Unrest{"a framed foe", 0.0f, 1}})
    {
        SCOPED_TRACE(u.name);
        setVar<float>(camera, "mf_IdleStartTime", 10.0f);
        setVar<float>(camera, "mf_MainActorSpeed", u.speed);
        setVar<std::int32_t>(camera, "mi_Fight_FoeCount", u.foes);
        Camera::fn_IdleTimer_Update(cam);
        EXPECT_FLOAT_EQ(var<float>(camera, "mf_IdleStartTime"), -1.0f);
    }
}

// Elapsed camera time refuses a start in the future or of 0 or less, with its diagnostics.
TEST_F(CameraClockTest, ElapsedTimeRefusesStartsInTheFutureOrAtZero)
{
    struct Case
    {
        float start;
        float elapsed;
        const char* diagnostic;
    };
    const Case cases[] = {
        {4.0f, 6.0f, nullptr},
        {12.0f, -1.0f, "Camera :: fnf_Time_Elapsed : StartTime > CurrentTime"},
        {0.0f, -1.0f, "Camera :: fnf_Time_Elapsed : StartTime <= 0.0"},
        {-3.0f, -1.0f, "Camera :: fnf_Time_Elapsed : StartTime <= 0.0"},
    };
    setVar<float>(camera, "mf_PlayTime", 10.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.start);
        const int before = c.diagnostic ? Diagnosed(c.diagnostic) : 0;
        const int asserts = Diagnosed("===> Camera ASSERT : <===");
        float elapsed = 0.0f;
        Camera::fnf_Time_Elapsed(Ref(camera), &elapsed, c.start);
        EXPECT_FLOAT_EQ(elapsed, c.elapsed);
        if (c.diagnostic)
        {
            EXPECT_EQ(Diagnosed(c.diagnostic), before + 1);
            EXPECT_EQ(Diagnosed("===> Camera ASSERT : <==="), asserts + 1);
        }
    }
}

// The main actor, 6 in front of the camera, is framed within small margins, not within margins that
// leave no room, nor when the measured span reaches far above the screen.
TEST_F(CameraClockTest, TheMainActorIsFramedOnlyInsideTheMargins)
{
    Frames(8);
    ASSERT_EQ(Obj(camera, "mo_CurrentZone"), Ref(zoneA));
    LookThroughView();
    struct Case
    {
        float margin;
        float high;
        bool framed;
    };
    const Case cases[] = {{0.1f, 1.8f, true}, {0.49f, 1.8f, false}, {0.1f, 30.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.margin << " " << c.high);
        std::int32_t framed = -1;
        Camera::fnb_IsTargetFramed(Ref(camera), &framed, c.margin, c.margin, 0.0f, c.high);
        EXPECT_EQ(framed, c.framed ? 1 : 0);
        EXPECT_GT(var<float>(camera, "mf_TargetScreenHeight"), 0.0f);
    }
}

} // namespace camera_scene_test
