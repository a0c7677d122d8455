/*
 * Builds a small camera level from described objects, then lets a test steer it and read the
 * camera script's state. LoadCameraScene has to run first, because it fills the object pointers
 * that the other helpers hand to the engine. ShowView then lends view 0 a display context,
 * LookThroughView brings that context up to date with the view, and TearDown takes it away again.
 * The history and track readers look straight into the camera's AI instance.
 */
#include "tests/support/camera_scene.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/display/camera.h"
#include "engine/display/displaycontext.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/world.h"
#include "platform/addr32.h"
#include "scripts/camera/cam_manager_model.h"
#include "scripts/camera/cam_zone_vars.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/collision_fixture.h"

#include <algorithm>
#include <bit>
#include <string>

#include <gtest/gtest.h>

using namespace scripts;

namespace
{
// Overrides carry raw 32-bit words, so a float goes in as its bit pattern: 0.5f becomes
// 0x3F000000.
std::uint32_t Word(float f)
{
    return std::bit_cast<std::uint32_t>(f);
}

// The key also fills mo_Reference, so each zone refers to itself.
SceneObject Zone(std::uint32_t key, const MATH_Vector& at, std::int32_t priority, float hold, float returnHold,
                 std::int32_t usedAs = 1)
{
    return {.key = key,
            .model = &Cam_Zone::kModel,
            .overrides = {{"mb_Active", 1},
                          {"mi_TestShape", 0},
                          {"mi_ZoneType", 2},
                          {"mi_ZoneUsedAs", static_cast<std::uint32_t>(usedAs)},
                          {"mi_Priority", static_cast<std::uint32_t>(priority)},
                          {"mf_HoldTime", Word(hold)},
                          {"mf_ReturnHoldTime", Word(returnHold)},
                          {"mo_Reference", key}},
            .at = at,
            .messageQueue = true};
}
} // namespace

// Defined here because the header only declares DISP_DisplayContext, and the unique_ptr member
// needs the complete type to destroy it.
CameraScene::CameraScene() = default;
CameraScene::~CameraScene() = default;

void CameraScene::TearDown()
{
    // The view must let go of the context before it is destroyed, or it would keep a pointer to
    // freed memory. This comes before the base TearDown because it still goes through
    // WOR_CurrentWorld. When ShowView was not called, m_display is null and there is nothing to
    // put back.
    if (m_display)
    {
        WOR_CurrentWorld->views[0].context = nullptr;
        DISP_CurrentContext = m_savedDisplay;
        m_display.reset();
    }
    AI_Glob_ClearObject(0);
    ScriptTest::TearDown();
}

void CameraScene::LoadCameraScene(const MATH_Vector& actorAt, const Options& options, std::vector<SceneObject> extra)
{
    // The objects name each other by key, since no pointers exist until the scene is loaded. Zones
    // D and C have priority 0 and no hold times; A and B take theirs from the options.
    std::vector<SceneObject> objects{
        {.key = kInnerKey},
        {.key = kOuterKey},
        {.key = kSlaveKey},
        {.key = kRayKey},
        {.key = kActorKey, .model = options.actorModel, .at = actorAt},
        {.key = CAM_Manager::kObjectKey,
         .model = &CAM_Manager::kModel,
         .overrides = {{"mo_Camera", Camera::kObjectKey}},
         .messageQueue = true},
        {.key = Camera::kObjectKey,
         .model = &Camera::kModel,
         .overrides = {{"mo_CamSphereInner", kInnerKey},
                       {"mo_CamSphereOuter", kOuterKey},
                       {"mo_CamSlaveSphere", kSlaveKey},
                       {"mo_RayCaster", kRayKey},
                       {"mo_DefaultZone", kZoneDKey}},
         .at = {0.0f, -6.0f, 2.0f},
         .messageQueue = true},
        Zone(kZoneDKey, {50.0f, 0.0f, 0.0f}, 0, 0.0f, 0.0f),
        Zone(kZoneAKey, kAtA, 1, options.holdA, 0.0f),
        Zone(kZoneBKey, kAtB, 2, options.holdB, options.returnHoldB),
        Zone(kZoneCKey, {-5.0f, 0.0f, 0.0f}, 0, 0.0f, 0.0f, 2),
    };
    objects.insert(objects.end(), extra.begin(), extra.end());
    LoadScene(objects, &Universe::kModel);
    // The pointers can be looked up only now that LoadScene has placed the objects.
    camera = Placed(Camera::kObjectKey);
    manager = Placed(CAM_Manager::kObjectKey);
    inner = Placed(kInnerKey);
    outer = Placed(kOuterKey);
    actor = Placed(kActorKey);
    zoneD = Placed(kZoneDKey);
    zoneA = Placed(kZoneAKey);
    zoneB = Placed(kZoneBKey);
    zoneC = Placed(kZoneCKey);
    // The camera gets five spheres of radius 0.3, the inner companion one of 0.3 and the outer one
    // of 0.45. The slave sphere and the ray caster get none.
    for (OBJ_GameObject* object : {camera, inner, outer})
    {
        object->identityFlags |= OBJ_ID_ZONE_SET_A;
        AddOwnSphereZone(object, object == outer ? 0.45f : 0.3f, object == camera ? 5 : 1);
    }
    AI_Glob_SetObject(actor, 0);
    AI_Instance* a = AI_InstanceOfObject(zoneA);
    // These four arrays are parallel: the same index must be used in each for the values to
    // describe one relation.
    SetAt(a, Cam_Zone::mao_RelatedZones, 5, Ref(zoneB));
    SetAt(a, Cam_Zone::mai_Relations, 5, Camera::kRelationBlendA);
    SetAt(a, Cam_Zone::maf_StartRates, 5, 0.05f);
    SetAt(a, Cam_Zone::maf_EndRates, 5, 0.8f);
    setVar<std::int32_t>(zoneA, "mb_KeepCollision", options.keepCollisionA);
}

