// Ray casts: a differential run against the reference over whole meshes, and the table of edge cases.
#include "engine/collision/raycast.h"

#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/collision/colcells.h"
#include "engine/collision/intersect.h"
#include "engine/display/geometry.h"
#include "engine/display/visual.h"
#include "engine/world/objparts.h"
#include "engine/world/worldtables.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/collision_fixture.h"
#include "tests/support/geometry_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace raycast_test
{
// A mask with every bit set, so the mask argument of the casts below filters nothing out by
// itself.
constexpr std::uint32_t kAll = 0xFFFFFFFF;

// Casts with the material, size and skip-object filters switched off, so a test states just what
// it varies. The object comes back as the result and the details of the hit stay in world->rayHit,
// which the tests read afterwards and the next cast may overwrite.
OBJ_GameObject* Cast(WOR_World* world, const MATH_Vector& start, const MATH_Vector& direction, float distance,
                     int* occlusion = nullptr, OBJ_GameObject* caster = nullptr, int collect = 0)
{
    return COL_RayCastWorld(world, caster, &start, &direction, distance, 0, kAll, 0, occlusion, collect, 0, 0, 0, 0,
                            nullptr, 0, 0);
}

// A random closed-ish lump: a grid of n x n squares with random heights, faces turned up.
COL_Element* RandomMesh(std::mt19937& random, int n)
{
    std::vector<MATH_Vector> vertices;
    std::vector<FixtureFace> faces;
    // The grid spans 0 to 20 in x and y whatever n is. Taking 10 off both axes below centres it on
    // the origin, so that a rotation turns it in place.
    MakeGrid(n, 20.0f, &vertices, &faces);
    for (MATH_Vector& v : vertices)
    {
        v.x -= 10.0f;
        v.y -= 10.0f;
        v.z = std::uniform_real_distribution<float>(-2, 2)(random);
    }
    // The first group gets one third of the faces and the second the rest: 288 faces split into 96
    // and 192. Two groups of unequal size make an index within a group differ from an index over
    // the whole mesh, which the tests rely on.
    const std::size_t half = faces.size() / 3;
    return MakeMeshElement(vertices, {std::vector<FixtureFace>(faces.begin(), faces.begin() + static_cast<long>(half)),
                                      std::vector<FixtureFace>(faces.begin() + static_cast<long>(half), faces.end())});
}

// For each ray, a brute-force walk over all faces of the mesh finds the nearest front face in
// double precision, and the engine's cast must name the same face and point. Rays whose answer
// hangs on rounding are dropped before the engine is asked.
TEST(RayCastDifferential, NearestFrontFaceOverWholeMeshes)
{
    // The fixed seed makes a failure repeatable on one toolchain. The generator's sequence is set
    // by the C++ standard but that of the distributions is not, so another standard library may
    // produce other meshes and rays.
    std::mt19937 random(2024);
    int compared = 0;
    for (int round = 0; round < 24; ++round)
    {
        CollisionWorld scene;
        COL_Element* element = RandomMesh(random, 12);
        // Odd rounds build the cells and even rounds leave them out, so 12 of the 24 rounds check
        // each way of reaching the faces against the same reference.
        if (round % 2)
        {
            COL_BuildMeshCells(element);
            ASSERT_NE(static_cast<COL_Mesh*>(element->shape)->cells, nullptr);
        }
        const float angle = std::uniform_real_distribution<float>(-3, 3)(random);
        const float scale = round % 3 == 0 ? 1.0f : 2.0f; // meshes are tested unscaled
        const MATH_Vector offset{std::uniform_real_distribution<float>(-5, 5)(random), 3, 1};
        const MATH_Matrix matrix = Placement(offset, angle, scale);
        OBJ_GameObject* object = scene.Add({element}, matrix);
        // The reference needs the object's rotation and position without its scale, because the
        // cast ignores scale for meshes. With the scale of 2 left in, the expected points would
        // lie on a surface twice as large as the one the engine tests.
        MATH_Matrix rigid = matrix;
        MATH_MatrixSetScale(&rigid, &MATH_UnitScale);
        const auto* mesh = static_cast<const COL_Mesh*>(element->shape);
        for (int ray = 0; ray < 500; ++ray)
        {
            // Heights of -2 to 2 plus the offset of 1 put the mesh between z = -1 and 3, so a
            // start at z = 4 or more is above it. The range of 15 around a half-width of 10 lets
            // some rays miss the mesh.
            const MATH_Vector start{std::uniform_real_distribution<float>(-15, 15)(random) + offset.x,
                                    std::uniform_real_distribution<float>(-15, 15)(random) + offset.y,
                                    std::uniform_real_distribution<float>(4, 10)(random)};
            MATH_Vector direction{std::uniform_real_distribution<float>(-1, 1)(random),
                                  std::uniform_real_distribution<float>(-1, 1)(random), -1};
            // With a unit direction, the t of the reference is a length in world units and can be
            // compared with distance directly.
            MATH_Vec3Normalize(&direction);
            // This is long enough to pass through the mesh: the deepest drop is from z = 10 to -1,
            // and the flattest direction, (1, 1, -1), needs 11 * 1.73, about 19, to cover it. A
            // miss therefore comes from the ray's position and not from its length.
            const float distance = 30.0f;
            // Nearest front face in world space.
            double best = distance;
            // The runner-up distance. The first hit moves the old best, 30, into it, while a ray
            // without hits leaves it at the maximum, so a plain miss is not mistaken for a tie.
            double second = std::numeric_limits<double>::max();
            // The smallest clearance seen in any decision about a face the segment reaches: how
            // near the ray passes to an edge, or how near the hit is to the end of the segment.
            double margin = std::numeric_limits<double>::max();
            std::int32_t bestFace = -1;
            // Counts faces across both groups and indexes mesh->normals. It advances in the header
            // of the inner loop, so faces skipped by continue are counted too; otherwise all later
            // normals would be paired with the wrong faces.
            std::uint32_t global = 0;
            for (std::uint32_t g = 0; g < mesh->groupCount; ++g)
            {
                for (std::uint16_t f = 0; f < mesh->groups[g].count; ++f, ++global)
                {
                    MATH_Vector w[3];
                    for (int k = 0; k < 3; ++k)
                    {
                        MATH_TransformPoint(&w[k], &rigid, &mesh->vertices[mesh->groups[g].faces[f].v[k]]);
                    }
                    MATH_Vector n;
                    MATH_RotateVector(&n, &rigid, &mesh->normals[global]);
                    // A face whose normal points along the ray is seen from behind and can't be
                    // hit. A dot product of exactly zero is not culled here and goes on to the
                    // triangle test.
                    if (n.x * direction.x + n.y * direction.y + n.z * direction.z > 0.0f)
                    {
                        continue;
                    }
                    const RefAnswer answer = Ref_RayTriangle(start, direction, w[0], w[1], w[2]);
                    // Only faces the segment reaches can turn a rounding into another answer.
                    if (answer.t > -1e-3 && answer.t < distance + 1e-3)
                    {
                        margin = std::min({margin, answer.margin, std::fabs(answer.t - distance)});
                    }
                    // The comparison is strict, so a second face at exactly the same distance
                    // lands in second. That makes the gap 0 and the ray is dropped below as a tie.
                    if (answer.hit && answer.t < best)
                    {
                        second = best;
                        best = answer.t;
                        bestFace = static_cast<std::int32_t>(global);
                    }
                    else if (answer.hit && answer.t < second)
                    {
                        second = answer.t;
                    }
                }
            }
            // Hits near an edge or a tie between faces could go either way in single precision.
            if (margin < 1e-4 || second - best < 1e-3)
            {
                // Leaves before compared is raised, so the count at the end covers only rays that
                // were really checked.
                continue;
            }
            const OBJ_GameObject* hit = Cast(scene.world, start, direction, distance);
            // bestFace stays -1 when no face was hit, so this checks that both sides agree on hit
            // or miss before any detail is compared. Agreed misses count as compared as well.
            ASSERT_EQ(hit != nullptr, bestFace >= 0) << "round " << round << " ray " << ray;
            ++compared;
            if (!hit)
            {
                continue;
            }
            EXPECT_EQ(hit, object);
            const COL_RayHit& record = scene.world->rayHit;
            // faceNormal is the index over the whole mesh, as global is, while face counts from
            // the start of its group.
            EXPECT_EQ(record.faceNormal, bestFace);
            const double px = start.x + direction.x * best, py = start.y + direction.y * best,
                         pz = start.z + direction.z * best;
            EXPECT_NEAR(record.point.x, px, 1e-3);
            EXPECT_NEAR(record.point.y, py, 1e-3);
            EXPECT_NEAR(record.point.z, pz, 1e-3);
            EXPECT_NEAR(record.normal.x * record.normal.x + record.normal.y * record.normal.y +
                            record.normal.z * record.normal.z,
                        1.0, 1e-4);
            // Adds up the sizes of the groups before the hit one, to tie the record's two indices
            // together. With groups of 96 and 192 faces, face 5 of group 1 must have faceNormal 96
            // + 5 = 101.
            std::uint32_t base = 0;
            for (std::int32_t g = 0; g < record.group; ++g)
            {
                base += mesh->groups[g].count;
            }
            EXPECT_EQ(static_cast<std::int32_t>(base) + record.face, record.faceNormal);
        }
    }
    // Of 24 * 500 = 12000 rays, more than 8000 must survive the rounding checks. Without this
    // floor, a reference that reported tiny margins would drop nearly every ray and the test would
    // still pass.
    EXPECT_GT(compared, 8000);
}

// The cell tree only narrows the cells a cast visits: over 100,000 random rays (probes, long rays, misses,
// rays through shared vertices) every cast answers bit for bit as the plain walk over every cell does, also
// when a group filter passes over one of the mesh's two groups or an occlusion flag ends the cast.
TEST(RayCastDifferential, TheCellTreeAnswersAsThePlainWalk)
{
    std::mt19937 random(77);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    int rays = 0;
    int hits = 0;
    for (int round = 0; round < 20; ++round)
    {
        CollisionWorld scene;
        COL_Element* element = RandomMesh(random, 40);
        COL_BuildMeshCells(element);
        const auto* mesh = static_cast<const COL_Mesh*>(element->shape);
        // Without cells and a tree over them the comparison below would show nothing, so the test
        // stops here if either is missing or if there are too few cells to narrow down.
        ASSERT_NE(mesh->cells, nullptr);
        ASSERT_NE(mesh->cells->tree, nullptr);
        ASSERT_GT(mesh->cells->count, 30);
        const float scale = round % 3 == 0 ? 1.0f : 1.5f;
        scene.Add({element}, Placement({uniform(-5, 5), uniform(-5, 5), 1}, uniform(-3, 3), scale));
        // The second group's material carries 0x1000, which the filter of some casts passes over.
        AttachTable(element, {1, 0x10});
        // A material's flags are its id shifted left by 8, so id 1 gives 0x100 and id 0x10 gives
        // 0x1000. Only the second group is therefore passed over by skip1000.
        static_cast<COL_Mesh*>(element->shape)->groups[0].materialId = 1;
        static_cast<COL_Mesh*>(element->shape)->groups[1].materialId = 0x10;
        for (int ray = 0; ray < 5000; ++ray, ++rays)
        {
            MATH_Vector start{uniform(-16, 16), uniform(-16, 16), uniform(3, 12)};
            MATH_Vector direction{uniform(-1, 1), uniform(-1, 1), uniform(-1, 0.2f)};
            float distance = 50.0f;
            switch (ray % 4)
            {
            case 0: // a short vertical probe
                direction = {0, 0, -1};
                // The mesh lies between z = -1 and 3. A probe of length 4 from z = 6 ends at 2 and
                // may stop short of the surface, while one from z = 0 may begin beneath it, so
                // both ends of the segment matter here.
                distance = 4.0f;
                start.z = uniform(0, 6);
                break;
            case 1: // through a vertex of the grid, where faces meet at one distance
                direction = {0, 0, -1};
                start.x = std::round(start.x * 2.0f) / 2.0f;
                start.y = std::round(start.y * 2.0f) / 2.0f;
                break;
            case 2: // away from the mesh: a miss
                // The start is at least 5 above the highest point of the mesh and the ray climbs,
                // so it can't come back to it.
                start.z = uniform(8, 12);
                direction.z = uniform(0.1f, 1);
                break;
            default:
                break;
            }
            MATH_Vec3Normalize(&direction);
            // The periods 4, 5 and 7 share no factor, so each mix of ray kind, filter and
            // occlusion comes up once in 140 rays. Ray 31, for example, is a long slanted ray with
            // both the filter and the occlusion flag.
            const int skip1000 = ray % 5 == 1;
            const bool occluding = ray % 7 == 3;
            // Runs the same cast with or without the tree and copies the record out before the
            // other run. COL_PlainCellWalk is a global switch, so it is put back at once; left on,
            // it would turn the next tree cast into a plain walk.
            const auto cast = [&](bool plain, int* occlusion)
            {
                COL_PlainCellWalk = plain;
                // A miss leaves the record as it was. Clearing it gives both runs the same
                // starting bytes, so the comparison doesn't see what the previous cast left
                // behind.
                scene.world->rayHit = {};
                OBJ_GameObject* hit =
                    COL_RayCastWorld(scene.world, nullptr, &start, &direction, distance, 0, kAll, 0,
                                     occluding ? occlusion : nullptr, 0, 0, skip1000, 0, 0, nullptr, 0, 0);
                COL_PlainCellWalk = false;
                return std::pair{hit, scene.world->rayHit};
            };
            // Casts without an occlusion pointer leave both flags at -1, which compares equal and
            // is not counted as an occluded ray below.
            int treeOcclusion = -1;
            int plainOcclusion = -1;
            const auto [treeObject, treeHit] = cast(false, &treeOcclusion);
            const auto [plainObject, plainHit] = cast(true, &plainOcclusion);
            ASSERT_EQ(treeObject, plainObject) << "round " << round << " ray " << ray;
            ASSERT_EQ(treeOcclusion, plainOcclusion) << "round " << round << " ray " << ray;
            ASSERT_EQ(std::memcmp(&treeHit, &plainHit, sizeof treeHit), 0) << "round " << round << " ray " << ray;
            // An occluded ray returns no object and sets the flag to 0, so the flag must be looked
            // at too for such a cast to count as a hit.
            hits += treeObject != nullptr || treeOcclusion == 0;
        }
    }
    EXPECT_EQ(rays, 100000);
    // Guards against a run that agrees only because nearly everything misses; a quarter of the
    // rays are misses on purpose.
    EXPECT_GT(hits, 15000);
}

TEST(RayCast, PrimitivesOcclusionAndTheRecord)
{
    CollisionWorld scene;
    const MATH_Vector down{0, 0, -1};
    // A sphere element around the start: distance -1, unbeatable.
    OBJ_GameObject* ball = scene.Add({MakeSphereElement({0, 0, 0}, 1)}, Placement({0, 0, 10}));
    OBJ_GameObject* floor = scene.Add({MakeBoxElement({-5, -5, -1}, {5, 5, 0}, 3)}, Placement({0, 0, 0}, 0.5f));
    OBJ_GameObject* post = scene.Add({MakeCylinderElement({0, 0, 0}, 1, 2)}, Placement({-4, 0, 2}));
    EXPECT_EQ(Cast(scene.world, {0, 0, 10}, down, 50), ball);
    // A start inside the sphere gives the start itself as the hit point. The group and face index
    // of -1 mark a hit on a primitive, which has no faces.
    EXPECT_EQ(scene.world->rayHit.point.z, 10.0f);
    EXPECT_EQ(scene.world->rayHit.group, -1);
    EXPECT_EQ(scene.world->rayHit.faceNormal, -1);
    // From outside, the surface is met at the centre height 10 plus the radius 1.
    EXPECT_EQ(Cast(scene.world, {0, 0, 20}, down, 50), ball);
    EXPECT_FLOAT_EQ(scene.world->rayHit.point.z, 11.0f);
    EXPECT_FLOAT_EQ(scene.world->rayHit.normal.z, 1.0f);
    // The turned box's top face, with its material.
    AttachTable(floor->extended->collision->map->elements[0], {1, 3});
    EXPECT_EQ(Cast(scene.world, {2, 2, 20}, down, 50), floor);
    EXPECT_NEAR(scene.world->rayHit.point.z, 0.0f, 1e-5);
    EXPECT_NEAR(scene.world->rayHit.normal.z, 1.0f, 1e-5);
    ASSERT_NE(scene.world->rayHit.material, nullptr);
    // The flags are the id shifted left by 8: 3 becomes 0x300.
    EXPECT_EQ(scene.world->rayHit.material->flags, 3u << 8);
    EXPECT_EQ(scene.world->rayHit.material->id, 3);
    // The cylinder's side, from the west: the point on its surface, the normal against the ray.
    EXPECT_EQ(Cast(scene.world, {-10, 0, 2.5f}, {1, 0, 0}, 50), post);
    EXPECT_NEAR(scene.world->rayHit.point.x, -5.0f, 1e-5);
    EXPECT_FLOAT_EQ(scene.world->rayHit.normal.x, -1.0f);
    // Too short: nothing, and the record keeps the last hit.
    EXPECT_EQ(Cast(scene.world, {2, 2, 20}, down, 5), nullptr);
    // The ray of length 5 ends at z = 15, far above the floor. The record still names the post, so
    // callers must go by the returned object and not by the record to tell whether a cast hit.
    EXPECT_EQ(scene.world->rayHit.object, post);
    // A primitive with an occlusion flag: the object, the flag still 1.
    int occlusion = 7;
    // The flag held 7, which is neither outcome, so reading 1 afterwards shows that the cast wrote
    // it.
    EXPECT_EQ(Cast(scene.world, {2, 2, 20}, down, 50, &occlusion), floor);
    EXPECT_EQ(occlusion, 1);
    // The active-element mask leaves the box out.
    floor->extended->collision->map->activeMask = 0;
    EXPECT_EQ(Cast(scene.world, {2, 2, 20}, down, 50), nullptr);
}

TEST(RayCast, MeshFacesOcclusionAndBackFaces)
{
    CollisionWorld scene;
    std::vector<MATH_Vector> vertices;
    std::vector<FixtureFace> faces;
    MakeGrid(2, 10, &vertices, &faces);
    OBJ_GameObject* ground = scene.Add({MakeMeshElement(vertices, {faces})}, Placement({0, 0, 0}));
    const MATH_Vector down{0, 0, -1}, up{0, 0, 1};
    // The grid has two squares of side 5 along each axis. The point (2, 1) is inside the first one
    // and off its diagonal, so just one face can answer.
    EXPECT_EQ(Cast(scene.world, {2, 1, 5}, down, 10), ground);
    EXPECT_EQ(scene.world->rayHit.group, 0);
    EXPECT_EQ(scene.world->rayHit.face, 0);
    // From below the faces look away: never hit.
    EXPECT_EQ(Cast(scene.world, {2, 1, -5}, up, 10), nullptr);
    int occlusion = 7;
    // The first cast left the ground in the record. Clearing it lets the last check show that an
    // occluded cast reports through the flag alone and stores no hit, unlike a primitive, which is
    // returned with the flag at 1.
    scene.world->rayHit.object = nullptr;
    EXPECT_EQ(Cast(scene.world, {2, 1, 5}, down, 10, &occlusion), nullptr);
    EXPECT_EQ(occlusion, 0);
    EXPECT_EQ(scene.world->rayHit.object, nullptr);
}

TEST(RayCast, VolumesPassThroughAndFilters)
{
    CollisionWorld scene;
    const MATH_Vector down{0, 0, -1};
    // A volume that the ray meets around geometry it misses changes nothing.
    scene.Add({MakeBoxElement({-1, -1, -1}, {1, 1, 1})}, Placement({10, 10, 0}), 50);
    EXPECT_EQ(Cast(scene.world, {0, 0, 20}, down, 50), nullptr);
    EXPECT_EQ(scene.world->rayHit.object, nullptr);
    // Seventeen objects passed through: the 17th takes the 16th place, none is returned.
    std::vector<OBJ_GameObject*> ghosts;
    // All seventeen boxes share one place, so the ray meets each of them and the list of 16
    // overflows by one.
    for (int i = 0; i < 17; ++i)
    {
        ghosts.push_back(scene.Add({MakeBoxElement({-1, -1, -1}, {1, 1, 1})}, Placement({0, 0, 0})));
        ghosts.back()->secondFlags |= COL_SF_PASS_THROUGH;
    }
    EXPECT_EQ(Cast(scene.world, {0, 0, 20}, down, 50, nullptr, nullptr, 1), nullptr);
    EXPECT_EQ(scene.world->rayHit.passThroughCount, 16);
    EXPECT_EQ(scene.world->rayHit.passThrough[14], ghosts[14]);
    // Once the list is full, a further object overwrites the last place and the count stays at 16,
    // so ghosts[15] is lost and ghosts[16] stands in its place.
    EXPECT_EQ(scene.world->rayHit.passThrough[15], ghosts[16]);
    // Without collect they are tested like any other.
    EXPECT_NE(Cast(scene.world, {0, 0, 20}, down, 50), nullptr);
    // A cast that doesn't collect still resets the count, so the list of an earlier cast is not
    // taken for its own.
    EXPECT_EQ(scene.world->rayHit.passThroughCount, 0);
    for (OBJ_GameObject* ghost : ghosts)
    {
        // Takes the ghosts out of all further queries. They stay in the world, and without this
        // they would be hit in place of the screen added next at the same spot.
        ghost->secondFlags &= ~COL_SF_QUERIES;
    }
    // A caster with the ray-option bit skips objects whose first element has flag 0x2.
    OBJ_GameObject* screen = scene.Add({MakeBoxElement({-1, -1, -1}, {1, 1, 1})}, Placement({0, 0, 0}), 5);
    screen->extended->collision->map->elements[0]->flags |= COL_EF_RAY_OPTION;
    OBJ_GameObject* caster = scene.Add({MakeSphereElement({0, 0, 0}, 0.1f)}, Placement({0, 0, 100}), 0.1f);
    // The element flag alone doesn't hide the screen. The caster's bit 0x8, set on the next line,
    // is needed as well.
    EXPECT_EQ(Cast(scene.world, {0, 0, 20}, down, 50, nullptr, caster), screen);
    caster->stateBits |= 0x8;
    EXPECT_EQ(Cast(scene.world, {0, 0, 20}, down, 50, nullptr, caster), nullptr);
    // Size filters read the volume: the screen's is 10 wide and high.
    caster->stateBits = 0;
    const MATH_Vector start{0, 0, 20};
    // The last two arguments are the least width and height an object's volume must have. 10
    // passes a limit of 9; below, a width limit of 11 rejects it while a height of 0 asks for
    // nothing. The last call names the screen itself as the object to skip.
    EXPECT_EQ(
        COL_RayCastWorld(scene.world, nullptr, &start, &down, 50, 0, kAll, 0, nullptr, 0, 0, 0, 0, 0, nullptr, 9, 9),
        screen);
    EXPECT_EQ(
        COL_RayCastWorld(scene.world, nullptr, &start, &down, 50, 0, kAll, 0, nullptr, 0, 0, 0, 0, 0, nullptr, 11, 0),
        nullptr);
    EXPECT_EQ(
        COL_RayCastWorld(scene.world, nullptr, &start, &down, 50, 0, kAll, 0, nullptr, 0, 0, 0, 0, 0, screen, 0, 0),
        nullptr);
}

TEST(RayCast, GroupFiltersAndMaterialLookup)
{
    CollisionWorld scene;
    std::vector<MATH_Vector> vertices;
    std::vector<FixtureFace> faces;
    MakeGrid(1, 10, &vertices, &faces);
    // Two stacked floors: the upper one's group has material 1 (flags 0x100), the lower one's 0x10 and 0x2000.
    COL_Element* upper = MakeMeshElement(vertices, {faces});
    static_cast<COL_Mesh*>(upper->shape)->groups[0].materialId = 0x1;
    AttachTable(upper, {0x1});
    COL_Element* lower = MakeMeshElement(vertices, {faces});
    // The lookup goes by the group's materialId at the time of the cast, so the test can switch
    // the lower floor between its table's two ids without building it again.
    static_cast<COL_Mesh*>(lower->shape)->groups[0].materialId = 0x10;
    AttachTable(lower, {0x10, 0x2000});
    OBJ_GameObject* top = scene.Add({upper}, Placement({0, 0, 2}));
    OBJ_GameObject* bottom = scene.Add({lower}, Placement({0, 0, 0}));
    // Stands far from the ray at x = y = 3, so it supplies only its mask and is never a candidate
    // itself.
    OBJ_GameObject* caster = scene.Add({MakeSphereElement({0, 0, 0}, 0.1f)}, Placement({50, 50, 50}), 0.1f);
    caster->identityFlags |= 0x200;
    OBJ_CreateZoneSet(caster);
    // The mask is compared with the material's flags, not with its id: 0x100 is what id 1 becomes
    // after the shift by 8.
    caster->extended->collision->zones->materialMask = 0x100;
    const MATH_Vector start{3, 3, 10}, down{0, 0, -1};
    const auto cast = [&](int materialFilter, int skip1000, int skip200000)
    {
        return COL_RayCastWorld(scene.world, caster, &start, &down, 50, 0, kAll, 0, nullptr, 0, materialFilter,
                                skip1000, skip200000, 0, nullptr, 0, 0);
    };
    // With the filter argument at 0 the caster's mask has no effect, and the nearer floor wins.
    EXPECT_EQ(cast(0, 0, 0), top);
    EXPECT_EQ(scene.world->rayHit.material->flags, 0x100u);
    EXPECT_EQ(cast(1, 0, 0), bottom); // the caster's mask 0x100 meets the upper material
    static_cast<COL_Mesh*>(lower->shape)->groups[0].materialId = 0x2000;
    // The filter alone accepts 0x200000. It takes skip200000 as well to reject the lower floor,
    // and then nothing is left to hit.
    EXPECT_EQ(cast(1, 0, 0), bottom);
    EXPECT_EQ(cast(1, 0, 1), nullptr); // 0x2000 << 8 holds 0x200000
    static_cast<COL_Mesh*>(lower->shape)->groups[0].materialId = 0x10;
    EXPECT_EQ(cast(1, 1, 0), nullptr); // 0x10 << 8 holds 0x1000

    // Eleven ids: the first and the last found by bisection, a missing one not.
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 0; i < 11; ++i)
    {
        // Gives 10, 17 and so on up to 10 + 7 * 10 = 80, in rising order as a bisection needs.
        ids.push_back(10 + 7 * i);
    }
    COL_Element* box = MakeBoxElement({0, 0, 0}, {1, 1, 1}, 10);
    AttachTable(box, ids);
    ASSERT_NE(COL_FindElementMaterial(box, nullptr), nullptr);
    EXPECT_EQ(COL_FindElementMaterial(box, nullptr), &box->table->records[0]);
    static_cast<COL_Primitive*>(box->shape)->materialId = 80;
    EXPECT_EQ(COL_FindElementMaterial(box, nullptr), &box->table->records[10]);
    EXPECT_EQ(box->table->records[10].id, 80);
    // 81 is one past the last id and must not settle on the last record. 0xFFFFFFF0, tried next,
    // would be -16 if it were read as a signed number, which would place it before the first id
    // instead of after the last.
    static_cast<COL_Primitive*>(box->shape)->materialId = 81;
    EXPECT_EQ(COL_FindElementMaterial(box, nullptr), nullptr);
    static_cast<COL_Primitive*>(box->shape)->materialId = 0xFFFFFFF0;
    EXPECT_EQ(COL_FindElementMaterial(box, nullptr), nullptr);
    // This box never joins a scene, so the test releases it itself, through a one-element set on
    // the stack that points at it.
    COL_CollisionSet holder{1, 0xFF, {}, &box};
    COL_ReleaseElement(holder.elements[0]);
}

