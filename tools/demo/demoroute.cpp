#include "tools/demo/demoroute.h"

#include "scripts/camera/fx_manager.h"
#include "scripts/camera/menuingame_model.h"
#include "scripts/camera/trig_changemap_model.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/demo/demointerfaceskin_model.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/enemies_navigation_horde_model.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/coordination/gameinterfacemanager_model.h"
#include "scripts/levels/sector_manager_model.h"
#include "scripts/levels/sector_model.h"
#include "scripts/objects/io_damagezone_model.h"
#include "scripts/objects/io_manager_model.h"
#include "scripts/objects/io_movingdoor_model.h"
#include "scripts/objects/io_pickup_model.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/rotatingleverex_model.h"
#include "tools/collision/colwriter.h"
#include "tools/collision/gridwriter.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/democamera.h"
#include "tools/demo/democollision.h"
#include "tools/demo/democube.h"
#include "tools/demo/demodisciple.h"
#include "tools/demo/demogameinterface.h"
#include "tools/demo/demohorde.h"
#include "tools/demo/demolevelsounds.h"
#include "tools/demo/demomanagers.h"
#include "tools/demo/demomenus.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/demovisual.h"
#include "tools/demo/startworld.h"

#include <bit>
#include <cmath>
#include <string>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kBase = 0x1000;
constexpr uint32_t kMessageQueue = 0x8000;
constexpr uint32_t kCollisionMap = 0x100;
constexpr uint32_t kExtended = 0x2000;
constexpr uint32_t kChild = 0x400000;
constexpr uint32_t kInBroadPhase = 0x80 | 0x40000;
// The objects that the game moves (the door, the lever, the pickups) keep their start as their initial matrix:
// a re-initialisation of the level (a retry after a death) puts them back there before their models start
// again, which read their rest poses from where they stand.
constexpr uint32_t kInitialMatrix = 0x10000;
constexpr float kHalfTurn = 3.14159265f;
// A Horde spawn point's entry kind for one that stands up where it is (entry action 23).
constexpr int32_t kGroundEntry = 0;

constexpr uint32_t kObjectList = 0x0E004000;
constexpr uint32_t kGridList = 0x0E004001; // the grid at +1, its blocks at +2
constexpr uint32_t kFloor = 0x0E004004;
constexpr uint32_t kFloorSet = 0x0E004005;
constexpr uint32_t kFloorElement = 0x0E004006;
constexpr uint32_t kFloorTable = 0x0E004007;
// The walls: from kWalls on, four keys apiece.
constexpr uint32_t kWalls = 0x0E004100;

// Instance keys; an instance's own variables take the next key.
constexpr uint32_t kLedgeSet = 0x0E004031, kLedgeElement = 0x0E004032, kLedgeDrawn = 0x0E004033;
constexpr uint32_t kRunWallSet = 0x0E004039, kRunWallElement = 0x0E00403A, kRunWallDrawn = 0x0E00403B;
constexpr uint32_t kSlopeSet = 0x0E00403D, kSlopeElement = 0x0E00403E, kSlopeDrawn = 0x0E00403F;
constexpr uint32_t kDoorInstance = 0x0E004041, kDoorSet = 0x0E004043, kDoorElement = 0x0E004044;
constexpr uint32_t kLeverInstance = 0x0E004049, kLeverSet = 0x0E00404B, kLeverElement = 0x0E00404C;
constexpr uint32_t kLeverParts = 0x0E00404D; // the post, the arm and the handle
constexpr uint32_t kPickupInstance = 0x0E004051;
// The pickups' own geometries: the route's and the save point's.
constexpr uint32_t kPickupGraphic = 0x0E005B00, kSavePickupGraphic = 0x0E005B01;
constexpr uint32_t kPickupSector = 0x0E004054, kPickupSectorInstance = 0x0E004055;
constexpr uint32_t kDiscipleSectorInstance = 0x0E004061, kDiscipleSpawnerInstance = 0x0E004065;
constexpr uint32_t kCheckpointInstance = 0x0E004071;
constexpr uint32_t kHazardInstance = 0x0E004079;
constexpr uint32_t kHordeSectorInstance = 0x0E004081, kHordeSpawnerInstance = 0x0E004085;
constexpr uint32_t kHordeLocationInstance = 0x0E004089;
constexpr uint32_t kExitInstance = 0x0E004091;
// The New-game list's world: its object list and the map change that sends the game on.
constexpr uint32_t kNewGameObjects = 0x0E004D11;
constexpr uint32_t kNewGameOnward = 0x0E004D12, kNewGameOnwardInstance = 0x0E004D13;
// The looks: the demo cube's material in a colour (0xAABBGGRR) for each kind of thing, and the floor's slab.
// The lever's pale yellow keeps its shaded faces clear of the player's orange.
constexpr uint32_t kFloorLook = 0x0E0040C0, kClimbLook = 0x0E0040C1, kDoorLook = 0x0E0040C2, kLeverLook = 0x0E0040C3,
                   kPickupLook = 0x0E0040C4;
constexpr uint32_t kFloorSlab = 0x0E0040C8;
struct Look
{
    uint32_t key;
    uint32_t colour;
};
constexpr Look kLooks[] = {{kFloorLook, 0xFF405060u},
                           {kClimbLook, 0xFFB07040u},
                           {kDoorLook, 0xFF3030C0u},
                           {kLeverLook, 0xFF78D2E6u},
                           {kPickupLook, 0xFF40C040u}};
constexpr uint32_t kCamZones = 0x0E0040A0; // a zone at every other key, its instance 0x10 on
constexpr uint32_t kCamZoneInstances = 0x0E0040B0;
constexpr uint32_t kCamZoneRunWall = 0x0E005200, kCamZoneRunWallInstance = 0x0E005201;
constexpr uint32_t kCamZoneLedgeBand = 0x0E005204, kCamZoneLedgeBandInstance = 0x0E005205;
constexpr uint32_t kCamZoneGalleryFight = 0x0E005208, kCamZoneGalleryFightInstance = 0x0E005209;
constexpr uint32_t kCamZoneCourtFight = 0x0E00520C, kCamZoneCourtFightInstance = 0x0E00520D;

