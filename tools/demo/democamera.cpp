/*
 * Writes the demo's camera objects into a world archive and ties them together by key.
 * AddDemoCamera writes the companions, the zones, the manager, the camera and the interface
 * object, and collects their keys for its caller; the camera's variables name the companions and
 * the default zone, and the manager's name the camera. Every zone passes through AddZone, which
 * turns a DemoCamZone into overrides of the zone model's variables. The model's own files go in
 * once, with the first zone, so AddDemoCamZone relies on what AddDemoCamera puts in the same
 * archive.
 */
#include "tools/demo/democamera.h"

#include "scripts/camera/cam_manager_model.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "tools/demo/demomodelobject.h"

#include <bit>
#include <iterator>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kBase = 0x1000;
constexpr uint32_t kMessageQueue = 0x8000;

constexpr uint32_t kInner = 0x0E001A10;
constexpr uint32_t kOuter = 0x0E001A11;
constexpr uint32_t kSlave = 0x0E001A12;
constexpr uint32_t kRay = 0x0E001A13;

// Instance keys of the main world's bin; an instance's own variables take the next key.
constexpr uint32_t kCameraInstance = 0x0E001A00;
constexpr uint32_t kManagerInstance = 0x0E001A02;
constexpr uint32_t kGlobalInstance = 0x0E001A04;
constexpr uint32_t kZoneInstances = 0x0E001A30;

// Overrides are stored as 32-bit words, so a float goes in as its bit pattern and not as a
// converted number: 1.0f becomes 0x3F800000, not 1.
uint32_t Word(float f)
{
    return std::bit_cast<uint32_t>(f);
}

// The base flag is always joined in, so an identity of 0 gives 0x1000 and kMessageQueue gives
// 0x9000. Without a place the object stands at the origin.
GaoDesc Plain(const char* name, uint32_t identity, const Vec3& at = {})
{
    GaoDesc d;
    d.name = name;
    d.identity = kBase | identity;
    d.matrix = Translation(at.x, at.y, at.z);
    return d;
}

std::vector<uint32_t> Words(const Vec3& v)
{
    return {Word(v.x), Word(v.y), Word(v.z)};
}

// The zone's object, instance and variables; the first zone also adds the zone model's files.
void AddZone(WorldArchive& archive, const DemoCamZone& zone, uint32_t instance, bool first)
{
    // The volume is relative to the object's place, so a half size of 3 about a place at x = -6.5
    // covers x from -9.5 to -3.5.
    GaoDesc object = Plain(zone.name, kMessageQueue, zone.at);
    const Vec3 h = zone.half;
    object.volume = {Vec3{-h.x, -h.y, -h.z}, h};
    std::vector<AiOverride> values = {
        {"mb_Active", 1},
        {"mi_TestShape", 0},
        {"mi_ZoneType", static_cast<uint32_t>(scripts::Camera::kZoneFixed)},
        {"mi_ZoneUsedAs", 1},
        {"mi_Priority", zone.priority},
        {"mf_HoldTime", Word(0.2f)},
        {"mf_ReturnHoldTime", Word(0.0f)},
        {"mi_DefaultRelation", static_cast<uint32_t>(scripts::Camera::kRelationBlendA)},
        {"mf_DefaultStartRate", Word(1.5f)},
        {"mf_DefaultEndRate", Word(1.0f)},
        {"mo_Reference", zone.key},
        {"mi_WaypointAxes", 4},
        {"mv_WaypointOffset", 0, Words(zone.offset)},
        {"mb_UseSighting", 1},
        {"mf_FOV", Word(kDemoCamFieldOfView)},
    };
    // The zone type is replaced by its position in the list above: entry 2 must stay mi_ZoneType,
    // or the free-camera type would overwrite another variable.
    if (zone.freeCamera)
    {
        // A free camera: it stands off the actor at the preferred distance and angle from the zone's X axis,
        // on the height curve of that distance, and looks at his target point without a look offset.
        values[2] = {"mi_ZoneType", static_cast<uint32_t>(scripts::Camera::kZoneFreeCam)};
        values.insert(values.end(), {{"mf_FreeCam_MinDistance", Word(kDemoFreeCamMinDistance)},
                                     {"mf_FreeCam_ZoomSpan", Word(1.0f)},
                                     {"mf_FreeCam_MaxDistance", Word(kDemoFreeCamMaxDistance)},
                                     {"mf_FreeCam_HeightAtMin", Word(kDemoFreeCamHeightAtMin)},
                                     {"mf_FreeCam_HeightAtMax", Word(kDemoFreeCamHeightAtMax)},
                                     {"mf_FreeCam_HeightExponent", Word(1.0f)},
                                     {"mf_FreeCam_PreferredDistance", Word(kDemoFreeCamPreferredDistance)},
                                     {"mf_FreeCam_PreferredAngle", Word(kDemoFreeCamPreferredAngle)},
                                     {"mb_FreeCam_UsePreferred", 1}});
    }
    if (zone.sightOffset.x != 0.0f || zone.sightOffset.y != 0.0f || zone.sightOffset.z != 0.0f)
    {
        values.push_back({"mv_SightOffset", 0, Words(zone.sightOffset)});
    }
    // Without flags the override is left out, and the zone model's own value stands.
    if (zone.flags != 0)
    {
        values.push_back({"mi_Flags", zone.flags});
    }
    if (zone.reach > 0.0f)
    {
        // The box is the zone's volume about its place; the margin narrows it along x.
        values.push_back({"mb_KeepInBox", 1});
        // Place plus half size plus margin must come to the reach. For zone A that is 2.9 - 0 - 20
        // = -17.1, which brings the box's edge from x = 20 in to 2.9.
        values.push_back({"mv_BoxMargin", 0, Words({zone.reach - zone.at.x - h.x, 0.0f, 0.0f})});
    }
    // The two calls take the same arguments; the first also writes the model's files, which must
    // go in once however many zones share them.
    if (first)
    {
        AddDemoModelObject(archive, zone.key, object, scripts::Cam_Zone::kModel, instance, values);
    }
    else
    {
        AddDemoModelInstanceObject(archive, zone.key, object, scripts::Cam_Zone::kModel, instance, values);
    }
}
} // namespace

