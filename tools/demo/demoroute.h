// The demo level: the main menu's "New game" goes to world list 0x4D07964B, whose one world (the shared
// player, camera and managers and a map change over the player's start) sends the game on at once to the
// route's list, 0x0E004D00, entered at its one world, 0x2B08277A: a sequence of four rooms along a corridor running
// south from the player's start (x -5 to 5, y 0 to -56, walls 3 high), played with the game's own models:
// - "Hall" (y 0 to -16): the start, a slope beside it ("Slope", rising to the east wall), a ledge across the
//   way to hang from and climb ("Ledge", 2.8 high, its
//   north edge a low hang edge), a wall to run up on the east side ("RunWall"), a lever by the east wall
//   ("Lever", turned a quarter turn by the player with the push button and the stick, where it locks) that
//   opens the door in the doorway south ("Door", rising 3);
// - "Gallery" (to y -32): a damage zone across the way behind the door ("Hazard"), a pickup beyond it
//   ("Pickup"), the Disciple's sector, whose entry arms the Disciple's spawner at the gallery's far end;
// - "Court" (to y -48): the checkpoint sector at its entry, the Horde's sector, whose entry arms the Horde's
//   spawner at the court's far end;
// - "Exit" (to y -56): the exit, a map-change trigger that ends the level: the game goes back to its start
//   list.
// A camera zone over each room stands the game's camera north of the player, looking down the corridor.
// The player, the camera, the managers and the interface are the main world's objects, shared.
#pragma once