// The sectors' ids, none a progress gate's: each is on from the start.
constexpr int32_t kPickupSectorId = 41001;
constexpr int32_t kDiscipleSectorId = 41002;
constexpr int32_t kCheckpointId = 41003;
constexpr int32_t kHordeSectorId = 41004;
constexpr int32_t kDoorId = 41010;
constexpr int32_t kLeverId = 41011;
constexpr uint32_t kCharacterChannel = 2; // the sound channel of what the level's objects play
// The sector types: a plain sector sending its codes, a checkpoint.
constexpr uint32_t kCodesSector = 1, kCheckpointSector = 5;
constexpr uint32_t kCollect = 215;
constexpr uint32_t kCollectible = 2;
// The set-up each spawner gives its copy: it attacks the main actor.
constexpr uint32_t kAttacksThePlayer = 0x91;
constexpr uint32_t kLeverEdge = 0x80;
constexpr float kHazardHit = 10.0f;

uint32_t Word(float f)
{
    return std::bit_cast<uint32_t>(f);
}

GaoDesc Plain(const char* name, uint32_t identity, const Vec3& at = {})
{
    GaoDesc d;
    d.name = name;
    d.identity = kBase | identity;
    d.matrix = Translation(at.x, at.y, at.z);
    return d;
}

WrittenItem Item(const ColItem& item, std::vector<uint32_t> keys)
{
    WrittenItem written;
    written.bytes = item.bytes;
    written.keys = std::move(keys);
    return written;
}

