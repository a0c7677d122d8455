// The level hub of the demo's main world: the interactive-object manager and the sector manager under
// their game keys, "Door" (a moving door in the room's doorway, the demo cube stretched over the opening,
// sliding 3 up to open), "DoorSector" (a type-1 sector south-west of the doorway whose entry sends the
// door its open event), "Gate12" (the progress gate owning the sector's id, which switches it on while
// the current world list is the start list) and the sector starter (scripts/demo/demosectorstarter_model.h),
// which hands the main actor to the sector manager; "Lever" (a rotating lever south of the inner wall's
// east end, turning a quarter turn from 0 to 90 degrees about the vertical, whose upper limit opens the door
// and starts the mover and the platform), "Mover" (its one part "Slab", a flat block south of the doorway,
// rising 3 in 2 s), "Platform" (a rising platform, a flat block east of the slab, rising 2 at 1 a second),
// "Pickup" (a collectible pickup west of the doorway, hovering and pulsing), "FallingBox" (a box hanging
// south of the sector, which the sector's entry also drops onto "BoxRest", its resting copy on the floor)
// and the level driver
// (scripts/demo/demoleveldriver_model.h), which turns the lever from 2 s and collects the pickup at 5 s as
// the player would. Their AI items are items of the main world's bin.
#pragma once

#include "scripts/demo/demoleveldriver_model.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoDoor = 0x0E001E00;
inline constexpr uint32_t kDemoDoorSector = 0x0E001E05;
inline constexpr uint32_t kDemoProgressGate = 0x0E001E08;
// The door fills the doorway (x 4 to 10 at y = 0) from the floor up.
inline constexpr Vec3 kDemoDoorAt{7.0f, 0.0f, 1.5f};
inline constexpr Vec3 kDemoDoorSize{6.0f, 0.5f, 3.0f};
inline constexpr float kDemoDoorRise = 3.0f;
inline constexpr float kDemoDoorOpenTime = 1.0f;
inline constexpr float kDemoDoorWait = 6.0f;
// North-east of the actor's start, off his way straight east (the runs that walk him east keep the door shut).
// Its volume reaches a unit below the floor: an actor standing on the floor has his position at z = 0, and
// the volume holds only the points strictly inside it.
inline constexpr Vec3 kDemoDoorSectorAt{3.5f, -2.0f, 0.5f};
inline constexpr Vec3 kDemoDoorSectorHalf{1.5f, 0.75f, 1.5f};
inline constexpr int32_t kDemoDoorId = 8;
inline constexpr int32_t kDemoDoorSectorId = 40000;
inline constexpr uint32_t kDemoLever = scripts::DemoLevelDriver::kLeverObject;
inline constexpr Vec3 kDemoLeverAt{3.0f, -1.2f, 0.5f};
inline constexpr Vec3 kDemoLeverSize{1.2f, 0.2f, 0.2f};
inline constexpr float kDemoLeverLimit = 90.0f; // degrees
inline constexpr float kDemoDoorDelay = 0.2f;
inline constexpr uint32_t kDemoMover = 0x0E001E34;
inline constexpr uint32_t kDemoSlab = 0x0E001E38;
inline constexpr Vec3 kDemoSlabAt{8.0f, -2.5f, 0.25f};
inline constexpr Vec3 kDemoSlabSize{2.0f, 2.0f, 0.5f};
inline constexpr float kDemoSlabRise = 3.0f;
inline constexpr float kDemoSlabTime = 2.0f;
inline constexpr uint32_t kDemoPlatform = 0x0E001E40;
inline constexpr Vec3 kDemoPlatformAt{11.0f, -2.5f, 0.25f};
inline constexpr Vec3 kDemoPlatformSize{2.0f, 2.0f, 0.5f};
inline constexpr float kDemoPlatformRise = 2.0f;
inline constexpr float kDemoPlatformSpeed = 1.0f;
inline constexpr uint32_t kDemoFallingBox = 0x0E001E44;
inline constexpr uint32_t kDemoBoxRest = 0x0E001E48;
inline constexpr Vec3 kDemoFallingBoxAt{3.5f, -6.0f, 3.5f};
inline constexpr float kDemoFallingBoxSize = 1.0f;
inline constexpr float kDemoFallingBoxDrop = 3.0f;
inline constexpr float kDemoFallingBoxSpeed = 2.0f;
inline constexpr uint32_t kDemoPickup = scripts::DemoLevelDriver::kPickupObject;
inline constexpr Vec3 kDemoPickupAt{5.5f, -1.5f, 1.0f};
inline constexpr float kDemoPickupSize = 1.0f;

// Adds the managers, the door, the sector, the gate, the starter, the lever, the mover and its slab, the
// platform, the falling box and its rest copy, the pickup and the driver (the door, lever, slab, platform,
// boxes and pickup drawn with the graphic and material given);
// gives their keys.
std::vector<uint32_t> AddDemoLevel(WorldArchive& archive, uint32_t graphicKey, uint32_t materialKey);

} // namespace tvm_tools
