// The collision pass against Bullet on the same scene: a room of about 2,000 triangles and N spheres of
// radius 0.5 (half resting on the floor, a quarter against a wall, a quarter touching in pairs). Every
// frame both sides first put every body at the same jittered place. The pass (COL_WorldPass, which also
// updates the broad phase, merges, filters and applies the contacts and repeats for moved objects) is
// compared with Bullet's updateAabbs + performDiscreteCollisionDetection, which only finds contacts. The
// whole physics frame (dynamics step, pass, response) is set against btDiscreteDynamicsWorld's
// stepSimulation with one substep, without a target.
#include "engine/base/engclock.h"
#include "engine/collision/colpass.h"
#include "engine/collision/colset.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/reports.h"
#include "engine/world/world.h"
#include "tests/support/physics_scene.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace
{
// Bullet's copy of a PhysicsScene: the room as one static triangle mesh and each body as a sphere
// sharing a single shape. The mesh reads the scene's vertex and index arrays in place, so the
// PhysicsScene must outlive this object; both benchmarks that use it declare the scene first.
struct BulletScene
{
    explicit BulletScene(const PhysicsScene& scene, bool dynamics)
    {
        mesh = std::make_unique<btTriangleIndexVertexArray>();
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(scene.indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(scene.indices.data());
        // Stride from one triangle to the next: three 16-bit indices, 6 bytes.
        part.m_triangleIndexStride = 3 * sizeof(std::uint16_t);
        part.m_numVertices = static_cast<int>(scene.vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(scene.vertices.data());
        part.m_vertexStride = sizeof(MATH_Vector);
        // PHY_SHORT must match the 16-bit indices, because the default index type is a 32-bit
        // integer.
        mesh->addIndexedMesh(part, PHY_SHORT);
        roomShape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        sphere = std::make_unique<btSphereShape>(PHYSICS_SCENE_RADIUS);
        configuration = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        // Only one of the two worlds is created, and the other pointer stays null; later code
        // tests dynamicsWorld to tell the modes apart.
        if (dynamics)
        {
            solver = std::make_unique<btSequentialImpulseConstraintSolver>();
            dynamicsWorld = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                                      configuration.get());
            dynamicsWorld->setGravity(btVector3(0, 0, -9.81f));
            world = dynamicsWorld.get();
        }
        else
        {
            collisionWorld =
                std::make_unique<btCollisionWorld>(dispatcher.get(), broadphase.get(), configuration.get());
            world = collisionWorld.get();
        }
        // Zero mass makes the room static, so gravity and contacts never move it.
        room = std::make_unique<btRigidBody>(0.0f, nullptr, roomShape.get());
        world->addCollisionObject(room.get());
        btVector3 inertia;
        // For a solid sphere this gives 0.4 * mass * radius squared: 0.1 on each axis for mass 1
        // and radius 0.5.
        sphere->calculateLocalInertia(1.0f, inertia);
        for (std::size_t i = 0; i < scene.bodies.size(); ++i)
        {
            const MATH_Vector p = scene.PositionOf(static_cast<int>(i), 0);
            btTransform t;
            t.setIdentity();
            t.setOrigin(btVector3(p.x, p.y, p.z));
            // Without dynamics the mass is 0, as Place alone moves the spheres. There is no motion
            // state, so the start position is written straight into the world transform.
            auto body = std::make_unique<btRigidBody>(dynamics ? 1.0f : 0.0f, nullptr, sphere.get(), inertia);
            body->setWorldTransform(t);
            if (dynamicsWorld)
            {
                // addRigidBody also gives the body the world's gravity and lists it for
                // integration, which a plain addCollisionObject would not do.
                dynamicsWorld->addRigidBody(body.get());
            }
            else
            {
                world->addCollisionObject(body.get());
            }
            bodies.push_back(std::move(body));
        }
    }

    // Objects leave the world while both still exist. The bodies are declared after the worlds and
    // so are destroyed first; a world still listing them would reach freed objects in its own
    // destructor.
    ~BulletScene()
    {
        for (auto& body : bodies)
        {
            world->removeCollisionObject(body.get());
        }
        world->removeCollisionObject(room.get());
    }

    // Overwrites only the origin and keeps the rotation. The broad phase doesn't see the new
    // places until the bounding boxes are updated.
    void Place(const PhysicsScene& scene, int frame)
    {
        for (std::size_t i = 0; i < bodies.size(); ++i)
        {
            const MATH_Vector p = scene.PositionOf(static_cast<int>(i), frame);
            bodies[i]->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
        }
    }

    // Declaration order matters: members are destroyed from the last to the first, so each world
    // goes before the solver, broad phase, dispatcher and configuration it points to, and the
    // shapes before the mesh they read.
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btBvhTriangleMeshShape> roomShape;
    std::unique_ptr<btSphereShape> sphere;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btCollisionWorld> collisionWorld;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamicsWorld;
    // Non-owning pointer to whichever world was created, for the calls both kinds share.
    btCollisionWorld* world = nullptr;
    std::unique_ptr<btRigidBody> room;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

void BM_CollisionPass(benchmark::State& state)
{
    PhysicsScene scene(static_cast<int>(state.range(0)), false);
    int frame = 0;
    for (auto _ : state)
    {
        scene.Place(frame++);
        COL_WorldPass(scene.world);
        benchmark::DoNotOptimize(scene.world->reportCount);
    }
    // The count left by the last pass, not a sum over the iterations.
    state.counters["reports"] = static_cast<double>(scene.world->reportCount);
    const COL_Element* room = COL_GetCollisionSet(scene.room)->elements[0];
    const auto* mesh = static_cast<const COL_Mesh*>(room->shape);
    // Reports 0 when the room's mesh has no cells or its element doesn't have the cell flag set.
    state.counters["cells"] = mesh->cells && (room->flags & COL_EF_CELLS) ? mesh->cells->count : 0;
}

void BM_BulletCollision(benchmark::State& state)
{
    PhysicsScene scene(static_cast<int>(state.range(0)), false);
    BulletScene bullet(scene, false);
    int frame = 0;
    for (auto _ : state)
    {
        bullet.Place(scene, frame++);
        bullet.world->updateAabbs();
        bullet.world->performDiscreteCollisionDetection();
        benchmark::DoNotOptimize(bullet.dispatcher->getNumManifolds());
    }
    // Manifolds after the last frame; one manifold covers a pair of objects and can hold several
    // contact points, so this is not a contact count.
    state.counters["manifolds"] = static_cast<double>(bullet.dispatcher->getNumManifolds());
}

// Nothing is placed again between iterations, so each frame continues from the state the previous
// one left.
void BM_PhysicsFrame(benchmark::State& state)
{
    TIM_Clock.frameTime = 1.0f / 60.0f;
    PhysicsScene scene(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
    {
        DYN_StepWorld(scene.world);
        COL_WorldPass(scene.world);
        DYN_ResolveReports(scene.world, 0);
    }
}

void BM_BulletStep(benchmark::State& state)
{
    PhysicsScene scene(static_cast<int>(state.range(0)), true);
    BulletScene bullet(scene, true);
    for (auto _ : state)
    {
        // The elapsed time equals the fixed step, so each call simulates one substep of 1/60 s,
        // the same frame time that BM_PhysicsFrame sets.
        bullet.dynamicsWorld->stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
    }
}
} // namespace

// The argument is the number of spheres: 200 means 100 on the floor, 50 at a wall and 50 in
// touching pairs. One iteration is one frame, so times read as microseconds per frame.
BENCHMARK(BM_CollisionPass)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletCollision)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsFrame)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletStep)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
