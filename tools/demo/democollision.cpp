/*
 * Builds the room's collision geometry, and the ledge, walls and ray object that go with it, as
 * items of a world archive. Shapes start as element descriptions: a mesh is filled by Sheet and
 * gets its normals from MeasureNormals, while boxes, spheres and cylinders are given by a few
 * numbers. An element is then named by a collision set, and the set by a game object, so an object
 * reaches its geometry through two keys. Callers choose the base keys, and the functions lay their
 * items out at fixed distances from them.
 */
#include "tools/demo/democollision.h"

#include "tools/collision/colwriter.h"
#include "tools/demo/demobodies.h"

#include <cmath>

namespace tvm_tools
{
namespace
{
// RoomMesh turns twice this and the wall height into whole counts of unit squares, so both must
// come out whole: a wall height of 2.5 would give walls 2 high while the volumes still said 2.5.
constexpr float kHalf = 10.0f;
constexpr float kWallHeight = 3.0f;
constexpr float kRayObjectSouth = -60.0f;

// A collision item as an archive item: the same bytes in both forms, with the keys it names.
WrittenItem Item(const ColItem& item, std::vector<uint32_t> keys)
{
    WrittenItem written;
    written.bytes = item.bytes;
    written.keys = std::move(keys);
    return written;
}

// The direct and compact bytes may differ, but both forms name the same keys.
void AddItem(WorldArchive& archive, uint32_t key, const ColItem& direct, const ColItem& compact,
             const std::vector<uint32_t>& keys)
{
    archive.Add(key, Item(direct, keys), Item(compact, keys));
}

// The cross product of the edges a to b and a to c, brought to length 1: corners running
// counter-clockwise as seen from the front give a normal towards the viewer. The three points must
// not lie on one line, as the length would then be 0 and the division would give no direction.
Vec3 Normal(const Vec3& a, const Vec3& b, const Vec3& c)
{
    const Vec3 e1{b.x - a.x, b.y - a.y, b.z - a.z};
    const Vec3 e2{c.x - a.x, c.y - a.y, c.z - a.z};
    Vec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return {n.x / length, n.y / length, n.z / length};
}

// A grid of unit squares spanning origin + i u + j v, two faces per square, turned towards u x v.
void Sheet(MeshDesc& mesh, FaceGroupDesc& group, const Vec3& origin, const Vec3& u, const Vec3& v, int nu, int nv)
{
    // Sheets are appended to a shared mesh, so their indices start after the vertices already
    // there. They are 16 bits wide, which caps a mesh at 65,536 vertices; the room has 441 for the
    // floor and 84 for each wall, 777 in all.
    const auto first = static_cast<uint16_t>(mesh.vertices.size());
    for (int j = 0; j <= nv; ++j)
    {
        for (int i = 0; i <= nu; ++i)
        {
            mesh.vertices.push_back({origin.x + u.x * static_cast<float>(i) + v.x * static_cast<float>(j),
                                     origin.y + u.y * static_cast<float>(i) + v.y * static_cast<float>(j),
                                     origin.z + u.z * static_cast<float>(i) + v.z * static_cast<float>(j)});
        }
    }
    for (int j = 0; j < nv; ++j)
    {
        for (int i = 0; i < nu; ++i)
        {
            // Rows hold nu + 1 vertices. In the floor, with nu = 20, the first square has a = 0, b
            // = 1, c = 21 and d = 22, giving the faces 0, 1, 22 and 0, 22, 21. Both run the same
            // way round, which turns them towards u x v; swapping two corners would turn a face
            // over.
            const auto a = static_cast<uint16_t>(first + j * (nu + 1) + i);
            const auto b = static_cast<uint16_t>(a + 1);
            const auto c = static_cast<uint16_t>(a + nu + 1);
            const auto d = static_cast<uint16_t>(c + 1);
            group.faces.push_back({a, b, d});
            group.faces.push_back({a, d, c});
        }
    }
}

// Every face's normal from its vertices.
void MeasureNormals(MeshDesc& mesh)
{
    // Normals are appended in the order of the groups and their faces, so normal i belongs to the
    // i-th face counted across the groups. Run it once, after the groups are in the mesh: a second
    // run would append the normals again.
    for (const FaceGroupDesc& group : mesh.groups)
    {
        for (const FaceIndices& f : group.faces)
        {
            mesh.normals.push_back(Normal(mesh.vertices[f[0]], mesh.vertices[f[1]], mesh.vertices[f[2]]));
        }
    }
}

// The floor at z = 0 and four walls 3 high, every face turned into the room: about 1,300 faces.
ElementDesc RoomMesh(uint32_t tableKey)
{
    ElementDesc desc;
    desc.tableKey = tableKey;
    desc.kind = 5;
    FaceGroupDesc floor{0, kDemoFloorMaterial, {}};
    FaceGroupDesc walls{0, kDemoWallMaterial, {}};
    const int n = static_cast<int>(2 * kHalf);
    const int h = static_cast<int>(kWallHeight);
    // Swapping the direction of u turns a sheet round. The south wall runs along -x, and -x
    // crossed with +z is +y, into the room; starting it from the west corner along +x would make
    // it face outwards.
    Sheet(desc.mesh, floor, {-kHalf, -kHalf, 0}, {1, 0, 0}, {0, 1, 0}, n, n);
    Sheet(desc.mesh, walls, {kHalf, -kHalf, 0}, {-1, 0, 0}, {0, 0, 1}, n, h); // south, facing north
    Sheet(desc.mesh, walls, {-kHalf, kHalf, 0}, {1, 0, 0}, {0, 0, 1}, n, h);  // north, facing south
    Sheet(desc.mesh, walls, {-kHalf, -kHalf, 0}, {0, 1, 0}, {0, 0, 1}, n, h); // west, facing east
    Sheet(desc.mesh, walls, {kHalf, kHalf, 0}, {0, -1, 0}, {0, 0, 1}, n, h);  // east, facing west
    // The groups are copied into the mesh only after the sheets have filled them, and the normals
    // need them there.
    desc.mesh.groups = {floor, walls};
    MeasureNormals(desc.mesh);
    return desc;
}

// The volume is given about the object's place. The zone flag 0x200 is set just when a zone set
// key is given, so the flag and the key always agree.
GaoDesc CollisionObject(const Vec3& at, const Vec3& min, const Vec3& max, uint32_t setKey, uint32_t zoneSetKey)
{
    GaoDesc d;
    d.identity = 0x1000 | 0x2000 | 0x100 | (zoneSetKey != kNoKey ? 0x200 : 0);
    d.matrix = Translation(at.x, at.y, at.z);
    d.volume = {min, max};
    d.collisionMapKey = setKey;
    d.zoneSetKey = zoneSetKey;
    return d;
}

void AddGao(WorldArchive& archive, uint32_t key, const GaoDesc& d)
{
    archive.Add(key, WriteGao(d, Form::Direct), WriteGao(d, Form::Streamed));
}

void AddSet(WorldArchive& archive, uint32_t key, uint32_t element)
{
    CollisionSetDesc set;
    set.elementKeys = {element};
    AddItem(archive, key, WriteCollisionSet(set, {}), WriteCollisionSet(set, {Form::Streamed}), {element});
}

// A set of one element without a material table.
void AddElementSet(WorldArchive& archive, uint32_t setKey, uint32_t elementKey, const ElementDesc& element)
{
    // The element names no keys, since it has no material table to refer to.
    AddItem(archive, elementKey, WriteElement(element, {}), WriteElement(element, {Form::Streamed}), {});
    AddSet(archive, setKey, elementKey);
}

// A wall of one quad from the origin along u and up the room's wall height, facing u x z, of the wall
// material, in the broad phase with the bounding volume given; its items under keys from base on.
void AddDemoWallSheet(WorldArchive& archive, uint32_t objectKey, uint32_t base, const char* name, const Vec3& origin,
                      const Vec3& u, const Vec3& volumeMin, const Vec3& volumeMax)
{
    // Takes three keys in a row from base: the set, the element and the material table.
    const uint32_t set = base, element = base + 1, table = base + 2;
    ElementDesc wall;
    wall.tableKey = table;
    wall.kind = 5;
    FaceGroupDesc faces{0, kDemoWallMaterial, {}};
    // One step each way makes a single quad of two faces, as long as u and as high as the room's
    // walls.
    Sheet(wall.mesh, faces, origin, u, {0, 0, kWallHeight}, 1, 1);
    wall.mesh.groups = {faces};
    MeasureNormals(wall.mesh);
    // A mesh element with a material table lists the table's key, so the archive knows that the
    // one refers to the other.
    AddItem(archive, element, WriteElement(wall, {}), WriteElement(wall, {Form::Streamed}), {table});
    const std::vector<SurfaceMaterialDesc> materials = {{kDemoWallMaterial, 0x2, {0.5f, 0.2f}, 2, 0, 0}};
    AddItem(archive, table, WriteMaterialTable(materials, {}), WriteMaterialTable(materials, {Form::Streamed}), {});
    AddSet(archive, set, element);
    GaoDesc object = CollisionObject({0, 0, 0}, volumeMin, volumeMax, set, kNoKey);
    object.name = name;
    object.secondMask = 0x80 | 0x40000; // in the broad phase
    AddGao(archive, objectKey, object);
}
} // namespace

void AddDemoBoxSet(WorldArchive& archive, uint32_t setKey, uint32_t elementKey, const Vec3& min, const Vec3& max)
{
    ElementDesc box;
    box.kind = 1;
    box.first = min;
    box.second = max;
    AddElementSet(archive, setKey, elementKey, box);
}

void AddDemoBodySet(WorldArchive& archive, uint32_t setKey, uint32_t elementKey, float radius, float height)
{
    constexpr uint8_t kPassedByStrikes = 0x10; // what zones of flag 0x80 do not meet
    ElementDesc body;
    body.kind = 3;
    body.flags = kPassedByStrikes;
    // The cylinder is given by its centre and half height, so raising the centre by half the
    // height stands it on the object's place: a height of 2 puts the centre at z = 1 and covers z
    // from 0 to 2.
    body.first = {0.0f, 0.0f, 0.5f * height};
    body.radius = radius;
    body.halfHeight = 0.5f * height;
    AddElementSet(archive, setKey, elementKey, body);
}

std::vector<uint32_t> AddDemoRoom(WorldArchive& archive, uint32_t base)
{
    // Objects take base to base + 3 and collision items base + 0x10 to base + 0x1A, so the caller
    // must keep that whole range free of other keys.
    const uint32_t floorObject = base, wallObject = base + 1, crateObject = base + 2, ballObject = base + 3;
    const uint32_t floorSet = base + 0x10, floorElement = base + 0x11, floorTable = base + 0x12;
    const uint32_t wallSet = base + 0x13, wallElement = base + 0x14;
    const uint32_t sphereSet = base + 0x15, sphereElement = base + 0x16;
    const uint32_t zoneSet = base + 0x17, zoneDefinition = base + 0x18;
    // Sets belong to one object each; the elements and the zone definition are shared.
    const uint32_t ballSet = base + 0x19, ballZoneSet = base + 0x1A;

    const ElementDesc room = RoomMesh(floorTable);
    AddItem(archive, floorElement, WriteElement(room, {}), WriteElement(room, {Form::Streamed}), {floorTable});
    const std::vector<SurfaceMaterialDesc> materials = {{kDemoFloorMaterial, 0x1, {0.8f, 0.1f}, 1, 0, 0},
                                                        {kDemoWallMaterial, 0x2, {0.5f, 0.2f}, 2, 0, 0}};
    AddItem(archive, floorTable, WriteMaterialTable(materials, {}), WriteMaterialTable(materials, {Form::Streamed}),
            {});
    AddSet(archive, floorSet, floorElement);

    // The inner wall runs from the west wall at x = -10 to x = 4, which leaves an opening 6 wide
    // at its east end.
    const Vec3 wallMin{-kHalf, -0.5f, 0}, wallMax{4, 0.5f, kWallHeight};
    AddDemoBoxSet(archive, wallSet, wallElement, wallMin, wallMax);

    // The radius of 0.5 matches that of the zone below and the half size of the crate's and ball's
    // volumes. The three should change together, or the shapes would no longer fill their volumes.
    ElementDesc sphere;
    sphere.kind = 2;
    sphere.radius = 0.5f;
    AddItem(archive, sphereElement, WriteElement(sphere, {}), WriteElement(sphere, {Form::Streamed}), {});
    AddSet(archive, sphereSet, sphereElement);
    AddSet(archive, ballSet, sphereElement);

    ZoneDefinitionDesc definition;
    definition.idMap[0] = 0;
    definition.zones = {{0x1 | 0x4, 2, 0, 0, "", {0, 0, 0}, {}, 0.5f, 0}};
    AddItem(archive, zoneDefinition, WriteZoneDefinition(definition, {}),
            WriteZoneDefinition(definition, {Form::Streamed}), {});
    // The crate and the ball get a zone set each with the same content, both pointing to the one
    // definition.
    ZoneSetDesc zones;
    zones.definitionKey = zoneDefinition;
    zones.definitionSlots = 1;
    zones.slotIndices = {0};
    AddItem(archive, zoneSet, WriteZoneSet(zones, {}), WriteZoneSet(zones, {Form::Streamed}), {zoneDefinition});
    AddItem(archive, ballZoneSet, WriteZoneSet(zones, {}), WriteZoneSet(zones, {Form::Streamed}), {zoneDefinition});

    const Vec3 half{0.5f, 0.5f, 0.5f};
    const Vec3 low{-0.5f, -0.5f, -0.5f};
    AddGao(archive, floorObject,
           CollisionObject({0, 0, 0}, {-kHalf, -kHalf, 0}, {kHalf, kHalf, kWallHeight}, floorSet, kNoKey));
    AddGao(archive, wallObject, CollisionObject({0, 0, 0}, wallMin, wallMax, wallSet, kNoKey));
    // The object is written as it stands when AddGao is called, so whatever the demo body adds to
    // the description has to come before that.
    GaoDesc crate = CollisionObject({-5, 5, 5}, low, half, sphereSet, zoneSet);
    MakeDemoCrate(archive, crate);
    AddGao(archive, crateObject, crate);
    // At z = 0.5 the ball's sphere of radius 0.5 just touches the floor at z = 0, while the crate,
    // at z = 5, starts with its lowest point at 4.5.
    GaoDesc ball = CollisionObject({-5, -5, 0.5f}, low, half, ballSet, ballZoneSet);
    MakeDemoBall(archive, ball);
    ball.extended.byte |= 0x80; // its elements push the strands it passes
    AddGao(archive, ballObject, ball);
    return {floorObject, wallObject, crateObject, ballObject};
}

uint32_t AddDemoLedge(WorldArchive& archive, uint32_t base)
{
    const uint32_t object = base, set = base + 1, block = base + 2;
    constexpr uint32_t kLowHangEdge = 0x402403;
    ElementDesc box;
    box.kind = 1;
    // The object stands at the origin, so these are world coordinates and serve as its volume as
    // well. The block ends at y = -9.5, half a unit short of the south wall.
    box.first = {-2, kDemoLedgeFront - 2.0f, 0};
    box.second = {2, kDemoLedgeFront, kDemoLedgeHeight};
    // The edge queries read the line items of an object's first element.
    LineEventDesc edge;
    edge.shape.kind = kLowHangEdge;
    // The edge's two ends, then its normal. The ends use the same constants as the block's front
    // and top, so the edge stays on the block when either is changed.
    edge.shape.vectors = {Vec3{-2, kDemoLedgeFront, kDemoLedgeHeight}, Vec3{2, kDemoLedgeFront, kDemoLedgeHeight},
                          Vec3{0, 1, 0}};
    box.lineEvents = {edge};
    AddItem(archive, block, WriteElement(box, {}), WriteElement(box, {Form::Streamed}), {});
    AddSet(archive, set, block);
    GaoDesc d = CollisionObject({0, 0, 0}, box.first, box.second, set, kNoKey);
    d.name = "Ledge";
    AddGao(archive, object, d);
    return object;
}

void AddDemoCamWall(WorldArchive& archive, uint32_t objectKey, uint32_t base)
{
    // Along +x the quad faces -y, since x crossed with z is -y. The volume is far deeper than the
    // flat quad: it covers y from 5 to 9.5.
    AddDemoWallSheet(archive, objectKey, base, "CamWall", {6, 9, 0}, {4, 0, 0}, {6, 5, 0}, {10, 9.5f, kWallHeight});
}

uint32_t AddDemoRayObject(WorldArchive& archive)
{
    constexpr uint32_t kWantsPairList = 0x100000;
    GaoDesc d;
    // Without a collision set the object leaves out the 0x100 that CollisionObject sets beside its
    // set key.
    d.identity = 0x1000 | 0x2000;
    // The volume reaches one unit below the floor and one above the walls, from z = -1 to 4.
    d.volume = {Vec3{-kHalf, kRayObjectSouth, -1.0f}, Vec3{kHalf, kHalf, kWallHeight + 1.0f}};
    d.name = "RayObject";
    d.secondMask = 0x80 | kWantsPairList; // in the broad phase, its neighbours listed
    AddGao(archive, kDemoRayObject, d);
    return kDemoRayObject;
}

uint32_t AddDemoRunWall(WorldArchive& archive)
{
    // The quad starts at the north end and runs 1.6 south, which turns it west; started from the
    // south end it would face east. The volume still takes the south end as its minimum, as its
    // corners must be in ascending order. The object has the first key, so the wall's items begin
    // one after it.
    AddDemoWallSheet(archive, kDemoRunWall, kDemoRunWall + 1, "RunWall", {kDemoRunWallX, kDemoRunWallNorth, 0},
                     {0, kDemoRunWallSouth - kDemoRunWallNorth, 0}, {kDemoRunWallX - 0.5f, kDemoRunWallSouth, 0},
                     {kDemoRunWallX, kDemoRunWallNorth, kWallHeight});
    return kDemoRunWall;
}

} // namespace tvm_tools
