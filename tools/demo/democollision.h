// The collision side of a small room in the demo's main world: a floor with four walls (one mesh
// element with cells and a two-id material table), an inner wall (one box element), and a crate and a
// ball (each a sphere zone and a sphere element, and a body driven by its AI: the crate falls from
// (-5, 5, 5) onto the floor, the ball slides from (-5, -5, 0.5) to the west wall).
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

inline constexpr uint32_t kDemoFloorMaterial = 1;
inline constexpr uint32_t kDemoWallMaterial = 2;

// A collision set of one box element (from min to max about its object's place) under the set's key,
// its element under the element key.
void AddDemoBoxSet(WorldArchive& archive, uint32_t setKey, uint32_t elementKey, const Vec3& min, const Vec3& max);

// An actor's body as the others' zones meet it: a collision set of one upright cylinder element standing on
// its object's place, `radius` wide and `height` tall, under the set's key, its element under the element key.
// Zones with kDemoPassesBodies (tools/demo/demozoneset.h) go through it.
void AddDemoBodySet(WorldArchive& archive, uint32_t setKey, uint32_t elementKey, float radius, float height);

// Adds the room's objects and collision items under keys from base on; returns the object keys.
std::vector<uint32_t> AddDemoRoom(WorldArchive& archive, uint32_t base);

// The ledge: a block across the actor's way south (x -2 to 2, y -9.5 to -7.5, 2.8 high, one box element)
// whose top edge facing the room is a low hang edge (a line item of flags 0x402403, its normal +y);
// its items under keys from base on. Returns the object's key.
inline constexpr float kDemoLedgeHeight = 2.8f;
inline constexpr float kDemoLedgeFront = -7.5f;
uint32_t AddDemoLedge(WorldArchive& archive, uint32_t base);

// "CamWall": a mesh object of one triangle-mesh element, a 4 x 3 quad facing -y at y = 9 from x = 6 to 10
// and z = 0 to 3, in the broad phase, with a bounding volume reaching south to y = 5; its items under
// keys from base on.
void AddDemoCamWall(WorldArchive& archive, uint32_t objectKey, uint32_t base);

// The level's ray object, under the key the player's model casts its probe rays with: no geometry of its own,
// a volume over the whole room and the demo level's corridor south of it (tools/demo/demoroute.h) in the
// broad phase, so that the objects there are its neighbours, which the rays meet. Returns its key.
inline constexpr uint32_t kDemoRayObject = 0x330057FD;
uint32_t AddDemoRayObject(WorldArchive& archive);

// "RunWall": a wall of one quad, the room's walls' height (3), with nothing to hang from on top, facing west
// at x = 2 from the Ledge's north-east corner to y = -5.8 (south of the ways east from the actor's start and
// of the Brute's way to him), in the broad phase: the player runs up it. Its items under keys from
// kDemoRunWall on; returns the object's key.
inline constexpr uint32_t kDemoRunWall = 0x0E003700;
inline constexpr float kDemoRunWallX = 2.0f;
inline constexpr float kDemoRunWallSouth = -7.4f;
inline constexpr float kDemoRunWallNorth = -5.8f;
uint32_t AddDemoRunWall(WorldArchive& archive);

} // namespace tvm_tools