#include "scripts/camera/universe_model.h"
#include "tools/archive/worldwriter.h"
#include "tools/demo/startworld.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace tvm_tools
{

// The level's one world, the entry world of its list (tools/demo/startworld.h).
inline constexpr uint32_t kDemoLevelWorld = kDemoLevelEntryWorld;

// The corridor's walls: x from -kDemoRouteHalfWidth to kDemoRouteHalfWidth, y from 0 down to kDemoRouteSouth.
inline constexpr float kDemoRouteHalfWidth = 5.0f;
inline constexpr float kDemoRouteSouth = -56.0f;
inline constexpr float kDemoRouteWallHeight = 3.0f;
// The walls between the rooms (their north faces), each with a doorway 3 wide about x = 0.
inline constexpr float kDemoRouteHallEnd = -16.0f;
inline constexpr float kDemoRouteGalleryEnd = -32.0f;
inline constexpr float kDemoRouteCourtEnd = -48.0f;
inline constexpr float kDemoRouteWallDepth = 0.5f;
inline constexpr float kDemoRouteDoorwayHalf = 1.5f;

inline constexpr uint32_t kDemoRouteLedge = 0x0E004030;
inline constexpr float kDemoRouteLedgeFront = -7.5f; // its north face, the hang edge
inline constexpr float kDemoRouteLedgeBack = -9.5f;
inline constexpr float kDemoRouteLedgeHalfWidth = 2.0f;
inline constexpr float kDemoRouteLedgeHeight = 2.8f;

inline constexpr uint32_t kDemoRouteRunWall = 0x0E004038;
inline constexpr float kDemoRouteRunWallX = 4.2f; // its west face
inline constexpr float kDemoRouteRunWallNorth = -10.5f;
inline constexpr float kDemoRouteRunWallSouth = -12.5f;

// A slope in the hall's north-east corner, beside the player's start: a slab sunk in the floor, its top rising
// eastward from the floor at its west edge to the east wall.
inline constexpr uint32_t kDemoRouteSlope = 0x0E00403C;
inline constexpr float kDemoRouteSlopeWest = 2.0f;
inline constexpr float kDemoRouteSlopeNorth = -0.5f;
inline constexpr float kDemoRouteSlopeSouth = -3.0f;
inline constexpr float kDemoRouteSlopeDegrees = 20.0f;
// Its top's height at x (from its west edge on).
inline float DemoRouteSlopeHeight(float x)
{
    return (x - kDemoRouteSlopeWest) * std::tan(kDemoRouteSlopeDegrees * 3.14159265f / 180.0f);
}

inline constexpr uint32_t kDemoRouteDoor = 0x0E004040;
inline constexpr float kDemoRouteDoorRise = 3.0f;
inline constexpr uint32_t kDemoRouteLever = 0x0E004048;
inline constexpr Vec3 kDemoRouteLeverAt{3.8f, -14.0f, 0.0f};
inline constexpr float kDemoRouteLeverLimit = 90.0f; // degrees: a quarter turn, where it locks
inline constexpr uint32_t kDemoRoutePickup = 0x0E004050;
inline constexpr Vec3 kDemoRoutePickupAt{0.0f, -21.0f, 1.0f};

inline constexpr uint32_t kDemoRouteDiscipleSector = 0x0E004060;
inline constexpr uint32_t kDemoRouteDiscipleSpawner = 0x0E004064;
inline constexpr uint32_t kDemoRouteDiscipleLocation = 0x0E004068;
inline constexpr Vec3 kDemoRouteDiscipleAt{0.0f, -30.0f, 0.0f};
inline constexpr uint32_t kDemoRouteCheckpoint = 0x0E004070;
// The world the checkpoint records. The level is one world, which a new game enters by its key: a checkpoint
// naming that key would take the restore at every new game's start, so it names a key of its own. The key
// stands in the world-list key table after the route's list (no world table row: nothing loads it), so that
// taking the checkpoint makes it the current index and selects its world variants, the Global's row for it:
// groups 100, 200 and 400, each variant 1.
inline constexpr uint32_t kDemoRouteCheckpointWorld = 0x2B082848;
// The save point just past the checkpoint: a reward pickup whose receiver, the sector about it, makes it ask
// the in-game menu for the save question as the player enters. The receiver's key is the game's first save
// location (the Global's key table), which the saved game carries as its place.
inline constexpr uint32_t kDemoRouteSavePickup = 0x0E004074;
inline constexpr uint32_t kDemoRouteSaveSector = 0x33010FBB;
inline constexpr uint32_t kDemoRouteHazard = 0x0E004078;
inline constexpr uint32_t kDemoRouteHordeSector = 0x0E004080;
inline constexpr uint32_t kDemoRouteHordeSpawner = 0x0E004084;
inline constexpr uint32_t kDemoRouteHordeLocation = 0x0E004088;
inline constexpr Vec3 kDemoRouteHordeAt{0.0f, -47.0f, 0.0f};
inline constexpr uint32_t kDemoRouteExit = 0x0E004090;
// The sector over the whole corridor that switches the player's input on and wakes the pickup.
inline constexpr uint32_t kDemoRouteInputSector = 0x0E004B00;
// Where the exit sends the game: the start list, whose start leads to the main menu.
inline constexpr int32_t kDemoRouteExitList = scripts::Universe::kStartWorldList;

// Each sector's and the hazard's box: its place and half size.
struct DemoRouteBox
{
    Vec3 at;
    Vec3 half;
};
// Their volumes reach a unit below the floor: an actor on the floor has his position at z = 0.
// The hazard lies between the door and the Disciple's sector, so that no enemy following the player comes
// into it.
inline constexpr DemoRouteBox kDemoRouteHazardBox{{0.0f, -18.0f, 0.5f}, {5.0f, 1.0f, 1.5f}};
// The pickup's sector, about it: the player walking into it collects the pickup.
inline constexpr DemoRouteBox kDemoRoutePickupBox{{kDemoRoutePickupAt.x, kDemoRoutePickupAt.y, 0.5f},
                                                  {1.5f, 1.0f, 1.5f}};
inline constexpr DemoRouteBox kDemoRouteDiscipleBox{{0.0f, -23.0f, 0.5f}, {5.0f, 1.5f, 1.5f}};
// The checkpoint: across the court's entry, half a metre past the doorway; a restore puts the player at its
// place, facing on down the corridor.
inline constexpr DemoRouteBox kDemoRouteCheckpointBox{{0.0f, -33.5f, 0.5f}, {5.0f, 0.5f, 1.5f}};
// The save point's sector: past the checkpoint's box, reached after the checkpoint is taken, and 1.2 from the
// checkpoint's place, so that neither a loaded game nor a push after a retry there asks again.
inline constexpr DemoRouteBox kDemoRouteSaveBox{{0.0f, -35.0f, 0.5f}, {5.0f, 0.3f, 1.5f}};
inline constexpr Vec3 kDemoRouteSavePickupAt{kDemoRouteSaveBox.at.x, kDemoRouteSaveBox.at.y, 1.0f};
inline constexpr DemoRouteBox kDemoRouteHordeBox{{0.0f, -36.2f, 0.5f}, {5.0f, 0.8f, 1.5f}};
inline constexpr DemoRouteBox kDemoRouteExitBox{{0.0f, -52.5f, 0.5f}, {5.0f, 2.5f, 1.5f}};

// Adds the level's two worlds (the New-game list's and the route's), their object lists, their objects and
// their items, and their bins (after the main world's, whose shared objects they name).
void AddDemoRoute(WorldArchive& archive, uint32_t graphicKey, uint32_t materialKey);

} // namespace tvm_tools