// A box of collision about its place, unscaled (the edge and ray queries read its elements as they stand):
// its set and element under the keys.
GaoDesc SolidBox(WorldArchive& archive, const std::string& name, const Vec3& min, const Vec3& max, uint32_t setKey,
                 uint32_t elementKey, std::vector<LineEventDesc> edges = {})
{
    const Vec3 at{(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
    const Vec3 half{(max.x - min.x) / 2, (max.y - min.y) / 2, (max.z - min.z) / 2};
    ElementDesc box;
    box.kind = 1;
    box.first = {-half.x, -half.y, -half.z};
    box.second = half;
    box.lineEvents = std::move(edges);
    archive.Add(elementKey, Item(WriteElement(box, {}), {}), Item(WriteElement(box, {Form::Streamed}), {}));
    CollisionSetDesc set;
    set.elementKeys = {elementKey};
    archive.Add(setKey, Item(WriteCollisionSet(set, {}), {elementKey}),
                Item(WriteCollisionSet(set, {Form::Streamed}), {elementKey}));
    GaoDesc d = Plain(name.c_str(), kExtended | kCollisionMap, at);
    d.volume = {box.first, box.second};
    d.collisionMapKey = setKey;
    return d;
}

// The demo cube drawn over a box.
GaoDesc DrawnBox(const std::string& name, const Vec3& min, const Vec3& max, uint32_t graphicKey, uint32_t materialKey)
{
    return DemoCubeBlock(name, 0, {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2},
                         {max.x - min.x, max.y - min.y, max.z - min.z}, graphicKey, materialKey);
}

// A pickup's look: the demo cube of its size in a geometry of its own, at its place unscaled. Its model pulses
// it by the object's scale, from 0.8 to 1.2, which would replace a size held in the placement's scale.
GaoDesc PickupBlock(WorldArchive& archive, const char* name, const Vec3& at, const Vec3& size, uint32_t graphicKey,
                    uint32_t materialKey)
{
    archive.Add(graphicKey, WriteDemoCubeGeometry(Form::Direct, size), WriteDemoCubeGeometry(Form::Streamed, size));
    GaoDesc d = DemoCubeBlock(name, kMessageQueue | kInitialMatrix, at, size, graphicKey, materialKey);
    d.matrix = Translation(at.x, at.y, at.z);
    return d;
}

void AddGao(WorldArchive& archive, uint32_t key, const GaoDesc& d)
{
    archive.Add(key, WriteGao(d, Form::Direct), WriteGao(d, Form::Streamed));
}

// The floor: a mesh of unit squares over the corridor at z = 0, facing up.
void AddFloor(WorldArchive& archive)
{
    ElementDesc floor;
    floor.tableKey = kFloorTable;
    floor.kind = 5;
    FaceGroupDesc faces{0, kDemoFloorMaterial, {}};
    const int nx = static_cast<int>(2 * kDemoRouteHalfWidth);
    const int ny = static_cast<int>(-kDemoRouteSouth);
    for (int j = 0; j <= ny; ++j)
    {
        for (int i = 0; i <= nx; ++i)
        {
            floor.mesh.vertices.push_back(
                {-kDemoRouteHalfWidth + static_cast<float>(i), kDemoRouteSouth + static_cast<float>(j), 0.0f});
        }
    }
    for (int j = 0; j < ny; ++j)
    {
        for (int i = 0; i < nx; ++i)
        {
            const auto a = static_cast<uint16_t>(j * (nx + 1) + i);
            const auto b = static_cast<uint16_t>(a + 1);
            const auto c = static_cast<uint16_t>(a + nx + 1);
            const auto d = static_cast<uint16_t>(c + 1);
            faces.faces.push_back({a, b, d});
            faces.faces.push_back({a, d, c});
            floor.mesh.normals.push_back({0, 0, 1});
            floor.mesh.normals.push_back({0, 0, 1});
        }
    }
    floor.mesh.groups = {faces};
    archive.Add(kFloorElement, Item(WriteElement(floor, {}), {kFloorTable}),
                Item(WriteElement(floor, {Form::Streamed}), {kFloorTable}));
    const std::vector<SurfaceMaterialDesc> materials = {{kDemoFloorMaterial, 0x1, {0.8f, 0.1f}, 1, 0, 0}};
    archive.Add(kFloorTable, Item(WriteMaterialTable(materials, {}), {}),
                Item(WriteMaterialTable(materials, {Form::Streamed}), {}));
    CollisionSetDesc set;
    set.elementKeys = {kFloorElement};
    archive.Add(kFloorSet, Item(WriteCollisionSet(set, {}), {kFloorElement}),
                Item(WriteCollisionSet(set, {Form::Streamed}), {kFloorElement}));
    GaoDesc d;
    d.name = "Floor";
    d.identity = 0x1000 | 0x2000 | kCollisionMap;
    d.volume = {Vec3{-kDemoRouteHalfWidth, kDemoRouteSouth, 0.0f},
                Vec3{kDemoRouteHalfWidth, 0.0f, kDemoRouteWallHeight}};
    d.collisionMapKey = kFloorSet;
    AddGao(archive, kFloor, d);
}

struct Box
{
    const char* name;
    Vec3 min;
    Vec3 max;
};

// The outer walls, and the walls between the rooms on either side of their doorways.
std::vector<Box> Walls()
{
    const float w = kDemoRouteHalfWidth, h = kDemoRouteWallHeight, t = kDemoRouteWallDepth;
    std::vector<Box> walls = {
        {"WallNorth", {-w - t, 0.0f, 0.0f}, {w + t, t, h}},
        {"WallSouth", {-w - t, kDemoRouteSouth - t, 0.0f}, {w + t, kDemoRouteSouth, h}},
        {"WallWest", {-w - t, kDemoRouteSouth, 0.0f}, {-w, 0.0f, h}},
        {"WallEast", {w, kDemoRouteSouth, 0.0f}, {w + t, 0.0f, h}},
    };
    for (const float y : {kDemoRouteHallEnd, kDemoRouteGalleryEnd, kDemoRouteCourtEnd})
    {
        walls.push_back({"WallWestOfDoorway", {-w, y - t, 0.0f}, {-kDemoRouteDoorwayHalf, y, h}});
        walls.push_back({"WallEastOfDoorway", {kDemoRouteDoorwayHalf, y - t, 0.0f}, {w, y, h}});
    }
    return walls;
}

// The navigation grid over the corridor: walls (0x20) outside it and under its walls, the doorways open.
void AddGrid(WorldArchive& archive)
{
    constexpr int kWidth = 20, kLength = 60;
    constexpr float kOriginX = -10.0f, kOriginY = -60.0f;
    std::vector<std::string> rows(kLength, std::string(kWidth, '#'));
    for (int j = 0; j < kLength; ++j)
    {
        const float y = kOriginY + static_cast<float>(j) + 0.5f;
        for (int i = 0; i < kWidth; ++i)
        {
            const float x = kOriginX + static_cast<float>(i) + 0.5f;
            bool open = std::fabs(x) < kDemoRouteHalfWidth && y < 0.0f && y > kDemoRouteSouth;
            for (const Box& wall : Walls())
            {
                open = open && !(x > wall.min.x && x < wall.max.x && y > wall.min.y - 0.5f && y < wall.max.y + 0.5f);
            }
            rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = open ? '.' : '#';
        }
    }
    GridDesc grid = GridFromPicture(rows, 5);
    grid.blockDataKey = kGridList + 2;
    grid.originX = grid.windowOriginX = kOriginX;
    grid.originY = grid.windowOriginY = kOriginY;
    AddGrids(archive, kGridList, {kGridList + 1}, {grid});
}

// A sector over the box that the sector manager holds from the start.
void AddSector(WorldArchive& archive, uint32_t key, const char* name, uint32_t instance, const DemoRouteBox& box,
               uint32_t type, int32_t id, std::vector<AiOverride> values)
{
    GaoDesc volume = Plain(name, kMessageQueue, box.at);
    const Vec3 h = box.half;
    volume.volume = {Vec3{-h.x, -h.y, -h.z}, h};
    values.insert(values.end(),
                  {{"mi_Type", type}, {"mi_IOId", static_cast<uint32_t>(id)}, {"mi_OnFlag", 1}, {"mk_owner", key}});
    AddDemoModelInstanceObject(archive, key, volume, scripts::Sector::kModel, instance, values);
}

// A spawner that makes its copy at its location when its sector switches it on, and calls it to the player.
void AddSpawner(WorldArchive& archive, uint32_t key, const char* name, uint32_t instance, uint32_t templateKey,
                uint32_t location, const Vec3& at)
{
    GaoDesc spawner = Plain(name, 0, at);
    spawner.identity = kMessageQueue;
    spawner.extended.flags = kDemoRecordsAi;
    AddDemoModelInstanceObject(archive, key, spawner, scripts::Enemies_Spawner::kModel, instance,
                               {{"mao_Templates", 0, {templateKey}},
                                {"mao_Locations", 0, {location}},
                                {"mai_ActorFlags", 0, {kAttacksThePlayer}},
                                {"mi_StartMessage", static_cast<uint32_t>(scripts::objects::kMsgSwitchOn)},
                                {"mi_InstanceKey", key},
                                {"mi_Used", 1}});
}

// Each room's camera stands behind the player (north of him, looking down the corridor) and above the walls,
// so that the hall's north wall never comes between them at the start. In the hall it stands higher and
// further back, over the ledge, to show the run wall, the lever and the door beyond it. In the gallery it
// follows him through the doorway below the raised door, whose bottom then stands at the walls' height (it
// rises by its own height): above the walls it would pass through the door. By the hall's east
// wall beyond the ledge (up the run wall, at the lever and back from it) a zone of a higher priority stands
// it 2.5 to his west and 3.5 behind him, still looking down the corridor (so the stick keeps its directions):
// from straight behind, the run wall would stand between them as he comes back from the lever along its
// south face; from closer behind he would stand beyond the view's edge (about 50 degrees off its axis).
// South of the ledge no camera behind him at a usual height sees over it: its top hides him from any camera
// north of its south face whose sight line drops less than 1.6 over his distance from it. There a zone of a
// higher still priority, which takes him from the ledge's top on, stands the camera high and close behind,
// steep enough from his body's radius off the face on. Zone placement keeps no line of sight of its own.
// In the two fights the rooms' cameras look down the corridor along which the enemy comes at him, so that
// he would hide it: while the camera frames a foe, a zone of the highest priority stands it higher and to
// his west, kept inside the walls, still looking down the corridor, so that it looks past him and over his
// head at the enemy.
std::vector<uint32_t> AddCamZones(WorldArchive& archive)
{
    struct Room
    {
        const char* name;
        float north, south;
        float behind, height;
    };
    constexpr float kBehind = 3.0f, kHeight = 3.2f;
    constexpr float kHallBehind = 3.5f, kHallHeight = 4.2f;
    constexpr float kUnderTheDoor = kDemoRouteWallHeight - 0.4f;
    const Room rooms[] = {{"CamZoneHall", 0.0f, kDemoRouteHallEnd, kHallBehind, kHallHeight},
                          {"CamZoneGallery", kDemoRouteHallEnd, kDemoRouteGalleryEnd, kBehind, kUnderTheDoor},
                          {"CamZoneCourt", kDemoRouteGalleryEnd, kDemoRouteCourtEnd, kBehind, kHeight},
                          {"CamZoneExit", kDemoRouteCourtEnd, kDemoRouteSouth, kBehind, kHeight}};
    std::vector<uint32_t> keys;
    for (uint32_t i = 0; i < std::size(rooms); ++i)
    {
        const Room& room = rooms[i];
        const DemoCamZone zone{room.name,
                               kCamZones + 2 * i,
                               {0.0f, (room.north + room.south) / 2, room.height},
                               {kDemoRouteHalfWidth, (room.north - room.south) / 2, room.height},
                               1,
                               {0.0f, room.behind, 0.0f},
                               0.0f};
        AddDemoCamZone(archive, zone, kCamZoneInstances + 2 * i);
        keys.push_back(zone.key);
    }
    constexpr float kWest = 2.5f, kCornerBehind = 3.5f;
    constexpr float kCornerWest = kDemoRouteLedgeHalfWidth, kCornerNorth = kDemoRouteLedgeBack;
    const DemoCamZone corner{
        "CamZoneRunWall",
        kCamZoneRunWall,
        {(kCornerWest + kDemoRouteHalfWidth) / 2, (kCornerNorth + kDemoRouteHallEnd) / 2, kHallHeight},
        {(kDemoRouteHalfWidth - kCornerWest) / 2, (kCornerNorth - kDemoRouteHallEnd) / 2, kHallHeight},
        2,
        {-kWest, kCornerBehind, 0.0f},
        0.0f,
        false,
        {-kWest, 0.0f, 0.0f}};
    AddDemoCamZone(archive, corner, kCamZoneRunWallInstance);
    keys.push_back(corner.key);
    constexpr float kBandWest = -kDemoRouteLedgeHalfWidth - kDemoActorBodyRadius, kBandEast = 3.5f;
    constexpr float kBandNorth = kDemoRouteLedgeBack + 1.5f, kBandSouth = kDemoRouteLedgeBack - 2.0f;
    constexpr float kBandBehind = 1.5f, kBandHeight = 6.5f;
    const DemoCamZone band{"CamZoneLedgeBand",
                           kCamZoneLedgeBand,
                           {(kBandWest + kBandEast) / 2, (kBandNorth + kBandSouth) / 2, kBandHeight},
                           {(kBandEast - kBandWest) / 2, (kBandNorth - kBandSouth) / 2, kBandHeight},
                           3,
                           {0.0f, kBandBehind, 0.0f},
                           0.0f};
    AddDemoCamZone(archive, band, kCamZoneLedgeBandInstance);
    keys.push_back(band.key);
    struct Fight
    {
        const char* name;
        uint32_t key, instance;
        float north, south;
    };
    constexpr float kFightWest = 2.0f, kFightBehind = 2.5f, kFightHeight = 7.0f;
    constexpr float kInsideTheWalls = kDemoRouteHalfWidth - kDemoActorBodyRadius;
    const Fight fights[] = {
        {"CamZoneGalleryFight", kCamZoneGalleryFight, kCamZoneGalleryFightInstance, -20.0f, kDemoRouteGalleryEnd},
        {"CamZoneCourtFight", kCamZoneCourtFight, kCamZoneCourtFightInstance, -36.0f, kDemoRouteCourtEnd}};
    for (const Fight& fight : fights)
    {
        DemoCamZone zone{fight.name,
                         fight.key,
                         {0.0f, (fight.north + fight.south) / 2, kFightHeight},
                         {kDemoRouteHalfWidth, (fight.north - fight.south) / 2, kFightHeight},
                         4,
                         {-kFightWest, kFightBehind, 0.0f},
                         kInsideTheWalls,
                         false,
                         {-kFightWest, 0.0f, 0.0f}};
        zone.flags = 0x200;
        AddDemoCamZone(archive, zone, fight.instance);
        keys.push_back(zone.key);
    }
    return keys;
}

// The player's start-up leaves his input off: the sector over the whole corridor switches it on (his event
// 234) as it first finds him, in a new game and after a restore alike. The delay lets his start-up run first,
// which empties his queue; his first four seconds still read no input. It also wakes the pickup (message
// 110), which sleeps from its reset until a message comes: so it hovers from the level's start, and after a
// retry or a load its start restores what the last checkpoint saved of it (gone, once collected).
void AddInputSector(WorldArchive& archive)
{
    constexpr uint32_t kInstance = 0x0E004B01;
    constexpr int32_t kSectorId = 41020;
    constexpr uint32_t kInputOn = 234, kSwitchOn = 0;
    const DemoRouteBox corridor{{0.0f, kDemoRouteSouth / 2, 0.5f}, {kDemoRouteHalfWidth, -kDemoRouteSouth / 2, 1.5f}};
    AddSector(archive, kDemoRouteInputSector, "InputSector", kInstance, corridor, kCodesSector, kSectorId,
              {{"mao_Targets", 0, {kDemoActor, kDemoRoutePickup}},
               {"mai_EntryCodes", 0, {kInputOn, kSwitchOn}},
               {"mai_TargetValues", 0, {1, 0}},
               {"maf_Delays", 0, {Word(0.5f), Word(0.0f)}}});
}

// The save point: the reward pickup and its receiver, a sector sending it the reward code as the player
// enters (the pickup clears the sector's one-shot byte at its start, so every entry asks).
std::vector<uint32_t> AddSavePoint(WorldArchive& archive)
{
    constexpr uint32_t kPickupInstance = 0x0E004C01, kSectorInstance = 0x0E004C03, kLook = 0x0E004C08;
    constexpr uint32_t kReward = 1, kGiveReward = 20;
    constexpr int32_t kSectorId = 41074;
    constexpr uint32_t kColour = 0xFFF0E0D0u;
    archive.Add(kLook, WriteDemoCubeMaterial(Form::Direct, kColour), WriteDemoCubeMaterial(Form::Streamed, kColour));
    AddDemoModelInstanceObject(
        archive, kDemoRouteSavePickup,
        PickupBlock(archive, "SavePickup", kDemoRouteSavePickupAt, {0.5f, 0.5f, 0.5f}, kSavePickupGraphic, kLook),
        scripts::IO_Pickup::kModel, kPickupInstance,
        {{"mi_PickupMode", kReward},
         {"mf_PulseTime", Word(1.0f)},
         {"mf_HoverDivisor", Word(4.0f)},
         {"mk_owner", kDemoRouteSavePickup},
         {"mo_Receiver", kDemoRouteSaveSector}});
    AddSector(archive, kDemoRouteSaveSector, "SaveSector", kSectorInstance, kDemoRouteSaveBox, kCodesSector, kSectorId,
              {{"mao_Targets", 0, {kDemoRouteSavePickup}}, {"mai_EntryCodes", 0, {kGiveReward}}});
    return {kDemoRouteSavePickup, kDemoRouteSaveSector};
}

// The main world's objects both worlds of the level share: the player with his sword and ray object, the
// camera, the fight managers, the interface, the pause menu, the level managers and the feedback manager
// (the shakes and the tint of his hurts). The player starts himself up: he registers through the interface
// object, takes his body and joins the managers. The enemy templates
// are the route's alone: one whose start ran in the New-game list's world would keep what it made there
// (its weapons) past that world.
std::vector<uint32_t> SharedKeys()
{
    std::vector<uint32_t> keys = {
        kDemoActor, kDemoActorWeapon, kDemoRayObject, kDemoProbeTemplate, scripts::Combat_Manager::kObjectKey,
        scripts::Enemies_FightManager::kObjectKey, scripts::Actor_Manager::kObjectKey,
        scripts::GameInterfaceManager::kObjectKey, scripts::DemoInterfaceSkin::kCarrierKey,
        scripts::DemoInterfaceSkin::kObjectKey, scripts::MenuInGame::kObjectKey, scripts::VCR_Manager::kObjectKey,
        scripts::IO_Manager::kObjectKey, scripts::Sector_Manager::kObjectKey, scripts::FX_Manager::kObjectKey,
        // the pause, save and game-over pages draw only the menu images the list's
        // main world loaded
        kDemoMenuImagesObject};
    const std::vector<uint32_t> camera = DemoCameraObjects();
    keys.insert(keys.end(), camera.begin(), camera.end());
    return keys;
}

// A map-change trigger, armed from the start, over the box: once the player stands in it the game goes to the
// world list, entered at the world, after the fade. The first one written adds the model's items.
void AddMapChange(WorldArchive& archive, uint32_t key, const char* name, uint32_t instance, const DemoRouteBox& box,
                  uint32_t list, int32_t entry, float fade, bool first)
{
    GaoDesc trigger = Plain(name, kMessageQueue, box.at);
    trigger.volume = {Vec3{-box.half.x, -box.half.y, -box.half.z}, box.half};
    const std::vector<AiOverride> values = {
        {"mb_Armed", 1}, {"mi_World", list}, {"mi_Entry", static_cast<uint32_t>(entry)}, {"mf_FadeTime", Word(fade)}};
    if (first)
    {
        AddDemoModelObject(archive, key, trigger, scripts::Trig_ChangeMap::kModel, instance, values);
    }
    else
    {
        AddDemoModelInstanceObject(archive, key, trigger, scripts::Trig_ChangeMap::kModel, instance, values);
    }
}

// The New-game list's one world: the shared objects and a map change over the player's start that sends the
// game on to the route's list at once.
void AddNewGameWorld(WorldArchive& archive)
{
    WowDesc world;
    world.name = "200 new game";
    world.capacity = 48;
    world.objectListKey = kNewGameObjects;
    archive.Add(kDemoNewGameWorld, WriteWow(world, Form::Direct), WriteWow(world, Form::Streamed));
    AddMapChange(archive, kNewGameOnward, "NewGameOnward", kNewGameOnwardInstance,
                 {kDemoActorStart, {2.0f, 2.0f, 1000.0f}}, kDemoRouteList, static_cast<int32_t>(kDemoLevelWorld), 0.0f,
                 false);
    std::vector<uint32_t> keys = SharedKeys();
    keys.push_back(kNewGameOnward);
    archive.Add(kNewGameObjects, WriteKeyList(keys, Form::Direct, true), WriteKeyList(keys, Form::Streamed, true));
}
} // namespace

void AddDemoRoute(WorldArchive& archive, uint32_t graphicKey, uint32_t materialKey)
{
    WowDesc world;
    world.name = "200 level";
    world.capacity = 48;
    world.objectListKey = kObjectList;
    world.networkKey = kGridList;
    world.fadeThreshold = 0;
    archive.Add(kDemoLevelWorld, WriteWow(world, Form::Direct), WriteWow(world, Form::Streamed));

    std::vector<uint32_t> keys = SharedKeys();
    keys.insert(keys.end(), {kDemoDiscipleWeapon, kDemoDiscipleTemplate, kDemoHordeWeapon, kDemoHordeTemplate});
    for (const Look& look : kLooks)
    {
        archive.Add(look.key, WriteDemoCubeMaterial(Form::Direct, look.colour),
                    WriteDemoCubeMaterial(Form::Streamed, look.colour));
    }
    AddFloor(archive);
    AddGao(archive, kFloorSlab,
           DrawnBox("FloorSlab", {-kDemoRouteHalfWidth, kDemoRouteSouth, -0.2f}, {kDemoRouteHalfWidth, 0.0f, 0.0f},
                    graphicKey, kFloorLook));
    keys.insert(keys.end(), {kFloor, kFloorSlab});
    // Every wall a box of collision and the demo cube drawn over it, four keys apiece.
    uint32_t wallKey = kWalls;
    for (const Box& wall : Walls())
    {
        AddGao(archive, wallKey, SolidBox(archive, wall.name, wall.min, wall.max, wallKey + 1, wallKey + 2));
        AddGao(archive, wallKey + 3, DrawnBox(wall.name, wall.min, wall.max, graphicKey, materialKey));
        keys.insert(keys.end(), {wallKey, wallKey + 3});
        wallKey += 4;
    }
    AddGrid(archive);

    // The ledge: the top edge of its north face a low hang edge (its normal +y), read from its first element.
    {
        constexpr uint32_t kLowHangEdge = 0x402403;
        const float w = kDemoRouteLedgeHalfWidth;
        const Vec3 min{-w, kDemoRouteLedgeBack, 0.0f}, max{w, kDemoRouteLedgeFront, kDemoRouteLedgeHeight};
        const float halfDepth = (max.y - min.y) / 2, halfHeight = max.z / 2;
        LineEventDesc edge;
        edge.shape.kind = kLowHangEdge;
        edge.shape.vectors = {Vec3{-w, halfDepth, halfHeight}, Vec3{w, halfDepth, halfHeight}, Vec3{0, 1, 0}};
        AddGao(archive, kDemoRouteLedge, SolidBox(archive, "Ledge", min, max, kLedgeSet, kLedgeElement, {edge}));
        AddGao(archive, kLedgeDrawn, DrawnBox("Ledge", min, max, graphicKey, kClimbLook));
        keys.insert(keys.end(), {kDemoRouteLedge, kLedgeDrawn});
    }
    // The wall to run up: a block against the east wall, nothing to hang from on top, in the broad phase.
    {
        const Vec3 min{kDemoRouteRunWallX, kDemoRouteRunWallSouth, 0.0f};
        const Vec3 max{kDemoRouteHalfWidth, kDemoRouteRunWallNorth, kDemoRouteWallHeight};
        GaoDesc d = SolidBox(archive, "RunWall", min, max, kRunWallSet, kRunWallElement);
        d.secondMask = kInBroadPhase;
        AddGao(archive, kDemoRouteRunWall, d);
        AddGao(archive, kRunWallDrawn, DrawnBox("RunWall", min, max, graphicKey, kClimbLook));
        keys.insert(keys.end(), {kDemoRouteRunWall, kRunWallDrawn});
    }

    // The slope: a slab 1 thick turned about y, its top's west edge on the floor and the top running on into
    // the east wall; the rest of it lies in the floor and the wall.
    {
        const float turn = kDemoRouteSlopeDegrees * static_cast<float>(M_PI) / 180.0f;
        const float c = std::cos(turn), s = std::sin(turn);
        const float length = (kDemoRouteHalfWidth + 0.5f - kDemoRouteSlopeWest) / c, thickness = 1.0f;
        const float width = kDemoRouteSlopeNorth - kDemoRouteSlopeSouth;
        // The top's middle, less half the thickness along the slab's Z axis (-sin, 0, cos).
        const Vec3 at{kDemoRouteSlopeWest + 0.5f * length * c + 0.5f * thickness * s,
                      (kDemoRouteSlopeNorth + kDemoRouteSlopeSouth) / 2, 0.5f * length * s - 0.5f * thickness * c};
        const Vec3 half{0.5f * length, 0.5f * width, 0.5f * thickness};
        GaoDesc d = SolidBox(archive, "Slope", {at.x - half.x, at.y - half.y, at.z - half.z},
                             {at.x + half.x, at.y + half.y, at.z + half.z}, kSlopeSet, kSlopeElement);
        d.matrix = TurnedAboutY(at.x, at.y, at.z, turn);
        AddGao(archive, kDemoRouteSlope, d);
        GaoDesc drawn = DrawnBox("Slope", {at.x - half.x, at.y - half.y, at.z - half.z},
                                 {at.x + half.x, at.y + half.y, at.z + half.z}, graphicKey, kClimbLook);
        const Matrix68 scaled = drawn.matrix;
        drawn.matrix = TurnedAboutY(at.x, at.y, at.z, turn);
        for (const std::size_t scale : {3u, 7u, 11u})
        {
            drawn.matrix.m[scale] = scaled.m[scale];
        }
        drawn.matrix.flags |= scaled.flags;
        AddGao(archive, kSlopeDrawn, drawn);
        keys.insert(keys.end(), {kDemoRouteSlope, kSlopeDrawn});
    }

    // The door fills the hall's doorway from the floor up and rises on the lever's limit; its collision box
    // is the block, given unscaled as the collision reads it.
    {
        const float y = kDemoRouteHallEnd - kDemoRouteWallDepth / 2;
        GaoDesc door = DrawnBox("Door", {-kDemoRouteDoorwayHalf, y - 0.25f, 0.0f},
                                {kDemoRouteDoorwayHalf, y + 0.25f, kDemoRouteWallHeight}, graphicKey, kDoorLook);
        door.identity |= kMessageQueue | kExtended | kCollisionMap | kInitialMatrix;
        door.extended.flags = kDemoRecordsAi | kDemoRecordsPosition; // a sliding door
        const Vec3 half = door.volume[1];
        AddDemoBoxSet(archive, kDoorSet, kDoorElement, {-half.x, -half.y, -half.z}, half);
        door.collisionMapKey = kDoorSet;
        AddDemoModelInstanceObject(archive, kDemoRouteDoor, door, scripts::IO_MovingDoor::kModel, kDoorInstance,
                                   {{"mi_IOId", static_cast<uint32_t>(kDoorId)},
                                    {"mk_owner", kDemoRouteDoor},
                                    {"mv_Translation", 0, {Word(0.0f), Word(0.0f), Word(kDemoRouteDoorRise)}},
                                    {"mf_OpenDuration", Word(1.0f)},
                                    {"mf_CloseDuration", Word(1.0f)},
                                    {"mf_OpenWait", Word(2.0f)},
                                    {"mi_ManualClose", 1},
                                    {"mi_CollisionSwitching", 1},
                                    {"mi_CollisionClosed", 1},
                                    {"mi_CollisionClosing", 1},
                                    // Its sounds, on the character channel (played at the door).
                                    {"ms_OpenStart", kDemoDoorOpenStartSound},
                                    {"ms_Move", kDemoDoorMoveSound},
                                    {"ms_OpenEnd", kDemoDoorOpenEndSound},
                                    {"ms_CloseStart", kDemoDoorOpenStartSound},
                                    {"ms_CloseEnd", kDemoDoorOpenEndSound},
                                    {"mi_OpenStartGroup", kCharacterChannel},
                                    {"mi_MoveGroup", kCharacterChannel},
                                    {"mi_OpenEndGroup", kCharacterChannel},
                                    {"mi_CloseStartGroup", kCharacterChannel},
                                    {"mi_CloseEndGroup", kCharacterChannel}});
        keys.push_back(kDemoRouteDoor);
    }
    // The lever turns about its pivot, a post; its arm is a low panel along its sight, whose two side faces
    // are the handle's: each runs along the arm from the pivot, so that the grab point lies the lever's grab
    // distance (1.2) along it, with its normal across the arm. The player takes it from either side, standing
    // beside the arm's end and facing it, pushes the arm away or pulls it toward him. At rest the arm points
    // west, from the pivot by the east wall; it turns a quarter turn toward the doorway wall, to point south,
    // with room round it for him to go round with it from either side. The panel reaches the floor, so that
    // walking into it stops him rather than lifting him over it. The post, the panel and the grip at the
    // arm's end are drawn by children that turn with it.
    {
        constexpr float kArm = 1.3f, kHalfThick = 0.05f, kHandleZ = 0.8f, kTop = 0.9f;
        GaoDesc lever = Plain("Lever", kMessageQueue | kExtended | kCollisionMap | kInitialMatrix);
        lever.matrix = TurnedAboutZ(kDemoRouteLeverAt.x, kDemoRouteLeverAt.y, kDemoRouteLeverAt.z, -kHalfTurn / 2.0f);
        ElementDesc arm;
        arm.kind = 1;
        arm.first = {-kHalfThick, -kArm, 0.0f};
        arm.second = {kHalfThick, 0.0f, kTop};
        for (const float side : {1.0f, -1.0f})
        {
            LineEventDesc face;
            face.shape.kind = kLeverEdge;
            face.shape.vectors = {Vec3{side * kHalfThick, 0.0f, kHandleZ}, Vec3{side * kHalfThick, -kArm, kHandleZ},
                                  Vec3{side, 0.0f, 0.0f}};
            arm.lineEvents.push_back(face);
        }
        archive.Add(kLeverElement, Item(WriteElement(arm, {}), {}), Item(WriteElement(arm, {Form::Streamed}), {}));
        CollisionSetDesc set;
        set.elementKeys = {kLeverElement};
        archive.Add(kLeverSet, Item(WriteCollisionSet(set, {}), {kLeverElement}),
                    Item(WriteCollisionSet(set, {Form::Streamed}), {kLeverElement}));
        lever.collisionMapKey = kLeverSet;
        lever.secondMask = kInBroadPhase; // the interaction query meets it among the ray object's neighbours
        // The volume stands about its place, unturned: a square over every way the arm turns.
        lever.volume = {Vec3{-1.5f, -1.5f, 0.0f}, Vec3{1.5f, 1.5f, kTop + 0.2f}};
        AddDemoModelInstanceObject(archive, kDemoRouteLever, lever, scripts::RotatingLeverEx::kModel, kLeverInstance,
                                   {{"mf_MinAngle", Word(-kDemoRouteLeverLimit)},
                                    {"mf_MaxAngle", Word(0.0f)},
                                    {"mi_Interactive", 1},
                                    {"mi_IOId", static_cast<uint32_t>(kLeverId)},
                                    {"mk_owner", kDemoRouteLever},
                                    {"mi_LimitMessagesOn", 1},
                                    {"mi_LockAtLimit", 2},
                                    {"mao_EventObjects", 0, {kDemoRouteDoor}},
                                    {"mai_ActionAtMin", 0, {1}},
                                    {"maf_EventDelays", 0, {Word(0.2f)}},
                                    {"ms_StartNegative", kDemoLeverStartSound},
                                    {"ms_StartPositive", kDemoLeverStartSound},
                                    {"ms_ReachMin", kDemoLeverLimitSound},
                                    {"ms_Stop", kDemoLeverStopSound},
                                    {"mi_SoundGroup", kCharacterChannel}});
        const Box parts[] = {{"LeverPost", {-0.1f, -0.1f, 0.0f}, {0.1f, 0.1f, kTop + 0.1f}},
                             {"LeverArm", arm.first, arm.second},
                             {"LeverHandle", {-0.08f, -kArm, kHandleZ - 0.1f}, {0.08f, -kArm + 0.2f, kTop + 0.15f}}};
        uint32_t partKey = kLeverParts;
        for (const Box& part : parts)
        {
            GaoDesc drawn = DrawnBox(part.name, part.min, part.max, graphicKey, kLeverLook);
            drawn.identity |= kChild;
            drawn.fatherKey = kDemoRouteLever;
            drawn.local = drawn.matrix;
            AddGao(archive, partKey, drawn);
            keys.push_back(partKey++);
        }
        keys.push_back(kDemoRouteLever);
    }

    // The pickup, woken by the corridor's sector, collected by the sector about it.
    AddDemoModelInstanceObject(
        archive, kDemoRoutePickup,
        PickupBlock(archive, "Pickup", kDemoRoutePickupAt, {0.6f, 0.6f, 0.6f}, kPickupGraphic, kPickupLook),
        scripts::IO_Pickup::kModel, kPickupInstance,
        {{"mi_PickupMode", kCollectible},
         {"mf_PulseTime", Word(1.0f)},
         {"mf_HoverDivisor", Word(4.0f)},
         {"mk_owner", kDemoRoutePickup}});
    AddSector(archive, kPickupSector, "PickupSector", kPickupSectorInstance, kDemoRoutePickupBox, kCodesSector,
              kPickupSectorId, {{"mao_Targets", 0, {kDemoRoutePickup}}, {"mai_EntryCodes", 0, {kCollect}}});
    keys.insert(keys.end(), {kDemoRoutePickup, kPickupSector});

    // The Disciple: its sector across the gallery's north end switches its spawner on.
    AddGao(archive, kDemoRouteDiscipleLocation, Plain("DiscipleLocation", 0, kDemoRouteDiscipleAt));
    AddSpawner(archive, kDemoRouteDiscipleSpawner, "DiscipleSpawner", kDiscipleSpawnerInstance, kDemoDiscipleTemplate,
               kDemoRouteDiscipleLocation, kDemoRouteDiscipleAt);
    AddSector(archive, kDemoRouteDiscipleSector, "DiscipleSector", kDiscipleSectorInstance, kDemoRouteDiscipleBox,
              kCodesSector, kDiscipleSectorId,
              {{"mao_Targets", 0, {kDemoRouteDiscipleSpawner}}, {"mai_EntryCodes", 0, {0}}});
    keys.insert(keys.end(), {kDemoRouteDiscipleLocation, kDemoRouteDiscipleSpawner, kDemoRouteDiscipleSector});

    AddSector(archive, kDemoRouteCheckpoint, "Checkpoint", kCheckpointInstance, kDemoRouteCheckpointBox,
              kCheckpointSector, kCheckpointId,
              {{"mk_CheckpointWorld", kDemoRouteCheckpointWorld}, {"mk_Map", kDemoRouteList}});
    keys.push_back(kDemoRouteCheckpoint);
    const std::vector<uint32_t> savePoint = AddSavePoint(archive);
    keys.insert(keys.end(), savePoint.begin(), savePoint.end());

    // The hazard: a damage zone across the gallery that hits every actor in it, the player too.
    {
        GaoDesc d = Plain("Hazard", kMessageQueue, kDemoRouteHazardBox.at);
        const Vec3 h = kDemoRouteHazardBox.half;
        d.volume = {Vec3{-h.x, -h.y, -h.z}, h};
        AddDemoModelObject(archive, kDemoRouteHazard, d, scripts::IO_DamageZone::kModel, kHazardInstance,
                           {{"mf_HitStrength", Word(kHazardHit)}, {"mi_StartActive", 1}, {"mf_HitWait", Word(2.0f)}});
        keys.push_back(kDemoRouteHazard);
    }

    // The Horde: its sector past the hazard switches its spawner on. Its spawn point stands on the floor before
    // the doorway, clear of the walls, facing north: it enters standing (the ground's entry, no wall hold to
    // leave) and walks at him as he comes through the court.
    {
        GaoDesc location = Plain("HordeLocation", 0);
        location.matrix = TurnedAboutZ(kDemoRouteHordeAt.x, kDemoRouteHordeAt.y, kDemoRouteHordeAt.z, kHalfTurn);
        AddDemoModelInstanceObject(archive, kDemoRouteHordeLocation, location,
                                   scripts::Enemies_Navigation_Horde::kModel, kHordeLocationInstance,
                                   {{"mi_EntryKind", kGroundEntry}, {"mi_SpawnType", 1}});
    }
    AddSpawner(archive, kDemoRouteHordeSpawner, "HordeSpawner", kHordeSpawnerInstance, kDemoHordeTemplate,
               kDemoRouteHordeLocation, kDemoRouteHordeAt);
    AddSector(archive, kDemoRouteHordeSector, "HordeSector", kHordeSectorInstance, kDemoRouteHordeBox, kCodesSector,
              kHordeSectorId, {{"mao_Targets", 0, {kDemoRouteHordeSpawner}}, {"mai_EntryCodes", 0, {0}}});
    keys.insert(keys.end(), {kDemoRouteHordeLocation, kDemoRouteHordeSpawner, kDemoRouteHordeSector});

    // The exit: a map-change trigger over the exit room's south end that sends the game back to its start list
    // through a half-second fade once the player stands in it.
    AddMapChange(archive, kDemoRouteExit, "Exit", kExitInstance, kDemoRouteExitBox,
                 static_cast<uint32_t>(kDemoRouteExitList), -1, 0.5f, true);
    keys.push_back(kDemoRouteExit);

    AddInputSector(archive);
    keys.push_back(kDemoRouteInputSector);

    const std::vector<uint32_t> zones = AddCamZones(archive);
    keys.insert(keys.end(), zones.begin(), zones.end());

    archive.Add(kObjectList, WriteKeyList(keys, Form::Direct, true), WriteKeyList(keys, Form::Streamed, true));
    archive.ShareWorldTail(kDemoMainWorld, kDemoLevelWorld);
    archive.AddWorldBin(kDemoLevelWorld);
    ShareDemoMenuImages(archive, kDemoLevelWorld);
    AddNewGameWorld(archive);
}

} // namespace tvm_tools
