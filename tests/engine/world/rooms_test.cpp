/*
 * Builds small worlds of box rooms and portals and checks which objects a cull from a given camera
 * position leaves suppressed. The fixture makes real game objects, hangs room or portal data on
 * them as sector modifiers and registers them with its own manager. Most culling tests then lay
 * out the same scene, run a cull and read the flags and counts it left on the objects and the
 * manager. Later tests cover removal and relinking, the portal outline and normals on bare
 * structs, and the fixed capacities with their log lines. Adding order matters throughout, since
 * the tests address rooms and portals by index.
 */
#include "engine/world/rooms.h"

#include "engine/base/matrix.h"
#include "engine/display/camera.h"
#include "engine/loading/handles.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/sectormdf.h"
#include "engine/world/objlists.h"
#include "engine/world/shellhooks.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/object_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rooms_test
{
// Fills both key fields in a room's modifier data, where a portal's data has the keys of the two
// rooms it joins.
constexpr std::uint32_t kNone = 0xFFFFFFFF;
constexpr std::uint32_t kKeyA = 0x3A000001;
constexpr std::uint32_t kKeyB = 0x3A000002;
constexpr std::uint32_t kKeyC = 0x3A000003;

// The log hook is a lambda without captures, so it finds the running test's lines through this
// pointer. It is null outside a test.
std::vector<std::string>* g_lines = nullptr;

// A camera at the position looking along the direction (in the xy plane), z up, with 45-degree side planes.
DISP_Camera CameraAt(const MATH_Vector& at, const MATH_Vector& forward)
{
    DISP_Camera camera{};
    const MATH_Vector up{0, 0, 1}, one{1, 1, 1};
    // Forward crossed with up (0, 0, 1): looking along +x gives a right of (0, -1, 0). This has
    // unit length only if the forward is a unit vector in the xy plane.
    const MATH_Vector right{forward.y, -forward.x, 0.0f};
    MATH_MatrixSet(&camera.placement, &right, &up, &forward, &at, &one, 0);
    MATH_MatrixUpdateFlags(&camera.placement);
    const float k = 0.70710678f;
    // Inward normals in view space, with x right, y up and z forward. The first keeps points where
    // x + z >= 0, so at depth 20 the view reaches 20 units to each side.
    camera.sidePlanes[0] = {k, 0, k};
    camera.sidePlanes[1] = {-k, 0, k};
    camera.sidePlanes[2] = {0, k, k};
    camera.sidePlanes[3] = {0, -k, k};
    camera.flags = DISP_CAMERA_PERSPECTIVE;
    MATH_MatrixTranspose3x3(&camera.worldToView, &camera.placement);
    return camera;
}

// Two box rooms along x (A around the origin, B beyond x = 10) joined by a portal at x = 10, each with
// static objects; the manager is the test's own.
class Rooms : public testing::Test
{
protected:
    void SetUp() override
    {
        m_manager = std::make_unique<ROOM_Manager>();
        m_saved = ENG_GetShellHooks();
        ENG_ShellHooks hooks = m_saved;
        hooks.logLine = [](const char* text) { g_lines->emplace_back(text); };
        ENG_SetShellHooks(hooks);
        g_lines = &m_lines;
        // Set for every test because one of them switches this global off and TearDown does not
        // put it back.
        ROOM_CullingOn = 1;
    }

    void TearDown() override
    {
        // Portals go first, then rooms, then the objects they were registered with. The keys are
        // read from the last entry each time, so the loop works for portals with one unlinked side
        // too.
        while (m_manager->portalCount)
        {
            const ROOM_Portal& last = m_manager->portals[m_manager->portalCount - 1];
            ROOM_RemovePortal(m_manager.get(), last.keyA, last.keyB);
        }
        // Index 0 is removed each time: the last room moves into the gap, so the next one to
        // remove is there again.
        while (m_manager->roomCount)
        {
            ROOM_RemoveRoom(m_manager.get(), LOA_GetHandleKey(m_manager->rooms[0].handle));
        }
        // Each object leaves the world's active table before it is removed itself, so the table
        // holds no pointer to a removed object.
        for (OBJ_GameObject* object : m_objects)
        {
            WOR_Table_Remove(&m_world.world->active, object);
            OBJ_GameObject_Remove(object, 0);
        }
        ENG_SetShellHooks(m_saved);
        g_lines = nullptr;
    }

    // Puts the object in the active table of the world that Cull passes on, and remembers it so
    // that TearDown can take it out again. Rooms and portals go through here as well as plain
    // things.
    OBJ_GameObject* Track(OBJ_GameObject* object)
    {
        WOR_Table_Push(&m_world.world->active, object);
        m_objects.push_back(object);
        return object;
    }

    // A sphere of radius 1. The tests pass OBJ_ID_DYNAMIC as the identity for movers; without it
    // the object is a static one that a room has to list.
    OBJ_GameObject* Thing(const MATH_Vector& at, std::uint32_t identity = 0)
    {
        return Track(PlaceSphere(at, 1.0f, identity));
    }

    // A room object with the modifier data listing the objects.
    OBJ_GameObject* Room(std::uint32_t key, const MATH_Vector& at, const MATH_Vector& half,
                         const std::vector<OBJ_GameObject*>& objects)
    {
        // The list, the table and the modifier data are held by unique_ptr because raw pointers
        // link them: their addresses must stay put while these vectors grow with further rooms.
        auto& list = m_lists.emplace_back(std::make_unique<std::vector<OBJ_GameObject*>>(objects));
        auto& table = m_tables.emplace_back(std::make_unique<LST_ObjectTable>());
        *table = {static_cast<std::uint32_t>(list->size()), list->data()};
        auto& data = m_data.emplace_back(std::make_unique<MDF_SectorData>());
        *data = {0, kNone, kNone, 0, table.get(), 0, 0};
        OBJ_GameObject* object = Track(PlaceBox(at, half));
        // The modifier has to be attached before ROOM_AddRoom, which is handed no list of its own
        // and can reach the static objects only through the room object.
        AddModifier(object, MDF_TYPE_SECTOR, 0)->data = data.get();
        EXPECT_EQ(ROOM_AddRoom(m_manager.get(), key, 0, object), 1);
        return object;
    }

    OBJ_GameObject* Portal(std::uint32_t keyA, std::uint32_t keyB, const MATH_Vector& at, const MATH_Vector& half)
    {
        // The first field is 1 here and 0 for a room. The data repeats the two keys that
        // ROOM_AddPortal is given below.
        auto& data = m_data.emplace_back(std::make_unique<MDF_SectorData>());
        *data = {1, keyA, keyB, 0, nullptr, 0, 0};
        OBJ_GameObject* object = Track(PlaceBox(at, half));
        AddModifier(object, MDF_TYPE_SECTOR, 0)->data = data.get();
        EXPECT_EQ(ROOM_AddPortal(m_manager.get(), keyA, keyB, object), 1);
        return object;
    }

    // Lays out room A over x -9 to 9, the portal over 9 to 11 and room B over 11 to 29. Room A
    // gets index 0 and B index 1, which the tests rely on. Passing a key that no room has leaves
    // the portal's A side unlinked.
    void Scene(std::uint32_t portalKeyA = kKeyA)
    {
        m_inA = Thing({0.0f, 5.0f, 0.0f});
        m_inB = Thing({20.0f, 0.0f, 0.0f});
        m_besideB = Thing({20.0f, 9.0f, 0.0f});
        m_farInB = Thing({25.0f, 22.0f, 0.0f});
        m_roomA = Room(kKeyA, {0.0f, 0.0f, 0.0f}, {9.0f, 25.0f, 5.0f}, {m_inA});
        m_roomB = Room(kKeyB, {20.0f, 0.0f, 0.0f}, {9.0f, 25.0f, 5.0f}, {m_inB, m_besideB, m_farInB});
        m_portal = Portal(portalKeyA, kKeyB, {10.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 2.0f});
    }

    void Cull(const MATH_Vector& at, const MATH_Vector& forward)
    {
        const DISP_Camera camera = CameraAt(at, forward);
        ROOM_Cull(m_manager.get(), &camera, m_world.world);
    }

    static bool Suppressed(const OBJ_GameObject* object) { return object->secondFlags & ROOM_SF_SUPPRESSED; }

    CurrentWorld m_world;
    std::unique_ptr<ROOM_Manager> m_manager;
    ENG_ShellHooks m_saved{};
    std::vector<std::string> m_lines;
    std::vector<OBJ_GameObject*> m_objects;
    // These three back the raw pointers in the modifiers. They are destroyed after TearDown has
    // run, so they outlive the rooms and objects that use them.
    std::vector<std::unique_ptr<std::vector<OBJ_GameObject*>>> m_lists;
    std::vector<std::unique_ptr<LST_ObjectTable>> m_tables;
    std::vector<std::unique_ptr<MDF_SectorData>> m_data;
    OBJ_GameObject *m_inA = nullptr, *m_inB = nullptr, *m_besideB = nullptr, *m_farInB = nullptr;
    OBJ_GameObject *m_roomA = nullptr, *m_roomB = nullptr, *m_portal = nullptr;
};

TEST_F(Rooms, AddingListsTheStaticObjectsAndLinksThePortal)
{
    Scene();
    ASSERT_EQ(m_manager->roomCount, 2u);
    EXPECT_EQ(m_manager->rooms[1].statics.count, 3u);
    EXPECT_TRUE(m_inB->secondFlags & ROOM_SF_LISTED);
    const ROOM_Portal& portal = m_manager->portals[0];
    EXPECT_EQ(portal.roomA, &m_manager->rooms[0]);
    EXPECT_EQ(portal.roomB, &m_manager->rooms[1]);
    // Room A lies toward -x.
    EXPECT_FLOAT_EQ(portal.normalA.x, -1.0f);
    EXPECT_FLOAT_EQ(portal.normalB.x, 1.0f);
}

TEST_F(Rooms, TheCameraSeesTheNextRoomOnlyThroughThePortal)
{
    struct Row
    {
        const char* name;
        MATH_Vector at, forward;
        bool inB, besideB, farInB;
    };
    // From the origin the portal's outline, 2 to each side at x = 10, narrows the view to 4 at x =
    // 20 and 5 at x = 25. That hides the things at y = 9 and y = 22, which the camera's own
    // 45-degree planes would still show. From inside the portal nothing is narrowed: y = 9 at
    // depth 10 is in view, while y = 22 at depth 15 is out by more than the radius.
    const Row rows[] = {
        // Through the portal: the narrowed frustum shows what lies behind its outline.
        {"in A, facing the portal", {0, 0, 0}, {1, 0, 0}, false, true, true},
        // The portal is out of view: B stays hidden though one of its objects is in view.
        {"in A, facing along y", {5, 0, 0}, {0, 1, 0}, true, true, true},
        {"in A, facing away", {0, 0, 0}, {-1, 0, 0}, true, true, true},
        // Inside the portal's box, in no room: the camera is in room A and the portal is its own.
        {"in the portal", {10, 0, 0}, {1, 0, 0}, false, false, true},
    };
    Scene();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Cull(row.at, row.forward);
        EXPECT_EQ(Suppressed(m_inB), row.inB);
        EXPECT_EQ(Suppressed(m_besideB), row.besideB);
        EXPECT_EQ(Suppressed(m_farInB), row.farInB);
        EXPECT_FALSE(Suppressed(m_inA)); // the camera's room is never culled here
    }
}