TEST(RayCast, BoundingVolumesIgnoreAStartInside)
{
    CollisionWorld scene;
    // These objects have no collision elements; only their volumes can be hit. This one reaches 5
    // units around the start and would be the nearest if a start inside counted.
    OBJ_GameObject* around = scene.Add({}, Placement({0, 0, 0}), 5);
    OBJ_GameObject* ahead = scene.Add({}, Placement({0, 0, -20}), 2);
    OBJ_GameObject* sphere = scene.Add({}, Placement({0, 0, -10}), 2);
    sphere->volume->min = {0, 0, 0};
    // For a round volume, max.z carries the bits of the shape's kind instead of a coordinate.
    // bit_cast keeps the pattern intact, where an ordinary conversion to float would change it.
    sphere->volume->max = {1, 0, std::bit_cast<float>(COL_VOLUME_SPHERE)};
    const MATH_Vector start{0, 0, 0}, down{0, 0, -1};
    EXPECT_EQ(COL_RayCastBoundingVolumes(&scene.world->active, &start, &down, 50, 0, kAll, 0, 0), sphere);
    sphere->secondFlags &= ~COL_SF_QUERIES;
    // With the sphere out of the queries, the next volume down the ray answers, and still not the
    // one around the start.
    EXPECT_EQ(COL_RayCastBoundingVolumes(&scene.world->active, &start, &down, 50, 0, kAll, 0, 0), ahead);
    // A cylinder volume is tested by its box.
    ahead->volume->min = {0, 0, 0};
    ahead->volume->max = {1, 1, std::bit_cast<float>(COL_VOLUME_CYLINDER)};
    EXPECT_EQ(COL_RayCastBoundingVolumes(&scene.world->active, &start, &down, 50, 0, kAll, 0, 0), ahead);
    (void)around;
}