// Writes nothing and just names keys. The list is kept by hand beside AddDemoCamera's: a companion
// added there has to be added here too. Zones A, B and C are left out because they belong to the
// main world.
std::vector<uint32_t> DemoCameraObjects()
{
    return {kInner,
            kOuter,
            kSlave,
            kRay,
            kDemoCamZoneD,
            scripts::CAM_Manager::kObjectKey,
            scripts::Camera::kObjectKey,
            scripts::Global::kObjectKey};
}

void AddDemoCamZone(WorldArchive& archive, const DemoCamZone& zone, uint32_t instanceKey)
{
    AddZone(archive, zone, instanceKey, false);
}

std::vector<uint32_t> AddDemoCamera(WorldArchive& archive)
{
    namespace camera = scripts::Camera;
    namespace manager = scripts::CAM_Manager;
    std::vector<uint32_t> keys = {kInner, kOuter, kSlave, kRay};
    for (const uint32_t key : keys)
    {
        // The companions have no AI instance; they are bare objects at the origin for the camera's
        // variables to point to.
        archive.Add(key, WriteGao(Plain("CameraCompanion", 0), Form::Direct),
                    WriteGao(Plain("CameraCompanion", 0), Form::Streamed));
    }
    const DemoCamZone zones[] = {
        {"CameraZoneD", kDemoCamZoneD, {50.0f, 0.0f, 0.0f}, kDemoCamZoneBHalf, 0, kDemoCamOffsetA, 0.0f},
        {"CameraZoneA", kDemoCamZoneA, kDemoCamZoneAPlace, kDemoCamZoneAHalf, 1, kDemoCamOffsetA, kDemoCamReachA},
        {"CameraZoneB", kDemoCamZoneB, kDemoCamZoneBPlace, kDemoCamZoneBHalf, 2, kDemoCamOffsetB, 0.0f},
        {"CameraZoneC", kDemoCamZoneC, kDemoCamZoneCPlace, kDemoCamZoneCHalf, 2, {}, 0.0f, true},
    };
    for (int i = 0; i < static_cast<int>(std::size(zones)); ++i)
    {
        // Instance keys go up by two because each instance's variables take the key after it: zone
        // D gets 0x0E001A30 and 0x0E001A31, zone A starts at 0x0E001A32. Zone D comes first and so
        // brings the model's files.
        AddZone(archive, zones[i], kZoneInstances + 2 * static_cast<uint32_t>(i), i == 0);
        keys.push_back(zones[i].key);
    }
    AddDemoModelObject(archive, manager::kObjectKey, Plain("CAM_Manager", kMessageQueue), manager::kModel,
                       kManagerInstance, {{"mo_Camera", camera::kObjectKey}});
    // These are the same keys under which the companions and zone D were written above, so the
    // camera finds them by key.
    AddDemoModelObject(archive, camera::kObjectKey, Plain("Camera", kMessageQueue), camera::kModel, kCameraInstance,
                       {{"mo_CamSphereInner", kInner},
                        {"mo_CamSphereOuter", kOuter},
                        {"mo_CamSlaveSphere", kSlave},
                        {"mo_RayCaster", kRay},
                        {"mo_DefaultZone", kDemoCamZoneD}});
    // The interface object keeps no checkpoint record in the demo: its model's own -1.
    AddDemoModelObject(archive, scripts::Global::kObjectKey, Plain("Global", kMessageQueue), scripts::Global::kModel,
                       kGlobalInstance, {});
    keys.insert(keys.end(), {manager::kObjectKey, camera::kObjectKey, scripts::Global::kObjectKey});
    return keys;
}

} // namespace tvm_tools