// An ASSERT in a helper returns from the helper only, so without a world or a view the test goes
// on with m_display still null, which TearDown allows for.
void CameraScene::ShowView()
{
    ASSERT_NE(WOR_CurrentWorld, nullptr);
    ASSERT_GT(WOR_CurrentWorld->viewCount, 0u);
    m_savedDisplay = DISP_CurrentContext;
    m_display = std::make_unique<DISP_DisplayContext>();
    DISP_Camera_Init(&m_display->camera);
    m_display->screenWidth = 640;
    m_display->screenHeight = 480;
    m_display->camera.viewWidthFraction = 1.0f;
    m_display->camera.viewHeightFraction = 1.0f;
    m_display->camera.fieldOfView = 1.0f;
    WOR_CurrentWorld->views[0].context = m_display.get();
}

void CameraScene::LookThroughView()
{
    ASSERT_NE(m_display, nullptr);
    WOR_View& view = WOR_CurrentWorld->views[0];
    // The view is updated first, where it has an update function, so that the camera matrix read
    // below is current.
    if (view.update)
    {
        view.update(&view);
    }
    // The 0.75 equals ShowView's 480 / 640, so the two should change together.
    m_display->projection = {0, 1.0f, 0.75f, 0};
    DISP_Camera_ComputeProjection(&m_display->projection, &m_display->camera, m_display->screenWidth,
                                  m_display->screenHeight);
    DISP_Camera_SetFromMatrix(&m_display->camera, &view.camera);
    // Comes after SetFromMatrix, because the view matrix is computed from the placement just
    // copied in.
    DISP_Camera_ComputeViewMatrix(&m_display->camera);
}

// Writes the variables of a live object, so the zone must already be loaded; type 4 replaces the 2
// it was loaded with.
void CameraScene::MakeFreeCameraZone(OBJ_GameObject* zone)
{
    setVar<std::int32_t>(zone, "mi_ZoneType", 4);
    setVar<float>(zone, "mf_FreeCam_MinDistance", -2.0f);
    setVar<float>(zone, "mf_FreeCam_ZoomSpan", 1.0f);
    setVar<float>(zone, "mf_FreeCam_MaxDistance", 4.0f);
    setVar<float>(zone, "mf_FreeCam_HeightAtMin", 1.5f);
    setVar<float>(zone, "mf_FreeCam_HeightAtMax", 4.0f);
    setVar<float>(zone, "mf_FreeCam_HeightExponent", 1.0f);
    setVar<float>(zone, "mf_FreeCam_PreferredDistance", 1.0f);
    setVar<float>(zone, "mf_FreeCam_PreferredAngle", 30.0f);
    setVar<std::int32_t>(zone, "mb_FreeCam_UsePreferred", 1);
    setVar<MATH_Vector>(zone, "mv_FreeCam_LookOffsetNear", {0.0f, 0.0f, 0.5f});
    setVar<MATH_Vector>(zone, "mv_FreeCam_LookOffsetFar", {0.0f, 0.0f, 1.5f});
}

void CameraScene::MoveActor(const MATH_Vector& at)
{
    OBJ_SetMatrixTranslation(actor, &at);
}

ObjRef CameraScene::Ref(OBJ_GameObject* object) const
{
    return RefOf(object);
}

std::vector<ObjRef> CameraScene::History()
{
    std::vector<ObjRef> zones;
    AI_Instance* self = AI_InstanceOfObject(camera);
    // A full history has no empty entry to stop at, so the loop is also bounded by kHistory.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(Camera::kHistory); ++i)
    {
        const ObjRef zone = GetAt(self, Camera::mao_History_Zones, i);
        if (zone == kNoObject)
        {
            break;
        }
        zones.push_back(zone);
    }
    return zones;
}

// Reads the entry directly, without History's stop at the first empty zone.
std::int32_t CameraScene::HistoryKey(int index)
{
    return GetAt(AI_InstanceOfObject(camera), Camera::mai_History_ZoneKeys, index);
}

bool CameraScene::Track2Runs(std::uint32_t functionKey)
{
    AI_Instance* self = AI_InstanceOfObject(camera);
    const std::uint32_t function = AI_ResolveKey(type::Function, functionKey);
    // The key resolves to a 32-bit address, so the track's function pointer is converted to the
    // same form before comparing. The test against 0 keeps an unresolved key from matching a track
    // whose address is also 0.
    return self && function != 0 && ADDR32_FromPtr(self->tracks[2].function) == function;
}

int CameraScene::Diagnosed(const char* text) const
{
    // Compares whole strings: a diagnostic that merely contains the text is not counted.
    return static_cast<int>(std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string(text)));
}

void FreeCameraScene::SetUp()
{
    CameraScene::SetUp();
    // The default options apply here. The load must come before the lines below, which use the
    // camera and zoneA pointers it sets.
    LoadCameraScene(kAtA, {});
    cam = AI_InstanceOfObject(camera);
    zone = AI_InstanceOfObject(zoneA);
    MakeFreeCameraZone(zoneA);
}

MATH_Vector FreeCameraScene::Position() const
{
    MATH_Vector at{};
    AI_Obj_GetPosition(camera, &at);
    return at;
}