TEST(RayCast, NonFiniteInputsAllocationsAndRemoval)
{
    CollisionWorld scene;
    OBJ_GameObject* floor = scene.Add({MakeBoxElement({-5, -5, -1}, {5, 5, 0})}, Placement({0, 0, 0}));
    std::vector<MATH_Vector> vertices;
    std::vector<FixtureFace> faces;
    MakeGrid(10, 10, &vertices, &faces);
    COL_Element* mesh = MakeMeshElement(vertices, {faces});
    COL_BuildMeshCells(mesh);
    scene.Add({mesh}, Placement({20, 0, 0}));
    const MATH_Vector down{0, 0, -1};
    ASSERT_EQ(Cast(scene.world, {0, 0, 10}, down, 50), floor);
    // A cast that runs resets this count, as an ordinary one without collect shows elsewhere.
    // Finding the 3 again in the comparison below proves that bad input is turned away before the
    // record is touched.
    scene.world->rayHit.passThroughCount = 3;
    const COL_RayHit before = scene.world->rayHit;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        MATH_Vector start, direction;
        float distance;
    } rows[] = {{{nan, 0, 10}, down, 50},
                {{0, 0, inf}, down, 50},
                {{0, 0, 10}, {0, nan, -1}, 50},
                {{0, 0, 10}, down, nan},
                {{0, 0, 10}, down, inf}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(Cast(scene.world, row.start, row.direction, row.distance), nullptr);
        EXPECT_EQ(std::memcmp(&scene.world->rayHit, &before, sizeof before), 0);
    }
    // Casts allocate nothing.
    AllocBalance balance;
    // x runs from 0 to 29, over the floor up to 5, the gap after it and the mesh from 20 on, so
    // hits on a primitive, misses and walks through the cells are all covered.
    for (int i = 0; i < 100; ++i)
    {
        Cast(scene.world, {static_cast<float>(i % 30), 1, 10}, down, 50);
    }
    EXPECT_EQ(balance.Blocks(), 0);
    EXPECT_TRUE(balance.AtStart());
    // A removed object is forgotten by the record and its pass-through list.
    ASSERT_EQ(Cast(scene.world, {0, 0, 10}, down, 50), floor);
    // Puts the floor into the list by hand, so that its removal has both the hit object and a list
    // entry to clear.
    scene.world->rayHit.passThrough[0] = floor;
    scene.world->rayHit.passThroughCount = 1;
    // The floor leaves both tables before it is removed, so neither still lists it afterwards.
    // From then on the pointer must not be followed; only the record is read.
    WOR_Table_Remove(&scene.world->allObjects, floor);
    WOR_Table_Remove(&scene.world->active, floor);
    OBJ_GameObject_Remove(floor, 0);
    EXPECT_EQ(scene.world->rayHit.object, nullptr);
    EXPECT_EQ(scene.world->rayHit.material, nullptr);
    EXPECT_EQ(scene.world->rayHit.face, -1);
    EXPECT_EQ(scene.world->rayHit.passThroughCount, 0);
}