TEST_F(Rooms, TheCameraInAPortalBoxTakesItsRoomAOrElseB)
{
    Scene();
    // Room A ends at x = 9 and B starts at 11, so neither box holds this point and the room can
    // come only from the portal's links.
    MATH_Vector at{10, 0, 0};
    ROOM_FindCameraRoom(m_manager.get(), &at);
    EXPECT_EQ(m_manager->cameraRoom, &m_manager->rooms[0]);
    EXPECT_EQ(m_manager->cameraPortal, &m_manager->portals[0]);
    ROOM_RemoveRoom(m_manager.get(), kKeyA);
    ROOM_FindCameraRoom(m_manager.get(), &at);
    ASSERT_EQ(m_manager->roomCount, 1u);
    EXPECT_EQ(m_manager->cameraRoom, &m_manager->rooms[0]);
    EXPECT_EQ(LOA_GetHandleKey(m_manager->cameraRoom->handle), kKeyB);
}

TEST_F(Rooms, ACameraInTwoRoomsTurnsCullingOff)
{
    Scene();
    // In room C, whose small box lies wholly inside room A, so a camera at the origin is in both.
    OBJ_GameObject* hidden = Thing({0.0f, 3.0f, 0.0f});
    Room(kKeyC, {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, {hidden});
    Cull({20, 30, 0}, {0, 1, 0}); // outside everything, B's objects behind the camera
    EXPECT_TRUE(Suppressed(m_inB));
    // The previous cull left B's objects suppressed. An ambiguous camera must clear those flags
    // again, not merely skip setting new ones.
    Cull({0, 0, 0}, {-1, 0, 0});
    EXPECT_TRUE(m_manager->ambiguous);
    EXPECT_FALSE(Suppressed(m_inB));
    EXPECT_FALSE(Suppressed(hidden));
    // The same view that suppressed the object at the start of the test now has to leave it alone.
    ROOM_CullingOn = 0;
    Cull({20, 30, 0}, {0, 1, 0});
    EXPECT_FALSE(Suppressed(m_inB));
}

TEST_F(Rooms, ARoomWithoutPortalsAndAnObjectInNoRoomAreCulled)
{
    Scene();
    // Straight ahead of the camera, so the view alone would show it; it is hidden because no
    // portal leads to its room.
    OBJ_GameObject* lonely = Thing({60.0f, 0.0f, 0.0f});
    Room(kKeyC, {60.0f, 0.0f, 0.0f}, {5.0f, 5.0f, 5.0f}, {lonely});
    OBJ_GameObject* outside = Thing({0.0f, 40.0f, 0.0f}, OBJ_ID_DYNAMIC);
    // Its top reaches z = 4, inside B's limit of 5 and level with the edge of the view narrowed by
    // the portal at x = 20.
    OBJ_GameObject* mover = Thing({20.0f, 0.0f, 3.0f}, OBJ_ID_DYNAMIC);
    Cull({0, 0, 0}, {1, 0, 0});
    EXPECT_TRUE(Suppressed(lonely));
    EXPECT_TRUE(outside->thirdFlags & ROOM_TF_OUTSIDE);
    EXPECT_TRUE(Suppressed(outside));
    // The mover is filed in B, seen through the portal, and not outside even though A does not hold it.
    EXPECT_EQ(m_manager->rooms[1].dynamicCount, 1u);
    EXPECT_FALSE(mover->thirdFlags & ROOM_TF_OUTSIDE);
    EXPECT_FALSE(Suppressed(mover));
}

// A room holds a mover only when the mover's whole volume lies in the room's box, give or take 0.01: a
// sphere whose centre is inside but which pokes further out of the wall belongs to no room.
TEST_F(Rooms, AMoverIsFiledOnlyWhenItsVolumeLiesInTheRoom)
{
    struct Row
    {
        float x; // room B spans x 11 to 29; the mover's radius is 1
        bool filed;
    };
    // At 28.005 the sphere ends at 29.005, 0.005 past the wall and within the tolerance. At 28.02
    // it ends at 29.02, which is too far although the centre is still inside.
    const Row rows[] = {{20.0f, true},   {27.995f, true}, {28.005f, true},
                        {28.02f, false}, {28.5f, false},  {40.0f, false}};
    Scene();
    OBJ_GameObject* mover = Thing({20.0f, 0.0f, 0.0f}, OBJ_ID_DYNAMIC);
    for (const Row& row : rows)
    {
        // Row 3 of the matrix holds the position. The same mover is reused, so each cull must
        // recount the room's movers and set or clear the outside flag afresh.
        mover->matrices[0].m[3][0] = row.x;
        Cull({0, 0, 0}, {1, 0, 0});
        EXPECT_EQ(m_manager->rooms[1].dynamicCount, row.filed ? 1u : 0u) << row.x;
        EXPECT_EQ((mover->thirdFlags & ROOM_TF_OUTSIDE) != 0, !row.filed) << row.x;
    }
}

TEST_F(Rooms, APortalToAMissingRoomLeadsNowhere)
{
    // No room is added under this key. The B side still links, but room A gets no portal to look
    // through, so neither B's objects nor the portal are marked as seen.
    Scene(0x3A0000FF);
    const ROOM_Portal& portal = m_manager->portals[0];
    EXPECT_EQ(portal.roomA, nullptr);
    EXPECT_EQ(portal.roomB, &m_manager->rooms[1]);
    Cull({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(m_manager->rooms[0].portalCount, 0u);
    EXPECT_FALSE(m_inB->thirdFlags & ROOM_TF_SEEN);
    EXPECT_FALSE(m_portal->thirdFlags & ROOM_TF_SEEN);
}

TEST_F(Rooms, RemovingARoomMovesTheLastInAndRelinks)
{
    Scene();
    OBJ_GameObject* roomC = Room(kKeyC, {40.0f, 0.0f, 0.0f}, {9.0f, 25.0f, 5.0f}, {});
    Portal(kKeyB, kKeyC, {30.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 2.0f});
    const int handles = LOA_HandlesInUse();
    // Room A is found by its object. Room C moves from index 2 to 0 while B stays at 1, so portal
    // pointers into the array have to be set again: the second portal's B side must now point at
    // index 0.
    ROOM_RemoveObject(m_manager.get(), m_roomA);
    EXPECT_EQ(LOA_HandlesInUse(), handles - 1);
    ASSERT_EQ(m_manager->roomCount, 2u);
    EXPECT_EQ(m_manager->rooms[0].object, roomC);
    EXPECT_EQ(m_manager->portals[0].roomA, nullptr);
    EXPECT_EQ(m_manager->portals[0].roomB, &m_manager->rooms[1]);
    EXPECT_EQ(m_manager->portals[1].roomA, &m_manager->rooms[1]);
    EXPECT_EQ(m_manager->portals[1].roomB, &m_manager->rooms[0]);
    EXPECT_EQ(m_manager->rooms[1].portalCount, 2u);
    // A portal leaves by its object; a listed object leaves its room's list.
    ROOM_RemoveObject(m_manager.get(), m_portal);
    ASSERT_EQ(m_manager->portalCount, 1u);
    EXPECT_EQ(m_manager->portals[0].keyA, kKeyB);
    ROOM_RemoveObject(m_manager.get(), m_inB);
    // The last entry fills the gap here as well, so the list goes from inB, besideB, farInB to
    // farInB, besideB.
    EXPECT_EQ(m_manager->rooms[1].statics.count, 2u);
    EXPECT_EQ(m_manager->rooms[1].statics.objects[0], m_farInB);
}

TEST(RoomOutline, DropsTheThinnestAxisAndOrdersTheCorners)
{
    struct Row
    {
        const char* name;
        MATH_Vector min, max;
        MATH_Vector corners[4];
    };
    // The thinnest axis collapses to the middle of its range, such as 0.5 to 1.5 becoming 1. The
    // corners run round the rectangle, so neighbours in the array share an edge.
    const Row rows[] = {
        {"x thinnest", {-1, -2, -3}, {1, 2, 3}, {{0, -2, -3}, {0, 2, -3}, {0, 2, 3}, {0, -2, 3}}},
        {"y thinnest", {-2, 0.5f, -3}, {2, 1.5f, 3}, {{-2, 1, -3}, {2, 1, -3}, {2, 1, 3}, {-2, 1, 3}}},
        {"z thinnest", {-2, -3, 4}, {2, 3, 5}, {{-2, -3, 4.5f}, {2, -3, 4.5f}, {2, 3, 4.5f}, {-2, 3, 4.5f}}},
        // x and y tie: neither is strictly the smallest, so z goes.
        {"x and y tie", {-1, -1, -3}, {1, 1, 3}, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ROOM_Portal portal{};
        portal.volume.min = row.min;
        portal.volume.max = row.max;
        ROOM_ComputeOutline(&portal);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(portal.outline[i].x, row.corners[i].x) << i;
            EXPECT_FLOAT_EQ(portal.outline[i].y, row.corners[i].y) << i;
            EXPECT_FLOAT_EQ(portal.outline[i].z, row.corners[i].z) << i;
        }
    }
}

TEST(RoomNormals, PointTowardTheirRooms)
{
    struct Row
    {
        const char* name;
        bool linkA, linkB;
        float roomX;
        float normalA;
    };
    // The outline of this box winds so that its normal points along +x. A linked room decides the
    // sign by the side it lies on, and the two normals are opposite: with just room B behind, B's
    // is -1 and A's is +1.
    const Row rows[] = {
        {"room A behind the outline's normal", true, false, -5.0f, -1.0f},
        {"room A in front", true, false, 5.0f, 1.0f},
        {"only room B, behind", false, true, -5.0f, 1.0f},
        {"no room: the outline's winding", false, false, -5.0f, 1.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const float roomAt[3] = {row.roomX, 0.0f, 0.0f};
        const float portalAt[3] = {0.0f, 0.0f, 0.0f};
        ROOM_Room room{};
        room.translation = roomAt;
        ROOM_Portal portal{};
        portal.translation = portalAt;
        portal.volume.min = {-0.5f, -2, -2};
        portal.volume.max = {0.5f, 2, 2};
        portal.roomA = row.linkA ? &room : nullptr;
        portal.roomB = row.linkB ? &room : nullptr;
        // The outline has to be computed first, because the normals start from its winding.
        ROOM_ComputeOutline(&portal);
        ROOM_ComputeNormals(&portal);
        EXPECT_FLOAT_EQ(portal.normalA.x, row.normalA);
        EXPECT_FLOAT_EQ(portal.normalB.x, -row.normalA);
    }
}

TEST_F(Rooms, CapacitiesAreRefusedAndLoggedOncePerKind)
{
    OBJ_GameObject* room = nullptr;
    // Rooms 20 apart with half-size 5 do not overlap, so the camera at the origin is in the first
    // one alone.
    for (std::uint32_t i = 0; i < ROOM_MAX_ROOMS; ++i)
    {
        room = Room(0x3B000000 + i, {20.0f * static_cast<float>(i), 0.0f, 0.0f}, {5.0f, 5.0f, 5.0f}, {});
    }
    // Two refusals, to show that the second adds no further log line. The keys are new, so the
    // full table is what refuses them.
    EXPECT_EQ(ROOM_AddRoom(m_manager.get(), 0x3B0000FF, 0, room), 0);
    EXPECT_EQ(ROOM_AddRoom(m_manager.get(), 0x3B0000FE, 0, room), 0);
    EXPECT_EQ(m_manager->roomCount, 16u);
    // Nine portals on the first room: the ninth stays unlinked on that side.
    for (std::uint32_t i = 0; i < ROOM_MAX_PORTALS; ++i)
    {
        // The second key matches no room, so every portal counts against the first room. Adding
        // still succeeds past the eighth; just the link is left null.
        Portal(0x3B000000, 0x3C000000 + i, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.1f});
    }
    EXPECT_EQ(ROOM_AddPortal(m_manager.get(), 1, 2, m_objects.back()), 0);
    EXPECT_EQ(m_manager->portalCount, 64u);
    EXPECT_EQ(m_manager->rooms[0].portalCount, 8u);
    EXPECT_EQ(m_manager->portals[7].roomA, &m_manager->rooms[0]);
    EXPECT_EQ(m_manager->portals[8].roomA, nullptr);
    // 129 movers in one room: the last is not listed.
    for (int i = 0; i < ROOM_MAX_DYNAMIC + 1; ++i)
    {
        Thing({0.0f, 0.0f, 0.0f}, OBJ_ID_DYNAMIC);
    }
    Cull({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(m_manager->rooms[0].dynamicCount, 128u);
    const std::vector<std::string> expected = {
        "[Warning] ROOM_AddRoom() - Too many rooms\n",
        "[Warning] ROOM_Relink() - Too many portals in a room\n",
        "[Warning] ROOM_AddPortal() - Too many portals\n",
        "[Warning] ROOM_Cull() - Too many moving objects in a room\n",
    };
    // The order follows the steps above: a room's portal limit is hit at the ninth portal, long
    // before the manager's own limit of 64.
    EXPECT_EQ(m_lines, expected);
}

} // namespace rooms_test
