// The game's camera in the demo's main world: the camera object (its game key) with its four companions,
// the camera manager, four camera zones and the interface object. Zone A holds the demo actor's start and
// its walk along x, and puts the camera where the view stood before there was a camera, at the origin,
// looking along -y at the actor; along x its box keeps the camera within the tint zone about the origin, so
// that the effects that watch the camera's place keep seeing it there. Zone B, over A's south-west corner
// west of the ledge and of a higher priority, puts the camera higher and further back; the default zone D,
// far away, places it as A does; zone C (below) is a free-camera zone. Their AI items are items of the main
// world's bin.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoCamZoneD = 0x0E001A20;
inline constexpr uint32_t kDemoCamZoneA = 0x0E001A21;
inline constexpr uint32_t kDemoCamZoneB = 0x0E001A22;
inline constexpr uint32_t kDemoCamZoneC = 0x0E001A23;
// Where each zone stands its camera from the actor (the height is the zone's own, from its place).
inline constexpr Vec3 kDemoCamOffsetA{0.0f, 4.0f, 0.0f};
inline constexpr Vec3 kDemoCamOffsetB{0.0f, 5.0f, 0.0f};
inline constexpr Vec3 kDemoCamZoneAPlace{0.0f, -4.0f, 0.0f};
inline constexpr Vec3 kDemoCamZoneBPlace{-6.5f, -7.5f, 2.0f};
// The boxes about the zones' places: A from x = -20 to 20 and y = -9 to 1, B from x = -9.5 to -3.5 and y = -10
// to -5.
inline constexpr Vec3 kDemoCamZoneAHalf{20.0f, 5.0f, 3.0f};
inline constexpr Vec3 kDemoCamZoneBHalf{3.0f, 2.5f, 3.0f};
// Zone C, the room's south-east corner from x = 5 to 10 and y = -9.5 to -5, of B's priority, is a free-camera
// zone: the camera stands 8 + its preferred distance off the actor's target point, at its preferred angle from
// the zone's X axis (north-west, into the room), on the height curve from its minimum to its maximum distance.
inline constexpr Vec3 kDemoCamZoneCPlace{7.5f, -7.25f, 0.0f};
inline constexpr Vec3 kDemoCamZoneCHalf{2.5f, 2.25f, 3.0f};
inline constexpr float kDemoFreeCamMinDistance = -3.0f;
inline constexpr float kDemoFreeCamMaxDistance = 1.0f;
inline constexpr float kDemoFreeCamHeightAtMin = 1.5f;
inline constexpr float kDemoFreeCamHeightAtMax = 3.5f;
inline constexpr float kDemoFreeCamPreferredDistance = -2.0f;
inline constexpr float kDemoFreeCamPreferredAngle = 135.0f;
// Zone A keeps the camera within 2.9 of the origin along x (its box less the margin).
inline constexpr float kDemoCamReachA = 2.9f;
// The field of view of both zones: the display camera's own.
inline constexpr float kDemoCamFieldOfView = 1.5707964f;

// Adds the camera, its companions, the manager, the zones and the interface object; gives their keys.
std::vector<uint32_t> AddDemoCamera(WorldArchive& archive);

// What another world with the game's camera holds of it: the camera, its companions, the manager, the
// default zone D and the interface object (made by AddDemoCamera).
std::vector<uint32_t> DemoCameraObjects();

// A fixed waypoint zone that tests the main actor against its box about its place and looks at him (plus
// the sight offset) from the offset (the height taken from the zone's place), blending into every other
// zone; reach: how far along x
// from the origin the camera may go (0: anywhere); a free-camera zone instead stands off him at the free
// camera's distance and angle.
struct DemoCamZone
{
    const char* name;
    uint32_t key;
    Vec3 at;
    Vec3 half;
    uint32_t priority;
    Vec3 offset;
    float reach;
    bool freeCamera = false;
    // Added to the point it looks at: with the offset's sideways part, it keeps the camera's sight (and so
    // the stick's directions) as they are from straight behind.
    Vec3 sightOffset{};
    // The zone's activation flags (0x200: only while the camera frames a foe).
    uint32_t flags = 0;
};
// Another zone of the zone model AddDemoCamera added, its instance under the key (its variables the next).
void AddDemoCamZone(WorldArchive& archive, const DemoCamZone& zone, uint32_t instanceKey);

} // namespace tvm_tools