// The square x, y in [-1, 1] at z = 0, facing up.
std::vector<MATH_Vector> Square()
{
    // Two triangles, three vertices each, wound counterclockwise when seen from above: the edges
    // (2, 0, 0) and (2, 2, 0) have a cross product along +z.
    return {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
}

// The counterpart of Cast for display geometry. The hit goes into the same world->rayHit, so a
// collision cast and a visual cast overwrite each other's record.
OBJ_GameObject* CastVisuals(WOR_World* world, const MATH_Vector& start, const MATH_Vector& direction, float distance,
                            int* occlusion = nullptr, OBJ_GameObject* caster = nullptr, int skipPassThrough = 0)
{
    return COL_RayCastVisuals(world, caster, &start, &direction, distance, 0, kAll, 0, occlusion, skipPassThrough);
}

TEST(RayCastVisuals, DisplayGeometryAndAnimatedPrimitives)
{
    CollisionWorld scene;
    OBJ_GameObject* big = scene.AddVisual(Square(), Placement({0, 0, 0}, 0.0f, 2.0f));
    OBJ_GameObject* plain = scene.AddVisual(Square(), Placement({10, 0, 0}));
    OBJ_GameObject* small = scene.AddVisual(Square(), Placement({50, 0, 0}, 0.0f, 0.5f));
    // The plane z = x over x, y in [-1, 1], scaled by 2.
    OBJ_GameObject* ramp = scene.AddVisual({{-1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {-1, -1, -1}, {1, 1, 1}, {-1, 1, -1}},
                                           Placement({40, 0, 0}, 0.0f, 2.0f));
    OBJ_GameObject* hidden = scene.AddVisual(Square(), Placement({30, 0, 0}));
    hidden->base->visual->flagByte &= static_cast<std::uint8_t>(~0x8);
    COL_Element* box = MakeBoxElement({-1, -1, -1}, {1, 1, 0}, 4);
    AttachTable(box, {4});
    OBJ_GameObject* puppet = scene.Add({box}, Placement({20, 0, 0}), 5.0f, 0x1000 | 0x2);
    // The puppet is made with Add and not AddVisual, so the test enters it in the display order
    // itself and has to take it out again before removing it.
    MEM_List_Insert(&scene.world->displayOrder, puppet);
    const MATH_Vector down{0, 0, -1}, up{0, 0, 1};
    // Two rows pin down the unit of distance. The square scaled by 2 is 10 away, or 5 in its own
    // units, so a ray of 9.5 must miss it; the one scaled by 0.5 is 10 away, or 20 in its own
    // units, and a ray of 11 must hit it. On the ramp, x = 41 is at z = 1, so a ray going down
    // from z = 0 has the surface behind it.
    struct Row
    {
        const char* name;
        MATH_Vector start, direction;
        float distance;
        OBJ_GameObject* expected;
        float z; // of the hit point
    } rows[] = {
        {"scaled geometry", {1, 0.5f, 10}, down, 50, big, 0},
        {"scaled geometry measured in world units", {1, 0.5f, 10}, down, 9.5f, nullptr, 0},
        {"plain geometry", {10.5f, 0.5f, 10}, down, 50, plain, 0},
        {"geometry scaled below one", {50.2f, 0, 10}, down, 11, small, 0},
        {"back faces", {1, 0.5f, -10}, up, 50, nullptr, 0},
        {"visual without the ray bit", {30, 0, 10}, down, 50, nullptr, 0},
        {"animated primitive", {20.5f, 0, 10}, down, 50, puppet, 0},
        {"slope from above", {41, 0, 10}, down, 50, ramp, 1},
        {"slope crossing behind the start", {41, 0, 0}, down, 50, nullptr, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        scene.world->rayHit.object = nullptr;
        EXPECT_EQ(CastVisuals(scene.world, row.start, row.direction, row.distance), row.expected);
        if (row.expected)
        {
            const COL_RayHit& hit = scene.world->rayHit;
            EXPECT_NEAR(hit.point.x, row.start.x, 1e-4f);
            EXPECT_NEAR(hit.point.z, row.z, 1e-4f);
            // No material is recorded by these casts, not even for the puppet, whose table does
            // hold the id of its box.
            EXPECT_EQ(hit.material, nullptr);
            // The limit of 0.5 leaves room for the ramp, whose normal has z = 0.707, while the
            // flat squares have 1.
            EXPECT_GT(hit.normal.z, 0.5f);
            EXPECT_NEAR(MATH_Vec3Length(&hit.normal), 1.0f, 1e-5f);
        }
    }
    // With an occlusion flag a face ends the cast; a primitive does not.
    int occlusion = 7;
    EXPECT_EQ(CastVisuals(scene.world, {1, 0.5f, 10}, down, 50, &occlusion), nullptr);
    EXPECT_EQ(occlusion, 0);
    // The previous cast left the flag at 0, so the 1 read below was written by this one.
    EXPECT_EQ(CastVisuals(scene.world, {20.5f, 0, 10}, down, 50, &occlusion), puppet);
    EXPECT_EQ(occlusion, 1);
    // The caster and, when asked, pass-through objects are left out.
    EXPECT_EQ(CastVisuals(scene.world, {10.5f, 0.5f, 10}, down, 50, nullptr, plain), nullptr);
    plain->secondFlags |= COL_SF_PASS_THROUGH;
    EXPECT_EQ(CastVisuals(scene.world, {10.5f, 0.5f, 10}, down, 50, nullptr, nullptr, 1), nullptr);
    EXPECT_EQ(CastVisuals(scene.world, {10.5f, 0.5f, 10}, down, 50, nullptr, nullptr, 0), plain);
    // Distances compare in world units: a larger object below is farther, though nearer in its own units.
    scene.AddVisual(Square(), Placement({1, 0.5f, -2}, 0.0f, 4.0f));
    // The new square is 12 away in the world but 3 in its own units, since it is scaled by 4; big
    // is 10 away and 5 in its own. Comparing distances before scaling them back would pick the
    // wrong one.
    EXPECT_EQ(CastVisuals(scene.world, {1, 0.5f, 10}, down, 50), big);
    // Non-finite inputs: nothing, the record as it was; casts allocate nothing.
    const COL_RayHit before = scene.world->rayHit;
    EXPECT_EQ(CastVisuals(scene.world, {std::numeric_limits<float>::quiet_NaN(), 0, 10}, down, 50), nullptr);
    EXPECT_EQ(std::memcmp(&scene.world->rayHit, &before, sizeof before), 0);
    AllocBalance balance;
    for (int i = 0; i < 50; ++i)
    {
        CastVisuals(scene.world, {static_cast<float>(i), 0.5f, 10}, down, 50);
    }
    EXPECT_TRUE(balance.AtStart());
    // A hit object that is removed leaves the record.
    ASSERT_NE(CastVisuals(scene.world, {20.5f, 0, 10}, down, 50), nullptr);
    // The puppet is listed in three places, the display order among them, and leaves each before
    // it is removed.
    MEM_List_Remove(&scene.world->displayOrder, puppet);
    WOR_Table_Remove(&scene.world->allObjects, puppet);
    WOR_Table_Remove(&scene.world->active, puppet);
    OBJ_GameObject_Remove(puppet, 0);
    EXPECT_EQ(scene.world->rayHit.object, nullptr);
}

} // namespace raycast_test
